#pragma once
// One piece of work on a worker thread; its result is handed back on the main thread, in the
// frame loop, after which the carrying scene object is destroyed.
#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/scene/Component.h"

namespace rs {

class AsyncTask : public Component {
public:
    using Task = std::function<std::any(std::any)>;
    using Callback = std::function<void(std::any)>;

    struct TaskInfo {
        std::mutex isDoneLock;
        bool isDone = false;
        std::any OutData;
    };

    // Makes an object "AsyncTask" carrying the task and runs it.
    static AsyncTask& Start(std::any inData, Task task, Callback onFinishedCallback);
    void Run(std::any data, Task task, Callback onFinishedCallback);

    void Update(float dt) override;
    void OnDestroy() override;

private:
    std::shared_ptr<TaskInfo> taskInfo;
    Callback onFinishedCallback;
    std::thread mWorker;
};

}  // namespace rs
