/*
 * Takes tasks built from step rows through their life and checks state, time left, saved settings
 * and awards on the way. A test adds its rows, may write saved values, and only then starts the
 * world, because loading turns both into tasks. Events reach a task over the bus, through
 * TaskMgr::OnEvent, or by a direct call on the task. The usual path is NotTriggered, CanAccept,
 * Accepted, WaitingForAward, Finished, with Failed as the branch off it. Settings keys of the form
 * "Task:field:name" and the test's own time source carry a task over a restart.
 */
#include <any>
#include <cmath>

#include "platform/Log.h"
#include "platform/clock/CheatResistantClock.h"
#include "platform/settings/Settings.h"
#include "tasks/TaskEvents.h"
#include "tasks/TaskFixture.h"

namespace rs::test {
namespace {

using S = ETaskState;

TEST_F(TaskTest, TasksAreGroupedByNameWithTheirFieldsFromTheFirstStep) {
    AddStep("Race", "LevelPassed", "10", "LevelPassed", "20", 4320, {1, 2}, {2, 3}, "RaceInfo");
    AddStep("Invite", "GameStart", "", "InviteCodeChekedOk", "");
    // Later rows of a task only add pages, whatever else they say.
    AddStep("Race", "GameStart", "", "LaserUsed", "1", 5, {2, 0}, {9, 0}, "RaceProgress");
    AddStep("Race", "GameStart", "", "LaserUsed", "1", 5, {2, 0}, {9, 0}, "RaceEnd");
    // A row with an empty name is not dropped: it makes a task of its own, the third one counted
    // below.
    AddStep("Empty", "", "", "", "").mTaskName = "";
    Start();
    ASSERT_EQ(mgr->mTaskDic.size(), 3u);
    EXPECT_EQ(mgr->mTaskDic[0]->mTaskName, "Race");
    EXPECT_EQ(mgr->mTaskDic[1]->mTaskName, "Invite");
    Task& race = TaskNamed("Race");
    EXPECT_EQ(race.mTaskSteps.size(), 3u);
    EXPECT_FALSE(race.IsOnlyOneStep());
    EXPECT_TRUE(TaskNamed("Invite").IsOnlyOneStep());
    EXPECT_EQ(race.mTaskTriggerEventName, "LevelPassed");
    EXPECT_EQ(race.mTaskFinishEventParam, "20");
    // The limit changes unit twice: 4320 minutes in the row, 259200 seconds in mLeftTime,
    // 259200000 milliseconds in the store.
    EXPECT_DOUBLE_EQ(race.mLeftTime, 4320 * 60.0);
    EXPECT_EQ(race.mTaskAwards, (std::vector<Task::TaskAward>{{1, 2}, {2, 3}}));
    // A task without a limit holds -1 here, not 0, so it can't be mistaken for one whose time has
    // run out.
    EXPECT_DOUBLE_EQ(TaskNamed("Invite").mLeftTime, -1.0);
    // Loading saves every task.
    EXPECT_EQ(Settings::GetInt("Task:mState:Race", -1), 0);
    EXPECT_EQ(Settings::GetInt64("Task:mLeftTime:Race"), 4320LL * 60 * 1000);
    EXPECT_EQ(Settings::GetInt64("Task:offLineTime:Race"), CheatResistantClock::NowMillis());
}

// The event step of one task, by state: trigger "Go"/"1", finish "Done"/"2".
TEST_F(TaskTest, EventTableByState) {
    // Parameters are compared whole, so "20" does not finish a task that waits for "2". The finish
    // event fails a task that is still CanAccept but completes an Accepted one.
    struct Case {
        S from;
        const char* event;
        const char* param;
        S to;
        const char* logLine;  // empty: none
    } cases[] = {
        {S::NotTriggered, "Go", "1", S::CanAccept, ""},
        {S::NotTriggered, "Go", "2", S::NotTriggered, ""},
        {S::NotTriggered, "Done", "2", S::NotTriggered, ""},
        {S::CanAccept, "Done", "2", S::Failed, "TaskFailed:T"},
        {S::CanAccept, "Go", "1", S::CanAccept, ""},
        {S::Accepted, "Done", "2", S::WaitingForAward, "TaskWaitForAward:T"},
        {S::Accepted, "Done", "20", S::Accepted, ""},
        {S::Accepted, "Go", "1", S::Accepted, ""},
        {S::WaitingForAward, "Done", "2", S::WaitingForAward, ""},
        {S::Finished, "Done", "2", S::Finished, ""},
        {S::Finished, "Go", "1", S::Finished, ""},
        {S::Failed, "Done", "2", S::Failed, ""},
        {S::Failed, "Go", "1", S::Failed, ""},
    };
    AddStep("T", "Go", "1", "Done", "2");
    Start();
    Task& t = TaskNamed("T");
    auto changed = Listen("TaskChanged");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TaskStateName(c.from)) + " " + c.event + ":" + c.param);
        // The state is forced for each row, so no row depends on the one before. Nothing is saved
        // by this, which is why the store is checked only after a real move.
        t.mState = c.from;
        changed->count = 0;
        LogCapture log;
        // Calling the task directly leaves out the accept step that follows an event routed by
        // TaskMgr. That is why "Go" ends at CanAccept here but at Accepted in the tests that go
        // through the manager.
        t.OnEvent(c.event, c.param);
        EXPECT_EQ(t.mState, c.to);
        const bool moved = c.from != c.to;
        EXPECT_EQ(changed->count, moved ? 1 : 0);
        if (moved) {
            // The event must carry a std::string, even though it is empty: any_cast throws on any
            // other type.
            EXPECT_EQ(std::any_cast<std::string>(changed->last), "");
            EXPECT_EQ(Settings::GetInt("Task:mState:T"), static_cast<int>(c.to));
        }
        if (*c.logLine) {
            EXPECT_TRUE(log.Contains(c.logLine));
        }
        // rfind with position 0 tests for a prefix. A row expecting "TaskFailed:T" skips that
        // prefix and checks only that the other is absent; a row with no log line checks both.
        for (const char* line : {"TaskFailed:", "TaskWaitForAward:"}) {
            if (std::string(c.logLine).rfind(line, 0) != 0) {
                EXPECT_FALSE(log.Contains(line));
            }
        }
    }
}

