/*
 * Fills one task page from its task's state and current step, and turns its buttons into calls on
 * the task or its menu. LoadContent is the centre: setting the task, showing the page, turning a
 * step and "TaskChanged" all run it again from a blank page. Between those calls Update rewrites
 * only the time left. Collecting an award makes the owning group rebuild its pages, this one
 * possibly among them.
 */
#include "tasks/TaskInfoPanel.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "data/StringMgr.h"
#include "events/EventMgr.h"
#include "platform/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/GlobalData.h"
#include "tasks/Task.h"
#include "tasks/TaskAnimation.h"
#include "tasks/TaskButtonGroup.h"

namespace rs {
namespace {

// Both overloads ignore null, so a page may lack any of these parts.
void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
void Show(Component* c, bool on) {
    if (c) c->Object().SetActive(on);
}

EventCallBack ChangedHandler(TaskInfoPanel* self, std::function<void()> f) {
    return EventCallBack::Of(self, "TaskInfoPanel.OnTaskChanged", [f = std::move(f)](const std::any&) { f(); });
}

}  // namespace

std::string TaskInfoPanel::FormatLeftTime(double seconds, bool chinese) {
    // The fraction is cut off: 3599.9 reads "59:59". Exactly 86400 is not yet over the limit and
    // reads "24:00:00".
    const auto s = static_cast<long long>(std::trunc(seconds));
    // Days begun: a fresh three-day task reads 3, one day and a minute reads 2.
    if (s > 86400) return std::to_string((s + 86399) / 86400) + (chinese ? "天" : "Day(s)");
    // 3725 seconds give h 1, m 62 % 60 = 2 and sec 5, so "1:02:05".
    const long long h = s / 3600, m = s / 60 % 60, sec = s % 60;
    if (h == 0) return fmt::format("{}:{:02}", m, sec);
    return fmt::format("{}:{:02}:{:02}", h, m, sec);
}

void TaskInfoPanel::SetTask(Task* task, TaskButtonGroup* owner, TaskAnimation* menuAnimation) {
    mSingleTask = task;
    mDeleteTaskMenu = owner;
    mTaskMenuDownAnimation = menuAnimation;
    // Loading comes last because it reads the task just set; a null task leaves the page blank.
    LoadContent();
}

void TaskInfoPanel::LoadContent() {
    // Everything is hidden first, so the code below only has to show what the present state needs
    // and nothing lingers from the state before.
    for (auto& sub : m_SubInfoPanels) Show(sub.m_Object, false);
    for (Button* b : {m_OkButton, m_NextButton, m_PreviousButton, m_TakeAwardButton}) Show(b, false);
    Show(m_LeftTimeBgObj, false);
    Show(m_ProgressText, false);
    Show(m_ProgressTextBg, false);
    if (!mSingleTask) return;

    if (const TaskStepData* step = mSingleTask->GetCurStepData()) {
        for (auto& sub : m_SubInfoPanels) {
            // The first sub-page whose name matches the step is used; if none matches, all stay
            // hidden.
            if (sub.m_Name != step->mPageName) continue;
            Show(sub.m_Object, true);
            if (auto* page = sub.m_Object ? sub.m_Object->Get<TaskInfoSubPage>() : nullptr; page && page->m_TaskText)
                page->m_TaskText->text = StringMgr::GetText(step->mDispText);
            break;
        }
    }
    switch (mSingleTask->mState) {
        case ETaskState::CanAccept:
            // Leaves without showing any button, the OK button included.
            return;
        case ETaskState::WaitingForAward:
            Show(m_TakeAwardButton, true);
            return;
        case ETaskState::Accepted:
            // Shown before the two writers run, since they return early while their text is
            // inactive. Either writer may hide its box again.
            Show(m_LeftTimeBgObj, true);
            Show(m_ProgressText, true);
            Show(m_ProgressTextBg, true);
            WriteProgress();
            WriteLeftTime();
            // With several steps, Next and Previous take the place of the OK button and the
            // progress box gives way to them.
            if (!mSingleTask->IsOnlyOneStep()) {
                Show(m_NextButton, true);
                Show(m_PreviousButton, true);
                Show(m_ProgressText, false);
                Show(m_ProgressTextBg, false);
                if (m_PreviousButton) {
                    // On step 0 there is nothing to go back to, so the button is disabled and its
                    // picture takes the disabled colour.
                    m_PreviousButton->interactable = mSingleTask->mCurTaskStepIndex > 0;
                    if (auto* img = m_PreviousButton->Object().Get<Image>())
                        img->tint = m_PreviousButton->interactable ? Color::White() : m_PreviousButton->disabledColor;
                }
                return;
            }
            break;
        default:
            break;
    }
    Show(m_OkButton, true);
}

void TaskInfoPanel::WriteProgress() {
    if (!mSingleTask || !m_ProgressText || !m_ProgressText->Object().ActiveInHierarchy()) return;
    if (mSingleTask->mTaskProgressType != "level") {
        // Nothing to count: an empty box would only puzzle the player.
        Show(m_ProgressText, false);
        Show(m_ProgressTextBg, false);
        return;
    }
    const std::string& p = mSingleTask->mTaskFinishEventParam;
    int target = 0;
    // The whole text must be a number: "12a" stops early at the "a" and an oversized value sets
    // ec, and both are logged and hide the box. With 3 levels passed, "5" reads "3/5".
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), target);
    if (p.empty() || ec != std::errc() || end != p.data() + p.size()) {
        Log::Error("TaskInfoPanel: task " + mSingleTask->mTaskName + " shows level progress, but its finish parameter \"" +
                   p + "\" is not a level number");
        Show(m_ProgressText, false);
        Show(m_ProgressTextBg, false);
        return;
    }
    m_ProgressText->text = std::to_string(GlobalData::sCurPassedLevel) + "/" + std::to_string(target);
}

