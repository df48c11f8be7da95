#pragma once
// One timed task: built from its rows of the task-step table (the first row gives every task
// field, the later rows only add pages), stepped by events and by its clock, and saved under
// "Task:…:" + its name. The task manager owns the tasks and routes events to them.
#include <cstdint>
#include <string>
#include <vector>

#include "data/TaskStepData.h"
#include "tasks/ETaskState.h"

namespace rs {

class Task {
public:
    struct TaskAward {
        std::uint16_t mItemID = 0;
        std::int32_t mItemCount = 0;
        bool operator==(const TaskAward&) const = default;
    };

    // Keys of the settings store; the task's name is appended.
    static constexpr std::string_view kStateKey = "Task:mState:";
    static constexpr std::string_view kStepIndexKey = "Task:mCurTaskStepIndex:";
    // Milliseconds as a 64-bit integer, so the store gives back exactly what was written.
    static constexpr std::string_view kLeftTimeKey = "Task:mLeftTime:";
    // Unix time in milliseconds of the last save (cheat-resistant clock); 0 is none.
    static constexpr std::string_view kOffLineTimeKey = "Task:offLineTime:";
    // The clock's time left is written at most this often while it runs.
    static constexpr double kLeftTimeSaveInterval = 1.0;

    std::string mTaskName;
    std::string mTaskTriggerEventName;
    std::string mTaskTriggerEventParam;
    std::string mTaskFinishEventName;
    std::string mTaskFinishEventParam;
    ETaskState mState = ETaskState::NotTriggered;
    std::vector<TaskStepData> mTaskSteps;
    std::int32_t mCurTaskStepIndex = 0;
    std::string mTaskProgressType;
    double mLeftTime = -1.0;  // seconds; negative: no limit
    std::vector<TaskAward> mTaskAwards;

    // Takes the task fields from step 0 and the saved state; false (nothing set) without steps.
    bool Init();
    // The task's saved values, with the offline time subtracted (see Task.cpp).
    void LoadSavedState();
    // Writes the four saved values and flushes the store.
    void Save();
    // Writes them without the flush (the manager flushes the clocks of one frame together).
    void Write();

    bool AcceptTask();
    bool GetTaskAward();
    void OnEvent(const std::string& eventName, const std::string& eventParam);
    // The clock's step for one frame, while Accepted. True when it wrote its values without
    // flushing them (the once-a-second save of a running clock).
    bool UpdateTimer(double dt);
    // Writes the time left if the clock ran since the last save (quitting, going to the background).
    void SaveIfClockRan();

    const TaskStepData* GetCurStepData() const;
    bool HasNextStep() const;
    bool HasPreviousStep() const;
    const TaskStepData* ForwardCurStep();
    const TaskStepData* BackwardCurStep();
    bool IsOnlyOneStep() const;

    bool HasTimeLimit() const { return !mTaskSteps.empty() && mTaskSteps[0].mTimeLimit > 0; }
    double TimeLimitSeconds() const { return HasTimeLimit() ? mTaskSteps[0].mTimeLimit * 60.0 : -1.0; }

private:
    void ChangeState(ETaskState state);
    double mUnsavedClock = 0.0;  // seconds counted down since the last save
};

}  // namespace rs