TEST_F(TaskTest, GameEventsOnTheBusReachTheTasks) {
    AddStep("Sprint", "LevelPassed", "3", "LevelPassed", "8", 4320);
    Start();
    LogCapture log;
    SendTaskEvent(TaskEvent::LevelPassed, "3");
    EXPECT_TRUE(log.Contains("<color=green>TaskMgr.OnEvent:</color>LevelPassed:3"));
    // Triggered, then accepted by the state update that follows every routed event.
    EXPECT_EQ(TaskNamed("Sprint").mState, S::Accepted);
    // An accepted task counts as available, so it is listed while it waits for level 8.
    ASSERT_EQ(TaskMgr::CurAvailableTaskList().size(), 1u);
    SendTaskEvent(TaskEvent::LevelPassed, "7");
    EXPECT_EQ(TaskNamed("Sprint").mState, S::Accepted);
    SendTaskEvent(TaskEvent::LevelPassed, "8");
    EXPECT_EQ(TaskNamed("Sprint").mState, S::WaitingForAward);
    // A name that is not a task event is not routed.
    EventMgr::FireEvent("StarChanged", std::string("Increase"));
    EXPECT_FALSE(log.Contains("TaskMgr.OnEvent:</color>StarChanged"));
}

TEST_F(TaskTest, EventsBeforeTheDelayedLoadAreKeptForIt) {
    AddStep("First", "GameStart", "", "LevelPassed", "3");
    // The world is put together by hand instead of with Start(), so that the test can stop between
    // the creation of TaskMgr and its delayed load.
    BindTables();
    SceneObject& obj = World::Create("GlobalObjs");
    obj.Add<ItemMgr>();
    mgr = &obj.Add<TaskMgr>();
    FrameLoop::RunFrames(1);
    // If the load had already happened after one frame, the event below would take the normal
    // route and the test would prove nothing about keeping it.
    ASSERT_FALSE(mgr->IsLoaded());
    SendTaskEvent(TaskEvent::GameStart);  // a level opened at start-up
    FrameLoop::RunFrames(8);
    ASSERT_TRUE(mgr->IsLoaded());
    // The kept event gets the full treatment of a routed one: the task is triggered and also
    // accepted, not left at CanAccept.
    EXPECT_EQ(TaskNamed("First").mState, S::Accepted);
}

