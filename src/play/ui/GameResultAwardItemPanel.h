#pragma once
// The popup that presents one item: won at the end of a level, or newly unlocked. It only shows;
// giving the item is the caller's business.
#include <cstdint>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace rs {

class Image;
class SceneObject;
class Text;

class GameResultAwardItemPanel : public Component {
public:
    Image* m_BlackBg = nullptr;
    SceneObject* m_AwardTitle = nullptr;
    SceneObject* m_UnlockTitle = nullptr;
    Image* m_ItemIcon = nullptr;
    Text* m_ItemCont = nullptr;
    SceneObject* m_TextBg = nullptr;
    Text* m_Text = nullptr;
    SceneObject* m_ReturnBtn = nullptr;
    std::vector<SceneObject*> m_Glows;

    void LoadUnlockItem(int itemID);
    void LoadAwardItem(int itemID);
    void OnReturnBtn();

    void OnShow() override;
    void Update(float dt) override;

private:
    void FillItem(int itemID);
    void Open(SceneObject* title);
    Routine ShowRoutine(SceneObject* title);
    RoutineHandle mShow;
};

}  // namespace rs
