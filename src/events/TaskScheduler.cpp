/*
 * Counts down a list of delayed actions once a frame and runs those whose time has reached zero.
 * Schedule is static and hands its task to the live component, so one must exist before the first
 * call.
 */
#include "events/TaskScheduler.h"

#include <exception>

#include "platform/Log.h"
#include "platform/loop/Time.h"

namespace rs {

void TaskScheduler::OnCreate() { mInstance = this; }

void TaskScheduler::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void TaskScheduler::Schedule(std::function<void()> action, float time, bool useFixedTime) {
    if (!mInstance) {
        Log::Error("TaskScheduler is not initialised: add a TaskScheduler to a global scene object");
        return;
    }
    mInstance->mTaskList.push_back({std::move(action), time, useFixedTime});
}

void TaskScheduler::Update(float dt) {
    // By position; tasks scheduled by an action are appended and counted down this frame too.
    std::size_t i = 0;
    while (i < mTaskList.size()) {
        Task& task = mTaskList[i];
        task.mTimeLeft -= task.mUseFixedTime ? Time::FixedDeltaTime() : dt;
        if (task.mTimeLeft > 0) {
            ++i;
            continue;
        }
        // Taken out of the list before it runs: an action may schedule more, and the growing
        // vector would invalidate `task`. The erase moves the next task to position i, so i stays.
        std::function<void()> action = std::move(task.mAction);
        mTaskList.erase(mTaskList.begin() + static_cast<std::ptrdiff_t>(i));
        try {
            if (action) action();
        } catch (const std::exception& e) {
            Log::Error(std::string("TaskScheduler: task failed: ") + e.what());
        } catch (...) {
            Log::Error("TaskScheduler: task failed");
        }
    }
}

}  // namespace rs