TEST_F(TaskTest, SameTriggerAndFinishNeedsTwoOccurrences) {
    AddStep("Twice", "LaserUsed", "1", "LaserUsed", "1");
    Start();
    // One event moves the task through trigger and acceptance but is not used again as the finish
    // event, though it matches that too.
    TaskMgr::OnEvent("LaserUsed", "1");
    EXPECT_EQ(TaskNamed("Twice").mState, S::Accepted);
    TaskMgr::OnEvent("LaserUsed", "1");
    EXPECT_EQ(TaskNamed("Twice").mState, S::WaitingForAward);
}

TEST_F(TaskTest, FinishEventTwiceChangesNothingTheSecondTime) {
    AddStep("T", "Go", "", "Done", "");
    Start();
    TaskMgr::OnEvent("Go", "");
    // Listening starts after the trigger, so the count covers the finish events alone.
    auto changed = Listen("TaskChanged");
    TaskMgr::OnEvent("Done", "");
    EXPECT_EQ(TaskNamed("T").mState, S::WaitingForAward);
    EXPECT_EQ(changed->count, 1);
    TaskMgr::OnEvent("Done", "");
    EXPECT_EQ(TaskNamed("T").mState, S::WaitingForAward);
    EXPECT_EQ(changed->count, 1);
}

TEST_F(TaskTest, TimedTaskFailsWhenItsTimeRunsOut) {
    AddStep("Quick", "Go", "", "Done", "", 1);
    Start();
    TaskMgr::OnEvent("Go", "");
    Task& t = TaskNamed("Quick");
    ASSERT_EQ(t.mState, S::Accepted);
    auto changed = Listen("TaskChanged");
    LogCapture log;
    // The limit is 1 minute, so 59.5 seconds leave about 0.5; the next full second takes the clock
    // past zero.
    RunSeconds(59.5);
    EXPECT_EQ(t.mState, S::Accepted);
    EXPECT_NEAR(t.mLeftTime, 0.5, 0.05);
    RunSeconds(1.0);
    EXPECT_EQ(t.mState, S::Failed);
    EXPECT_EQ(changed->count, 1);
    EXPECT_TRUE(log.Contains("TaskFailed:Quick"));
    EXPECT_EQ(Settings::GetInt("Task:mState:Quick"), static_cast<int>(S::Failed));
    // Failed is final and no longer listed; the finish event changes nothing.
    TaskMgr::OnEvent("Done", "");
    EXPECT_EQ(t.mState, S::Failed);
    EXPECT_TRUE(TaskMgr::CurAvailableTaskList().empty());
}

TEST_F(TaskTest, TaskWithoutLimitNeverFailsByTime) {
    AddStep("Calm", "Go", "", "Done", "", 0);
    Start();
    TaskMgr::OnEvent("Go", "");
    RunSeconds(120);
    EXPECT_EQ(TaskNamed("Calm").mState, S::Accepted);
    // The exact -1 shows that the clock stood still: counting down for 120 seconds would have left
    // about -121.
    EXPECT_DOUBLE_EQ(TaskNamed("Calm").mLeftTime, -1.0);
}

TEST_F(TaskTest, CanAcceptReadFromTheStoreIsAcceptedAtLoadWithoutAnEvent) {
    AddStep("T", "Go", "", "Done", "");
    Settings::SetInt("Task:mState:T", static_cast<int>(S::CanAccept));
    // The listener is in place before Start(), so that an event fired during the load would be
    // counted.
    auto changed = Listen("TaskChanged");
    Start();
    EXPECT_EQ(TaskNamed("T").mState, S::Accepted);
    // Acceptance at load is saved but not announced, unlike AcceptTask() in a running game, which
    // fires TaskChanged once.
    EXPECT_EQ(changed->count, 0);
    EXPECT_EQ(Settings::GetInt("Task:mState:T"), static_cast<int>(S::Accepted));
}

