#pragma once
// The popup that shows what a collected task paid, one item at a time. While it is up the
// sprite-button input layer is 105: only controls of that layer answer (the popup's own).
#include <deque>

#include "platform/scene/Component.h"
#include "tasks/Task.h"

namespace rs {

class Image;
class SceneObject;
class Text;

class TaskAwardPanel : public Component {
public:
    static constexpr int kInputLayer = 105;
    // The layer of sprite buttons that answer now; 0: all.
    static inline int sSpriteButtonInputLayer = 0;

    SceneObject* m_UIObject = nullptr;  // the popup
    Image* m_ItemIcon = nullptr;
    Text* m_ItemCont = nullptr;
    Text* m_Text = nullptr;
    std::deque<Task::TaskAward> mTaskAwards;  // still to show

    void OnCloseBtn();

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;

private:
    void OnTaskAwardItem(const std::any& param);
    void ShowAward(const Task::TaskAward& award);
    bool mListening = false;
};

}  // namespace rs
