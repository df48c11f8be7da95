/*
 * Keeps the task button in step with the task states and builds the menu pages on demand.
 * "TaskChanged" refreshes the button, while a click or "PopupTaskMenu" rebuilds the pages from the
 * manager's current list and plays the opening animation. Each page gets its task and the group to
 * call back for a later rebuild. Handlers live from OnShow to OnHide, and a group shown before the
 * tasks are loaded polls in Update until they are.
 */
#include "tasks/TaskButtonGroup.h"

#include <vector>

#include "events/EventMgr.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRect.h"
#include "tasks/TaskAnimation.h"
#include "tasks/TaskInfoPanel.h"
#include "tasks/TaskMgr.h"

namespace rs {
namespace {

// Adapts a function without arguments to the bus's signature. The name tells this group's two
// handlers apart when they are removed.
EventCallBack Handler(TaskButtonGroup* self, const char* name, std::function<void()> f) {
    return EventCallBack::Of(self, name, [f = std::move(f)](const std::any&) { f(); });
}

}  // namespace

void TaskButtonGroup::UpdateTaskButton() {
    const std::vector<Task*> list = TaskMgr::CurAvailableTaskList();
    // All listed tasks write to the same button, so the last one decides: CanAccept followed by
    // Accepted ends with the animation stopped. A null entry counts as NotTriggered and hides the
    // button.
    for (Task* t : list) {
        const ETaskState s = t ? t->mState : ETaskState::NotTriggered;
        const bool show = s == ETaskState::CanAccept || s == ETaskState::Accepted || s == ETaskState::WaitingForAward;
        if (m_TaskButtonRootObj) m_TaskButtonRootObj->SetActive(show);
        if (!m_ButtonAnimation) continue;
        if (s == ETaskState::CanAccept) m_ButtonAnimation->Play("TaskButtonCanAccept");
        else if (s == ETaskState::WaitingForAward) m_ButtonAnimation->Play("TaskButtonWaitForAward");
        else if (s == ETaskState::Accepted) m_ButtonAnimation->Stop();
    }
}

void TaskButtonGroup::OnTaskButtonClicked() {
    // The pages are built before the animation starts, so the menu comes up with current content.
    UpdateTaskMenuTrans();
    if (m_Closebtn) m_Closebtn->SetActive(true);
    if (m_MenuUpAnimation) m_MenuUpAnimation->Play("TaskMenuUp");
}

void TaskButtonGroup::UpdateTaskMenuTrans() {
    if (!m_ItemRootTrans || !m_TaskMenuTemplate) return;
    DeleteTaskMenu();
    TaskButtonGroup* owner = mRefreshTaskMenu ? mRefreshTaskMenu : this;
    float h = 0.0f;
    int i = 0;
    // A copy: loading a page can change the list.
    const std::vector<Task*> tasks = TaskMgr::CurAvailableTaskList();
    for (Task* t : tasks) {
        SceneObject& page = m_TaskMenuTemplate(*m_ItemRootTrans);
        page.SetLocalScale(1.0f);
        if (auto* panel = page.Get<TaskInfoPanel>()) panel->SetTask(t, owner, m_MenuUpAnimation);
        auto* rect = page.Get<UiRect>();
        // The first page's height serves for all. With 400, the pages sit at -200, -600 and so on,
        // and two pages make the container 800 high.
        if (i == 0 && rect) h = rect->sizeDelta.y;
        if (rect) rect->anchoredPosition = {0.0f, -h * (static_cast<float>(i) + 0.5f)};
        ++i;
    }
    if (auto* root = m_ItemRootTrans->Get<UiRect>(); root && i > 0) root->sizeDelta.y = h * static_cast<float>(i);
}

void TaskButtonGroup::DeleteTaskMenu() {
    if (!m_ItemRootTrans) return;
    // Hidden at once, destroyed at the end of the frame: a page's own button may be asking.
    const std::vector<SceneObject*> pages = m_ItemRootTrans->Children();
    for (SceneObject* p : pages) {
        // A page already going away stays among the children until the frame ends, so a second
        // call in the same frame skips it.
        if (p->DestroyPending()) continue;
        p->SetActive(false);
        p->Destroy();
    }
}

int TaskButtonGroup::PageCount() const {
    if (!m_ItemRootTrans) return 0;
    int n = 0;
    // Right after a rebuild from three pages to two, the container may still hold five children;
    // this gives 2.
    for (SceneObject* p : m_ItemRootTrans->Children()) n += p->DestroyPending() ? 0 : 1;
    return n;
}

void TaskButtonGroup::OnCloseBtn() {
    if (m_Closebtn) m_Closebtn->SetActive(false);
    if (m_MenuUpAnimation) m_MenuUpAnimation->Play("TaskMenuDown");
}

void TaskButtonGroup::Update(float /*dt*/) {
    // Once the loaded list has been seen, this returns at the first test on later frames.
    if (mSawLoadedList || !TaskMgr::mInstance || !TaskMgr::mInstance->IsLoaded()) return;
    mSawLoadedList = true;
    UpdateTaskButton();
}

void TaskButtonGroup::OnShow() {
    // If the tasks are loaded already, the refresh on the next line covers them and Update has
    // nothing left to do.
    mSawLoadedList = TaskMgr::mInstance && TaskMgr::mInstance->IsLoaded();
    UpdateTaskButton();
    EventMgr::AddEventHandler("TaskChanged", Handler(this, "TaskButtonGroup.TaskChanged", [this] { UpdateTaskButton(); }));
    EventMgr::AddEventHandler("PopupTaskMenu",
                              Handler(this, "TaskButtonGroup.PopupTaskMenu", [this] { OnTaskButtonClicked(); }));
    mListening = true;
}

void TaskButtonGroup::OnHide() {
    if (!mListening) return;
    EventMgr::RemoveEventHandler("TaskChanged", Handler(this, "TaskButtonGroup.TaskChanged", {}));
    EventMgr::RemoveEventHandler("PopupTaskMenu", Handler(this, "TaskButtonGroup.PopupTaskMenu", {}));
    mListening = false;
}

}  // namespace rs