TEST_F(TaskTest, AcceptTaskOnlyFromCanAccept) {
    AddStep("T", "Go", "", "Done", "");
    Start();
    Task& t = TaskNamed("T");
    // A newly loaded task is NotTriggered, so accepting it is refused.
    EXPECT_FALSE(t.AcceptTask());
    t.mState = S::CanAccept;
    LogCapture log;
    auto changed = Listen("TaskChanged");
    EXPECT_TRUE(t.AcceptTask());
    EXPECT_EQ(t.mState, S::Accepted);
    EXPECT_EQ(changed->count, 1);
    EXPECT_TRUE(log.Contains("TaskAccepted:T"));
    EXPECT_EQ(Settings::GetInt("Task:mState:T"), static_cast<int>(S::Accepted));
}

// Closing the game while a timed task runs: its clock goes on by the offline time.
TEST_F(TaskTest, OfflineTimeIsSubtractedAtLoad) {
    // For an accepted task the time left is the saved time minus the closed time, 3000 - 600 =
    // 2400, but at least 1 second. A stamp in the future takes nothing off and adds nothing.
    struct Case {
        const char* name;
        double closedSeconds;   // negative: the stamp is that far in the future
        S savedState;
        double expectLeft;
    } cases[] = {
        {"closed 10 minutes", 600, S::Accepted, 3000 - 600},
        {"closed longer than the time left", 4000, S::Accepted, 1.0},
        {"closed exactly the time left", 3000, S::Accepted, 1.0},
        {"stamp in the future", -7200, S::Accepted, 3000},
        {"not accepted: the clock did not run", 600, S::NotTriggered, 3000},
        {"not accepted and used up: the whole limit", 600, S::NotTriggered, 3600},
    };
    AddStep("Timed", "Go", "", "Done", "", 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        // The source is set before `now` is read, so the stamp written below and the load measure
        // by the same clock.
        CheatResistantClock::SetTimeSource(time);
        const std::int64_t now = CheatResistantClock::NowMillis();
        Settings::SetInt("Task:mState:Timed", static_cast<int>(c.savedState));
        // An expected 3600, the whole 60 minutes, marks the used-up case and stores 0; the other
        // cases store 3000 seconds as milliseconds.
        Settings::SetInt64("Task:mLeftTime:Timed", c.expectLeft == 3600 ? 0 : 3000 * 1000);
        // With closedSeconds at -7200 the subtraction puts the stamp 7200000 ms after `now`.
        Settings::SetInt64("Task:offLineTime:Timed", now - static_cast<std::int64_t>(c.closedSeconds * 1000));
        Start();
        // The tolerance leaves room for an accepted task's clock running during the frames of the
        // start.
        EXPECT_NEAR(TaskNamed("Timed").mLeftTime, c.expectLeft, 0.2);
    }
}

TEST_F(TaskTest, ClosedLongerThanTheTimeLeftFailsOneSecondAfterTheStart) {
    AddStep("Timed", "Go", "", "Done", "", 60);
    Start();
    TaskMgr::OnEvent("Go", "");
    RunSeconds(2);
    // Two hours pass with the game closed.
    time->mono += 2 * 3600 * 1000;
    // Both clocks advance by the same amount, as they do when time really passes. The 7200 seconds
    // are well over the roughly 3598 the task has left.
    time->wall += 2 * 3600 * 1000;
    Restart();
    Task& t = TaskNamed("Timed");
    // The load does not fail the task itself. It leaves one second, so the failure comes while the
    // game runs and listeners get their TaskChanged.
    EXPECT_EQ(t.mState, S::Accepted);
    EXPECT_NEAR(t.mLeftTime, 1.0, 0.1);
    auto changed = Listen("TaskChanged");
    RunSeconds(1.1);
    EXPECT_EQ(t.mState, S::Failed);
    EXPECT_EQ(changed->count, 1);
}

