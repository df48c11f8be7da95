#include "platform/settings/Settings.h"
#include "support/ScratchDir.h"
#include "tasks/TaskFixture.h"

namespace rs::test {
namespace {

// A running clock writes the store about once a second, not every frame: over ten seconds of
// frames the store file is flushed at most about ten times.
TEST_F(TaskTest, RunningClockFlushesTheStoreAboutOnceASecond) {
    ScratchDir dir;
    ASSERT_TRUE(Settings::Open(dir / "progress.db"));
    AddStep("Timed", "GameStart", "", "LevelPassed", "8", 60);
    AddStep("AlsoTimed", "GameStart", "", "LevelPassed", "9", 30);  // two clocks share the flush
    Start();
    TaskMgr::OnEvent("GameStart", "");
    ASSERT_EQ(TaskNamed("Timed").mState, ETaskState::Accepted);

    // A change is left pending before each frame; a frame that leaves none pending flushed.
    int flushes = 0;
    for (int frame = 0; frame < 600; ++frame) {
        Settings::SetInt("probe", frame);
        FrameLoop::RunFrames(1);
        if (!Settings::HasUnflushedChanges()) ++flushes;
    }
    EXPECT_GE(flushes, 9);
    EXPECT_LE(flushes, 11);
    EXPECT_NEAR(TaskNamed("Timed").mLeftTime, 3600 - 10.0, 0.05);
    // What the file holds is at most one second behind.
    Settings::ResetStatics();
    ASSERT_TRUE(Settings::Open(dir / "progress.db"));
    EXPECT_GE(Settings::GetInt64("Task:mLeftTime:Timed"), std::int64_t((3600 - 10.0) * 1000));
    EXPECT_LE(Settings::GetInt64("Task:mLeftTime:Timed"), std::int64_t((3600 - 9.0) * 1000));
    EXPECT_LE(Settings::GetInt64("Task:mLeftTime:AlsoTimed"), std::int64_t((1800 - 9.0) * 1000));
    Settings::ResetStatics();
}

}  // namespace
}  // namespace rs::test