void TaskInfoPanel::WriteLeftTime() {
    if (!mSingleTask || !m_LeftTimeText || !m_LeftTimeText->Object().ActiveInHierarchy()) return;
    // Negative means the task has no limit, so the box goes away instead of showing a clock.
    if (mSingleTask->mLeftTime < 0) {
        Show(m_LeftTimeBgObj, false);
        return;
    }
    m_LeftTimeText->text = FormatLeftTime(mSingleTask->mLeftTime, StringMgr::IsChinese());
}

void TaskInfoPanel::OnOkBtn() {
    // Without a running task, OK simply hides the page.
    if (!mSingleTask || mSingleTask->mState != ETaskState::Accepted) {
        Object().SetActive(false);
        return;
    }
    // A handler, when set, replaces the closing animation, and its result decides whether the page
    // is hidden.
    if (!m_TaskInfoPageOkButtonHandler) {
        if (mTaskMenuDownAnimation) mTaskMenuDownAnimation->Play("TaskMenuDown");
    } else if (m_TaskInfoPageOkButtonHandler()) {
        Object().SetActive(false);
    }
    if (mDeleteTaskMenu && mDeleteTaskMenu->m_Closebtn) mDeleteTaskMenu->m_Closebtn->SetActive(false);
}

void TaskInfoPanel::OnNextBtn() {
    if (mSingleTask && mSingleTask->HasNextStep()) {
        mSingleTask->ForwardCurStep();
        LoadContent();
        return;
    }
    // On the last step Next acts as OK.
    OnOkBtn();
}

void TaskInfoPanel::OnPreviousBtn() {
    if (mSingleTask && mSingleTask->mCurTaskStepIndex > 0) {
        mSingleTask->BackwardCurStep();
        LoadContent();
    }
}

void TaskInfoPanel::OnTakeAwardBtn() {
    // The state is checked again at the click, so an award is requested only while one is waiting.
    // This comes before the rebuild so that the new pages show the state after collecting.
    if (mSingleTask && mSingleTask->mState == ETaskState::WaitingForAward) mSingleTask->GetTaskAward();
    if (mDeleteTaskMenu) {
        // The owner may be this page's own menu: the pages go at the end of the frame.
        TaskButtonGroup* owner = mDeleteTaskMenu;
        owner->DeleteTaskMenu();
        owner->UpdateTaskMenuTrans();
    }
}

void TaskInfoPanel::OnCloseBtn() { Object().SetActive(false); }

void TaskInfoPanel::OnTaskChanged() { LoadContent(); }

void TaskInfoPanel::OnCreate() { LoadContent(); }

void TaskInfoPanel::OnShow() {
    // Loads before listening, which picks up changes made while the page was hidden.
    LoadContent();
    EventMgr::AddEventHandler("TaskChanged", ChangedHandler(this, [this] { OnTaskChanged(); }));
    mListening = true;
}

void TaskInfoPanel::OnHide() {
    if (mListening) EventMgr::RemoveEventHandler("TaskChanged", ChangedHandler(this, {}));
    mListening = false;
}

void TaskInfoPanel::Update(float /*dt*/) {
    // Runs each frame so that the clock keeps moving without a "TaskChanged".
    if (mSingleTask && mSingleTask->mState == ETaskState::Accepted) WriteLeftTime();
}

}  // namespace rs
