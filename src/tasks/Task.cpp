/*
 * Carries one task through its states, from trigger to award or failure, and keeps its progress in
 * the settings. Init copies the task's rules from its first step and restores saved progress;
 * after that OnEvent, AcceptTask, UpdateTimer and GetTaskAward each move the state on, save it and
 * fire "TaskChanged". The settings keys are built from the task name, so Init has to succeed
 * before anything is saved. The steps also serve as pages to leaf through, apart from the state.
 */
#include "tasks/Task.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "events/EventMgr.h"
#include "platform/Log.h"
#include "platform/clock/CheatResistantClock.h"
#include "platform/settings/Settings.h"
#include "progress/ItemMgr.h"

namespace rs {
namespace {

std::string Key(std::string_view prefix, const std::string& name) { return std::string(prefix) + name; }

void FireTaskChanged() { EventMgr::FireEvent("TaskChanged", std::string()); }

}  // namespace

// Fails only for a task without steps. The rules come from the first step alone; later steps add
// pages.
bool Task::Init() {
    if (mTaskSteps.empty()) return false;
    const TaskStepData& first = mTaskSteps[0];
    mTaskName = first.mTaskName;
    mTaskTriggerEventName = first.mTriggerEventName;
    mTaskTriggerEventParam = first.mTriggerEventParam;
    mTaskFinishEventName = first.mFinishEventName;
    mTaskFinishEventParam = first.mFinishEventParam;
    mTaskProgressType = first.mProgressType;
    mLeftTime = TimeLimitSeconds();
    // One award per id; a count the row does not have reads as 0 (and is skipped when paid).
    mTaskAwards.clear();
    for (std::size_t i = 0; i < first.mAwardItemID.size(); ++i) {
        TaskAward award;
        award.mItemID = first.mAwardItemID[i];
        if (i < first.mAwardItemCount.size()) {
            award.mItemCount = first.mAwardItemCount[i];
        } else {
            Log::Warning("Task:" + mTaskName + ": award " + std::to_string(i) + " has no count");
        }
        mTaskAwards.push_back(award);
    }
    // Comes last because it needs the name for its keys and the time limit for its checks.
    LoadSavedState();
    return true;
}

// Reads the state first, since the checks on the time left depend on it. Values out of range are
// replaced with a warning, so a damaged save does not stop the task from loading.
void Task::LoadSavedState() {
    const int savedState = Settings::GetInt(Key(kStateKey, mTaskName), 0);
    if (auto s = TaskStateFromNumber(savedState)) {
        mState = *s;
    } else {
        Log::Warning("Task:" + mTaskName + ": saved state " + std::to_string(savedState) +
                     " is out of range; the task starts again as NotTriggered");
        mState = ETaskState::NotTriggered;
    }
    const int savedPage = Settings::GetInt(Key(kStepIndexKey, mTaskName), 0);
    if (savedPage >= 0 && static_cast<std::size_t>(savedPage) < mTaskSteps.size()) {
        mCurTaskStepIndex = savedPage;
    } else {
        Log::Warning("Task:" + mTaskName + ": saved page " + std::to_string(savedPage) + " is outside its " +
                     std::to_string(mTaskSteps.size()) + " pages; it shows the first page");
        mCurTaskStepIndex = 0;
    }
    if (HasTimeLimit()) {
        const double limit = TimeLimitSeconds();
        const auto defaultMs = static_cast<std::int64_t>(std::llround(limit * 1000.0));
        // Stored in milliseconds; a task with nothing saved gets its whole limit.
        mLeftTime = static_cast<double>(Settings::GetInt64(Key(kLeftTimeKey, mTaskName), defaultMs)) / 1000.0;
        if (mLeftTime > limit) {
            Log::Warning("Task:" + mTaskName + ": saved time left is longer than its limit; it is cut to the limit");
            mLeftTime = limit;
        }
        // A clock that has not started yet has its whole limit.
        if ((mState == ETaskState::NotTriggered || mState == ETaskState::CanAccept) && mLeftTime <= 0) {
            Log::Warning("Task:" + mTaskName + ": saved time left of a task not yet running is used up; it gets its limit");
            mLeftTime = limit;
        }
        // Time spent with the game closed counts for a running task: 90 s left and a stamp 30 s
        // old give 60 s. With 20 s left and 60 s away the result is -40, which is then raised to 1
        // s.
        if (mLeftTime > 0 && mState == ETaskState::Accepted) {
            const std::int64_t stamp = Settings::GetInt64(Key(kOffLineTimeKey, mTaskName), 0);
            // Zero means no stamp was ever saved, so nothing is subtracted.
            if (stamp != 0) {
                // A stamp in the future (the clock went back) subtracts nothing.
                const double elapsed = static_cast<double>(CheatResistantClock::NowMillis() - stamp) / 1000.0;
                if (elapsed >= 0) mLeftTime -= elapsed;
            }
        }
        // A running clock that ran out while the game was closed fails about one second after
        // the start instead of during loading.
        if (mState == ETaskState::Accepted && mLeftTime <= 0.01) mLeftTime = 1.0;
    } else {
        mLeftTime = -1.0;  // no limit, whatever an earlier table said
    }
    // Stores the corrected values with a fresh stamp, so the time away is not subtracted again at
    // the next load.
    Save();
}

// Write only sets the values; the flush is kept apart so that a caller can write several tasks and
// flush once.
void Task::Save() {
    Write();
    Settings::Flush();
}

void Task::Write() {
    Settings::SetInt(Key(kStateKey, mTaskName), static_cast<int>(mState));
    Settings::SetInt(Key(kStepIndexKey, mTaskName), mCurTaskStepIndex);
    // A task without a limit is stored as -1000, from -1.0 seconds.
    Settings::SetInt64(Key(kLeftTimeKey, mTaskName), static_cast<std::int64_t>(std::llround(mLeftTime * 1000.0)));
    std::int64_t now = CheatResistantClock::NowMillis();
    // A clock reading of 0 is stored as 1, because 0 is taken as "no stamp" when loading.
    Settings::SetInt64(Key(kOffLineTimeKey, mTaskName), now != 0 ? now : 1);
    mUnsavedClock = 0.0;
}

void Task::SaveIfClockRan() {
    // Skips the flush when the clock has not moved since the last write.
    if (mUnsavedClock > 0.0) Save();
}

// Saves before firing, so listeners find the new state in the settings as well.
void Task::ChangeState(ETaskState state) {
    mState = state;
    Save();
    FireTaskChanged();
}

bool Task::AcceptTask() {
    // Accepting only changes the state; the clock then runs from the time left that was loaded,
    // through UpdateTimer.
    if (mState != ETaskState::CanAccept) return false;
    mState = ETaskState::Accepted;
    FireTaskChanged();
    Log::Info("TaskAccepted:" + mTaskName);
    Save();
    return true;
}

bool Task::GetTaskAward() {
    if (mState != ETaskState::WaitingForAward) return false;
    if (!ItemMgr::mInstance) {
        // Nothing could be paid; the award stays to be taken.
        Log::Error("Task:" + mTaskName + ": no item stock to pay the award into");
        return false;
    }
    // Changed and saved before anything is paid, so a listener that asks for the award again finds
    // Finished and gets nothing.
    mState = ETaskState::Finished;
    Log::Info("TaskFinished:" + mTaskName);
    Save();
    FireTaskChanged();
    for (const TaskAward& a : mTaskAwards)
        if (a.mItemID != 0 && a.mItemCount > 0) ItemMgr::mInstance->AddItem(a.mItemID, a.mItemCount);
    // Passes on the whole list, including entries that were skipped above for a zero id or count.
    if (!mTaskAwards.empty()) EventMgr::FireEvent("TaskAwardItem", mTaskAwards);
    return true;
}

// Both name and parameter must match exactly, and one event moves the task one state at most. A
// finish event that arrives before the task was accepted fails it. States from WaitingForAward on
// ignore events.
void Task::OnEvent(const std::string& eventName, const std::string& eventParam) {
    switch (mState) {
        case ETaskState::NotTriggered:
            if (eventName == mTaskTriggerEventName && eventParam == mTaskTriggerEventParam)
                ChangeState(ETaskState::CanAccept);
            break;
        case ETaskState::CanAccept:
            if (eventName == mTaskFinishEventName && eventParam == mTaskFinishEventParam) {
                Log::Info("TaskFailed:" + mTaskName);
                ChangeState(ETaskState::Failed);
            }
            break;
        case ETaskState::Accepted:
            if (eventName == mTaskFinishEventName && eventParam == mTaskFinishEventParam) {
                Log::Info("TaskWaitForAward:" + mTaskName);
                ChangeState(ETaskState::WaitingForAward);
            }
            break;
        default:
            break;
    }
}

// Returns true only when values were written without a flush, which is then left to the caller.
// Running out returns false because Save has already flushed.
bool Task::UpdateTimer(double dt) {
    // A task without a limit holds -1 and is passed over here. This is also why loading raises a
    // used-up running clock to 1 s: at zero or below it would be skipped here and never fail.
    if (mState != ETaskState::Accepted || mLeftTime <= 0) return false;
    mLeftTime -= dt;
    mUnsavedClock += dt;
    if (mLeftTime <= 0) {
        mState = ETaskState::Failed;
        Save();
        FireTaskChanged();
        Log::Info("TaskFailed:" + mTaskName);
    } else if (mUnsavedClock >= kLeftTimeSaveInterval) {
        Write();
        return true;
    }
    return false;
}

// Null when there are no steps or the index lies outside them; the pointer leads into mTaskSteps
// and lasts only as long as that list is unchanged.
const TaskStepData* Task::GetCurStepData() const {
    if (mCurTaskStepIndex < 0 || static_cast<std::size_t>(mCurTaskStepIndex) >= mTaskSteps.size()) return nullptr;
    return &mTaskSteps[static_cast<std::size_t>(mCurTaskStepIndex)];
}

// The size is made signed before subtracting, so an empty list gives -1 and the answer is false.
// With three pages, index 2 is the last.
bool Task::HasNextStep() const { return mCurTaskStepIndex < static_cast<std::int32_t>(mTaskSteps.size()) - 1; }
bool Task::HasPreviousStep() const { return mCurTaskStepIndex > 0; }

// Null at the last page, with the index left alone. The new page is not saved here; it reaches the
// settings with the next Write.
const TaskStepData* Task::ForwardCurStep() {
    if (!HasNextStep()) return nullptr;
    ++mCurTaskStepIndex;
    return GetCurStepData();
}

const TaskStepData* Task::BackwardCurStep() {
    if (!HasPreviousStep()) return nullptr;
    --mCurTaskStepIndex;
    return GetCurStepData();
}

bool Task::IsOnlyOneStep() const { return mTaskSteps.size() == 1; }

}  // namespace rs
