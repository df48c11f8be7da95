#pragma once
// The task button and the task menu: the button's animation tells whether a task can be
// accepted, runs or waits for its award; a click (or "PopupTaskMenu") opens the menu with one
// page per listed task, stacked from the top.
#include <functional>

#include "platform/scene/Component.h"

namespace rs {

class SceneObject;
class TaskAnimation;

class TaskButtonGroup : public Component {
public:
    SceneObject* m_TaskButtonRootObj = nullptr;
    TaskAnimation* m_ButtonAnimation = nullptr;
    TaskAnimation* m_MenuUpAnimation = nullptr;
    // Makes one page (an object with a TaskInfoPanel and a UiRect) under the given parent.
    std::function<SceneObject&(SceneObject& parent)> m_TaskMenuTemplate;
    SceneObject* m_ItemRootTrans = nullptr;  // vertical container of the pages
    SceneObject* m_Closebtn = nullptr;
    TaskButtonGroup* mRefreshTaskMenu = nullptr;  // the group that rebuilds the pages (this when unset)

    void UpdateTaskButton();
    void OnTaskButtonClicked();
    // Builds one page per listed task; pages already there are removed first, so opening the
    // menu again never shows a task twice.
    void UpdateTaskMenuTrans();
    void DeleteTaskMenu();
    void OnCloseBtn();
    // The pages now in the container (not those going away).
    int PageCount() const;

    void OnShow() override;
    void OnHide() override;
    // A screen shown before the tasks were loaded (the first menu) refreshes once they are.
    void Update(float dt) override;

private:
    bool mListening = false;
    bool mSawLoadedList = false;
};

}  // namespace rs
