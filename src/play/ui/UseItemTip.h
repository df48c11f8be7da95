#pragma once
// The small tip by an item button that says why the item cannot be used (or suggests it). It
// fades in, stays two seconds and fades out; each tip object fades in only a limited number of
// times, after which a request only changes its text.
#include <string>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace rs {

class Image;
class SceneObject;
class Text;

class UseItemTip : public Component {
public:
    std::string m_StringRefName;
    Image* m_TipBg = nullptr;
    Text* m_TipText = nullptr;
    int m_MaxShowCount = 3;
    int mShowedCount = 0;

    // Shows the tip on `obj`, or just the object when it carries none.
    static void ShowOn(SceneObject& obj);
    void Show();
    void Show(const std::string& strRef);
    // As Show(strRef), with a finished text instead of a string-table reference.
    void ShowText(const std::string& text);
    void Hide();
    bool Fading() const { return mFade.Running(); }

    void OnCreate() override;
    void OnShow() override;

private:
    Routine FadeRoutine();
    void SetAlpha(float a);
    RoutineHandle mFade;
};

}  // namespace rs
