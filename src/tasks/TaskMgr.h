#pragma once
// The long-lived task manager on "GlobalObjs": builds the tasks from the task-step table 0.1 s
// after it starts, keeps the list the player can see, runs the tasks' clocks every frame and
// routes the game's task events (tasks/TaskEvents.h) to them.
#include <memory>
#include <string>
#include <vector>

#include "events/EventCallBack.h"
#include "platform/scene/Component.h"
#include "tasks/Task.h"

namespace rs {

class TaskMgr : public Component {
public:
    static inline TaskMgr* mInstance = nullptr;
    static constexpr float kLoadDelay = 0.1f;
    static constexpr float kUpdateInterval = 0.9f;

    // Tasks in order of first appearance in the table (names are unique).
    std::vector<std::unique_ptr<Task>> mTaskDic;
    std::vector<Task*> mCurAvailableTaskList;
    float updateTime = 0.0f;

    // Routes an event to every task, then runs the state update. Nothing without a manager;
    // events that come before the tasks are loaded wait for the load.
    static void OnEvent(const std::string& eventname, const std::string& param);
    // Runs the state update and returns the listed tasks (empty without a manager).
    static const std::vector<Task*>& CurAvailableTaskList();
    void UpdateTaskStates();
    // Builds the tasks from the task-step table (what the delayed start-up runs).
    void LoadTasks();
    bool IsLoaded() const { return mLoaded; }
    Task* FindTask(const std::string& name) const;
    // Writes the clocks that ran since their last save (quitting, going to the background).
    static void SaveRunningClocks();

    void OnCreate() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    void Listen(bool on);
    void OnBusEvent(const std::string& name, const std::any& param);
    std::vector<EventCallBack> mHandlers;
    std::vector<std::pair<std::string, std::string>> mEarlyEvents;
    bool mLoaded = false;
};

}  // namespace rs
