/*
 * Turns the rows of the task-step table into tasks and feeds them events and time. Events reach
 * OnEvent directly or through the handlers that Listen registers, go to the tasks, and are
 * followed by UpdateTaskStates, which rebuilds the list of visible tasks. Until LoadTasks has run,
 * events are queued and then replayed in order. The static entry points work through mInstance,
 * which OnCreate sets and OnDestroy clears.
 */
#include "tasks/TaskMgr.h"

#include <algorithm>

#include "data/StaticDataMgr.h"
#include "events/EventMgr.h"
#include "platform/Log.h"
#include "platform/routine/Routine.h"
#include "platform/settings/Settings.h"
#include "tasks/TaskEvents.h"

namespace rs {
namespace {

const std::vector<Task*> kNoTasks;

// A task whose trigger or finish names an event the game never sends would wait for ever.
void WarnUnknownEvents(const Task& t) {
    for (const std::string* e : {&t.mTaskTriggerEventName, &t.mTaskFinishEventName})
        if (!IsTaskEvent(*e))
            Log::Warning("TaskMgr: task " + t.mTaskName + " waits for the event \"" + *e +
                         "\", which the game never sends (see tasks/TaskEvents.h)");
}

}  // namespace

void TaskMgr::OnEvent(const std::string& eventname, const std::string& param) {
    if (!mInstance) return;
    if (!mInstance->mLoaded) {
        // A level opened at start-up sends "GameStart" before the delayed load.
        mInstance->mEarlyEvents.emplace_back(eventname, param);
        return;
    }
    Log::Info("<color=green>TaskMgr.OnEvent:</color>" + eventname + ":" + param);
    for (auto& t : mInstance->mTaskDic) t->OnEvent(eventname, param);
    mInstance->UpdateTaskStates();
}

const std::vector<Task*>& TaskMgr::CurAvailableTaskList() {
    if (!mInstance) return kNoTasks;
    // Refreshed on every call, so the returned reference shows the present states; the next update
    // rewrites the same vector.
    mInstance->UpdateTaskStates();
    return mInstance->mCurAvailableTaskList;
}

void TaskMgr::UpdateTaskStates() {
    // The list is rebuilt from nothing, in table order. NotTriggered, Finished and Failed tasks
    // fall to the default case and stay out.
    mCurAvailableTaskList.clear();
    for (auto& t : mTaskDic) {
        switch (t->mState) {
            case ETaskState::CanAccept:
                // No event and no log line; saved at once so that the store (and the clock's
                // offline time) agrees with the game.
                t->mState = ETaskState::Accepted;
                t->Save();
                mCurAvailableTaskList.push_back(t.get());
                break;
            case ETaskState::Accepted:
            case ETaskState::WaitingForAward:
                mCurAvailableTaskList.push_back(t.get());
                break;
            default:
                break;
        }
    }
}

Task* TaskMgr::FindTask(const std::string& name) const {
    for (const auto& t : mTaskDic)
        if (t->mTaskName == name) return t.get();
    return nullptr;
}

void TaskMgr::LoadTasks() {
    mTaskDic.clear();
    mCurAvailableTaskList.clear();
    if (StaticDataMgr::mInstance && StaticDataMgr::mInstance->mTaskStepDataMap) {
        for (const TaskStepData& step : *StaticDataMgr::mInstance->mTaskStepDataMap) {
            // Rows with the same task name become steps of one task, in table order, even when
            // other tasks' rows lie between them.
            Task* t = FindTask(step.mTaskName);
            if (!t) {
                mTaskDic.push_back(std::make_unique<Task>());
                t = mTaskDic.back().get();
                t->mTaskName = step.mTaskName;
            }
            t->mTaskSteps.push_back(step);
        }
    }
    for (auto& t : mTaskDic) {
        if (!t->Init()) continue;
        WarnUnknownEvents(*t);
    }
    // Must be set before the replay below, or OnEvent would put the early events back into the
    // queue.
    mLoaded = true;
    UpdateTaskStates();
    // Moved to a local so that the loop does not walk a member that OnEvent can append to.
    auto early = std::move(mEarlyEvents);
    mEarlyEvents.clear();
    for (const auto& [name, param] : early) OnEvent(name, param);
}

void TaskMgr::SaveRunningClocks() {
    if (!mInstance) return;
    for (auto& t : mInstance->mTaskDic) t->SaveIfClockRan();
}

void TaskMgr::OnBusEvent(const std::string& name, const std::any& param) {
    // The pointer form of any_cast gives null instead of throwing, so a payload that is not a
    // std::string arrives as an empty text.
    const auto* text = std::any_cast<std::string>(&param);
    OnEvent(name, text ? *text : std::string());
}

void TaskMgr::Listen(bool on) {
    if (on && mHandlers.empty()) {
        for (const TaskEventInfo& e : kTaskEvents) {
            std::string name(e.name);
            EventCallBack cb = EventCallBack::Of(this, "TaskMgr:" + name,
                                                 [this, name](const std::any& p) { OnBusEvent(name, p); });
            EventMgr::AddEventHandler(name, cb);
            mHandlers.push_back(cb);
        }
    } else if (!on) {
        // Handler i belongs to entry i of kTaskEvents, because registration pushed them in that
        // order.
        for (std::size_t i = 0; i < mHandlers.size() && i < kTaskEvents.size(); ++i)
            EventMgr::RemoveEventHandler(std::string(kTaskEvents[i].name), mHandlers[i]);
        mHandlers.clear();
    }
}

void TaskMgr::OnCreate() {
    mInstance = this;
    Listen(true);
}

void TaskMgr::Start() {
    // The manager is passed as a parameter, which the coroutine keeps in its own frame. A capture
    // would live in the lambda, which is gone before the wait ends.
    StartRoutine(Object(), [](TaskMgr* self) -> Routine {
        co_await WaitSeconds(kLoadDelay);
        self->LoadTasks();
    }(this));
}

void TaskMgr::Update(float dt) {
    // A copy: a failing task's "TaskChanged" makes its listeners ask for (and rebuild) the list.
    const std::vector<Task*> listed = mCurAvailableTaskList;
    bool wrote = false;
    // UpdateTimer stands on the left of the "or" so that it runs for each accepted task even after
    // another one has written.
    for (Task* t : listed)
        if (t->mState == ETaskState::Accepted) wrote = t->UpdateTimer(dt) || wrote;
    if (wrote) Settings::Flush();  // one flush a second for all running clocks
    updateTime += dt;
    if (updateTime >= kUpdateInterval) {
        UpdateTaskStates();
        updateTime = 0.0f;
    }
}

void TaskMgr::OnDestroy() {
    // Has to come before mInstance is cleared, since SaveRunningClocks finds the tasks through it.
    SaveRunningClocks();
    Listen(false);
    // A newer manager may have taken the slot already; its pointer is left alone.
    if (mInstance == this) mInstance = nullptr;
}

void TaskMgr::ResetStatics() { mInstance = nullptr; }

}  // namespace rs