TEST_F(TaskTest, TimeLeftSurvivesARestartExactly) {
    AddStep("Timed", "Go", "", "Done", "", 60);
    Start();
    TaskMgr::OnEvent("Go", "");
    RunSeconds(10.5);
    // Quitting writes the last half second; the store holds the time left to the millisecond.
    TaskMgr::SaveRunningClocks();
    // No frame runs between the save and this read, so memory and store must agree: 3589.5 seconds
    // would be stored as 3589500.
    const double before = TaskNamed("Timed").mLeftTime;
    EXPECT_EQ(Settings::GetInt64("Task:mLeftTime:Timed"), std::llround(before * 1000));
    // Ten seconds with the game closed; the new start counts a few frames after its load.
    time->mono += 10000;
    time->wall += 10000;
    Restart();
    // The tolerance is three frames of a sixtieth of a second, 0.05 in all.
    EXPECT_NEAR(TaskNamed("Timed").mLeftTime, before - 10.0, 3.0 / 60.0);
}

TEST_F(TaskTest, SavedStateOrPageOutOfRangeIsResetWithAWarning) {
    AddStep("Broken", "Go", "", "Done", "");
    // The second row gives the task two pages, so 0 and 1 are valid and 2 is the first page out of
    // range.
    AddStep("Broken", "Go", "", "Done", "");
    // State and page are judged separately: a bad page goes back to 0 while the saved state 2
    // stays Accepted.
    struct Case {
        int state, page;
        S expectState;
        int expectPage;
        const char* warning;  // empty: none
    } cases[] = {
        {2, 1, S::Accepted, 1, ""},
        {9, 0, S::NotTriggered, 0, "Task:Broken: saved state 9 is out of range"},
        {-1, 0, S::NotTriggered, 0, "Task:Broken: saved state -1 is out of range"},
        {2, 2, S::Accepted, 0, "Task:Broken: saved page 2 is outside its 2 pages"},
        {2, -3, S::Accepted, 0, "Task:Broken: saved page -3 is outside its 2 pages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + "/" + std::to_string(c.page));
        FreshWorld();
        Settings::SetInt("Task:mState:Broken", c.state);
        Settings::SetInt("Task:mCurTaskStepIndex:Broken", c.page);
        LogCapture log;
        Start();
        EXPECT_EQ(TaskNamed("Broken").mState, c.expectState);
        EXPECT_EQ(TaskNamed("Broken").mCurTaskStepIndex, c.expectPage);
        if (*c.warning) {
            EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning));
        } else {
            // The prefix is shared by the state and the page warning, so this rules out both.
            EXPECT_FALSE(log.Contains("Task:Broken:", LogLevel::Warning));
        }
    }
}

TEST_F(TaskTest, GetTaskAwardPaysOnlyAWaitingTask) {
    // An award is an item id and a count: two of item 1, none of item 2.
    AddStep("Pay", "Go", "", "Done", "", 0, {1, 2}, {2, 0});
    Start();
    Task& t = TaskNamed("Pay");
    // Counts are compared with these starting values, so the test does not depend on what a new
    // player owns.
    const int spins = items->GetItemCnt(1), lasers = items->GetItemCnt(2);
    auto paid = Listen("TaskAwardItem");
    // These are all the states but WaitingForAward; a refused call must leave state, items and
    // listeners untouched.
    for (S s : {S::NotTriggered, S::CanAccept, S::Accepted, S::Finished, S::Failed}) {
        t.mState = s;
        EXPECT_FALSE(t.GetTaskAward()) << TaskStateName(s);
        EXPECT_EQ(t.mState, s);
    }
    EXPECT_EQ(items->GetItemCnt(1), spins);
    EXPECT_EQ(paid->count, 0);

    t.mState = S::WaitingForAward;
    LogCapture log;
    EXPECT_TRUE(t.GetTaskAward());
    EXPECT_EQ(t.mState, S::Finished);
    EXPECT_TRUE(log.Contains("TaskFinished:Pay"));
    EXPECT_EQ(items->GetItemCnt(1), spins + 2);
    EXPECT_EQ(items->GetItemCnt(2), lasers);  // a count of 0 pays nothing
    EXPECT_EQ(paid->count, 1);
    // The event carries the award list as the row gave it, including the entry with count 0 that
    // paid nothing.
    EXPECT_EQ(std::any_cast<std::vector<Task::TaskAward>>(paid->last), (std::vector<Task::TaskAward>{{1, 2}, {2, 0}}));
    // The store holds "id,count" pairs joined by '|', so 5 of item 1 before the award would now
    // read "1,7".
    EXPECT_EQ(Settings::GetString("ItemData"), "1," + std::to_string(spins + 2) + "|2," + std::to_string(lasers));
    EXPECT_FALSE(t.GetTaskAward());  // once only
    EXPECT_EQ(items->GetItemCnt(1), spins + 2);
}

