#pragma once
// A clean world with an item stock and a task manager over a small task-step table written by
// each test; the fake clock of the progress tests stands for the device clock.
#include <string>
#include <vector>

#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "progress/ItemMgr.h"
#include "progress/ProgressFixture.h"
#include "tasks/TaskMgr.h"

namespace rs::test {

class TaskTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        AddItemRow(1, EItemFunctionType::RotateCenter, 2, 10.0f);
        AddItemRow(2, EItemFunctionType::AimingLine, 1, 3.0f);
    }

    // One step row; `awards` are (id, count) for the two slots.
    TaskStepData& AddStep(const std::string& task, const std::string& trig, const std::string& trigParam,
                          const std::string& fin, const std::string& finParam, int limitMinutes = 0,
                          std::array<std::uint16_t, 2> ids = {1, 2}, std::array<std::int32_t, 2> counts = {2, 1},
                          const std::string& page = "TaskInfo") {
        auto row = std::make_unique<TaskStepData>();
        row->mID = static_cast<std::uint16_t>(tables.mTaskStepDataMap->size() + 1);
        row->mTaskName = task;
        row->mTriggerEventName = trig;
        row->mTriggerEventParam = trigParam;
        row->mFinishEventName = fin;
        row->mFinishEventParam = finParam;
        row->mTimeLimit = limitMinutes;
        row->mAwardItemID = ids;
        row->mAwardItemCount = counts;
        row->mPageName = page;
        TaskStepData& ref = *row;
        tables.mTaskStepDataMap->Add(std::move(row));
        return ref;
    }

    // The global object with the item stock and the task manager, loaded (the 0.1 s wait run).
    TaskMgr& Start() {
        BindTables();
        SceneObject& obj = World::Create("GlobalObjs");
        items = &obj.Add<ItemMgr>();
        mgr = &obj.Add<TaskMgr>();
        FrameLoop::RunFrames(8);  // 8 frames of 1/60 s pass the 0.1 s load delay
        EXPECT_TRUE(mgr->IsLoaded());
        return *mgr;
    }
    // Tears the manager down as quitting does and starts a new one on the same store.
    TaskMgr& Restart() {
        TaskMgr::SaveRunningClocks();
        World::DestroyImmediate(mgr->Object());
        mgr = nullptr;
        SceneObject& obj = World::Create("GlobalObjs");
        items = &obj.Add<ItemMgr>();
        mgr = &obj.Add<TaskMgr>();
        FrameLoop::RunFrames(8);
        return *mgr;
    }
    Task& TaskNamed(const std::string& name) {
        Task* t = mgr ? mgr->FindTask(name) : nullptr;
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    void RunSeconds(double seconds) { FrameLoop::RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    ItemMgr* items = nullptr;
    TaskMgr* mgr = nullptr;
};

}  // namespace rs::test
