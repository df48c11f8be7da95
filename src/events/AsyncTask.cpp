/*
 * Runs a task on its own thread and delivers the result by polling. The worker stores its output
 * in a shared TaskInfo under the lock and sets the flag last; Update checks that flag, joins the
 * thread, calls the callback and destroys the object.
 */
#include "events/AsyncTask.h"

#include "platform/scene/World.h"

namespace rs {

AsyncTask& AsyncTask::Start(std::any inData, Task task, Callback onFinishedCallback) {
    SceneObject& obj = World::Create("AsyncTask");
    AsyncTask& t = obj.Add<AsyncTask>();
    t.Run(std::move(inData), std::move(task), std::move(onFinishedCallback));
    return t;
}

void AsyncTask::Run(std::any data, Task task, Callback callback) {
    onFinishedCallback = std::move(callback);
    taskInfo = std::make_shared<TaskInfo>();
    // The worker holds its own reference, so the result has a home even if this object goes.
    mWorker = std::thread([info = taskInfo, task = std::move(task), data = std::move(data)]() mutable {
        std::any out;
        try {
            out = task(std::move(data));
        } catch (...) {
            return;  // a failing task is never handed back
        }
        std::lock_guard<std::mutex> lock(info->isDoneLock);
        info->OutData = std::move(out);
        info->isDone = true;
    });
}

void AsyncTask::Update(float) {
    if (!taskInfo) return;
    {
        std::lock_guard<std::mutex> lock(taskInfo->isDoneLock);
        if (!taskInfo->isDone) return;
    }
    if (mWorker.joinable()) mWorker.join();
    // Emptying the member first makes any further Update return at once, so the callback runs at
    // most once.
    std::shared_ptr<TaskInfo> info = std::move(taskInfo);
    if (onFinishedCallback) onFinishedCallback(std::move(info->OutData));
    Object().Destroy();
}

void AsyncTask::OnDestroy() {
    // Destroying a joinable std::thread terminates the process. Detaching lets a running worker
    // finish into the TaskInfo it shares; after Update's join there is nothing left to detach.
    if (mWorker.joinable()) mWorker.detach();
}

}  // namespace rs