TEST_F(TaskTest, ThreeStepTaskTakesAwardsAndLimitFromTheFirstStep) {
    AddStep("Three", "Go", "", "Done", "", 30, {2, 1}, {1, 4}, "A");
    AddStep("Three", "Go", "", "Done", "", 99, {1, 1}, {50, 50}, "B");
    AddStep("Three", "Go", "", "Done", "", 99, {1, 1}, {50, 50}, "C");
    Start();
    Task& t = TaskNamed("Three");
    EXPECT_FALSE(t.IsOnlyOneStep());
    EXPECT_DOUBLE_EQ(t.mLeftTime, 30 * 60.0);
    EXPECT_EQ(t.mTaskAwards, (std::vector<Task::TaskAward>{{2, 1}, {1, 4}}));
    // Page navigation over the three pages.
    EXPECT_EQ(t.GetCurStepData()->mPageName, "A");
    EXPECT_FALSE(t.HasPreviousStep());
    // A step past either end returns null and leaves the page where it is: after the failed step
    // forward from C, one step back gives B.
    EXPECT_EQ(t.BackwardCurStep(), nullptr);
    EXPECT_EQ(t.ForwardCurStep()->mPageName, "B");
    EXPECT_EQ(t.ForwardCurStep()->mPageName, "C");
    EXPECT_FALSE(t.HasNextStep());
    EXPECT_EQ(t.ForwardCurStep(), nullptr);
    EXPECT_EQ(t.BackwardCurStep()->mPageName, "B");
    t.mState = S::WaitingForAward;
    const int spins = items->GetItemCnt(1), lasers = items->GetItemCnt(2);
    ASSERT_TRUE(t.GetTaskAward());
    // The payment matches the first row, 4 of item 1 and 1 of item 2; the 50s of the later rows
    // must not show up.
    EXPECT_EQ(items->GetItemCnt(1), spins + 4);
    EXPECT_EQ(items->GetItemCnt(2), lasers + 1);
    // Index 1 is page B, where the navigation above ended.
    EXPECT_EQ(Settings::GetInt("Task:mCurTaskStepIndex:Three"), 1);  // saved with the award
}

TEST_F(TaskTest, TaskWaitingForAnEventTheGameNeverSendsIsReported) {
    AddStep("Odd", "GameStart", "", "BossBeaten", "");
    // The capture must exist before Start(), because the warning is logged during the load.
    LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains("task Odd waits for the event \"BossBeaten\"", LogLevel::Warning));
}

TEST_F(TaskTest, LaserUsesAreCountedForTheirEvent) {
    AddStep("Trio", "GameStart", "", "LaserUsed", "3");
    Start();
    SendTaskEvent(TaskEvent::GameStart);
    // Each use sends the running count as the parameter, so the first two arrive as "1" and "2"
    // and do not match "3".
    SendLaserUsed();
    SendLaserUsed();
    EXPECT_EQ(TaskNamed("Trio").mState, S::Accepted);
    SendLaserUsed();
    EXPECT_EQ(TaskNamed("Trio").mState, S::WaitingForAward);
    EXPECT_EQ(Settings::GetInt(kLaserUsesKey), 3);
}

}  // namespace
}  // namespace rs::test
