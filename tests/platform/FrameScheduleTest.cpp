// Frames of a still picture wait for the next announced change: what asks for frames (tweens,
// routines, a script's wait, a decoration's beat) and how the schedule turns those asks, the
// picture's changes and input into the wait before the next frame.
#include <cmath>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/FrameSchedule.h"
#include "platform/loop/Time.h"
#include "platform/routine/Routine.h"
#include "platform/scene/World.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptPlayer.h"
#include "platform/tween/Tween.h"

using namespace rs;

class FrameWantTest : public EngineTest {};

namespace {

constexpr double kPeriod = 1.0 / 60.0;

FrameReport Frame(double time, bool changed, double wanted, bool input = false) {
    FrameReport r;
    r.time = time;
    r.changedPicture = changed;
    r.wanted = wanted;
    r.input = input;
    return r;
}

// Frames at the frame rate that change nothing and ask for a change `dueIn` ahead, until the
// schedule waits; the time reached.
double Settle(FrameSchedule& s, double dueIn) {
    double t = 1.0;
    for (int i = 0; i < FrameSchedule::kCalmFrames; ++i, t += kPeriod) s.NextFrameIn(Frame(t, false, t + dueIn), kPeriod);
    return t;
}

}  // namespace

TEST(FrameSchedule, WaitsForTheAnnouncedChangeOnlyAfterCalmFrames) {
    FrameSchedule s;
    double t = 1.0;
    for (int i = 0; i + 1 < FrameSchedule::kCalmFrames; ++i, t += kPeriod) {
        EXPECT_DOUBLE_EQ(s.NextFrameIn(Frame(t, false, t + 0.05), kPeriod), kPeriod);
        EXPECT_FALSE(s.Waiting());
    }
    EXPECT_NEAR(s.NextFrameIn(Frame(t, false, t + 0.05), kPeriod), 0.05, 1e-9);
    EXPECT_TRUE(s.Waiting());
}

TEST(FrameSchedule, TheWaitLiesBetweenAFrameAndTheLongestWait) {
    struct Case {
        double dueIn, expected;
    };
    for (const Case& c : {Case{0.001, kPeriod}, Case{0.04, 0.04}, Case{5.0, FrameSchedule::kLongestWait},
                          Case{FrameLoop::kNoFrameWanted, FrameSchedule::kLongestWait}}) {
        FrameSchedule s;
        const double t = Settle(s, 0.04);
        ASSERT_TRUE(s.Waiting());
        EXPECT_NEAR(s.NextFrameIn(Frame(t + 0.04, false, t + 0.04 + c.dueIn), kPeriod), c.expected, 1e-9) << c.dueIn;
    }
}

TEST(FrameSchedule, AnnouncedChangesKeepTheWaitAndOthersEndIt) {
    struct Case {
        std::string what;
        double announced;  // what the calm frames asked for, ahead of each
        double at;         // the next frame's time after the last calm one
        bool changed, input;
        double wanted;  // what it asks for, ahead of it
        bool waits;
    };
    const double none = FrameLoop::kNoFrameWanted;
    const std::vector<Case> cases{
        {"the announced change drawn", 0.04, 0.04, true, false, 0.04, true},
        {"nothing drawn before it", 0.04, 0.02, false, false, 0.02, true},
        {"a change before its time", 0.04, 0.02, true, false, 0.02, false},
        {"a change after the longest wait, none announced", none, FrameSchedule::kLongestWait, true, false, none, false},
        {"nothing drawn after the longest wait", none, FrameSchedule::kLongestWait, false, false, none, true},
        {"input", 0.04, 0.04, false, true, 0.04, false},
        {"something that changes every frame", 0.04, 0.04, false, false, 0.0, false},
    };
    for (const Case& c : cases) {
        FrameSchedule s;
        const double last = Settle(s, c.announced) - kPeriod;
        ASSERT_TRUE(s.Waiting()) << c.what;
        const double at = last + c.at;
        const double in = s.NextFrameIn(Frame(at, c.changed, at + c.wanted, c.input), kPeriod);
        EXPECT_EQ(s.Waiting(), c.waits) << c.what;
        if (!c.waits) {
            EXPECT_DOUBLE_EQ(in, kPeriod) << c.what;
        }
    }
}

TEST_F(FrameWantTest, EachFrameStartsWithNoAskAndKeepsItsEarliest) {
    FrameLoop::Frame(kPeriod);
    EXPECT_EQ(FrameLoop::NextWantedFrame(), FrameLoop::kNoFrameWanted);
    FrameLoop::WantFrameAt(5.0);
    FrameLoop::WantFrameAt(3.0);
    FrameLoop::WantFrameAt(4.0);
    EXPECT_EQ(FrameLoop::NextWantedFrame(), 3.0);
    FrameLoop::Frame(kPeriod);
    EXPECT_EQ(FrameLoop::NextWantedFrame(), FrameLoop::kNoFrameWanted);
}

TEST_F(FrameWantTest, RoutinesAskForTheirWakeAndTweensForEveryFrame) {
    SceneObject& o = World::Create("o");
    FrameLoop::Frame(kPeriod);
    // Game time runs at half speed: a second of it is two of real time.
    Time::SetTimeScale(0.5f);
    StartRoutine(o, []() -> Routine { co_await WaitSeconds(1.0f); }());
    StartRoutine(o, []() -> Routine { co_await WaitRealSeconds(1.5f); }());
    const double start = Time::RealTime();
    FrameLoop::Frame(kPeriod);
    EXPECT_NEAR(FrameLoop::NextWantedFrame(), start + 1.5, 1e-4);
    for (int i = 0; i < 100; ++i) FrameLoop::Frame(kPeriod);  // the real-time wait is over
    EXPECT_NEAR(FrameLoop::NextWantedFrame(), start + 2.0, 1e-3);
    // A stopped clock wakes nobody; a routine waiting a frame wants every frame.
    Time::SetTimeScale(0);
    FrameLoop::Frame(kPeriod);
    EXPECT_EQ(FrameLoop::NextWantedFrame(), FrameLoop::kNoFrameWanted);
    StartRoutine(o, []() -> Routine { for (;;) co_await NextFrame(); }());
    FrameLoop::Frame(kPeriod);
    EXPECT_LE(FrameLoop::NextWantedFrame(), Time::RealTime());
    Routines::StopAll();
    Time::SetTimeScale(1);
    FrameLoop::Frame(kPeriod);
    EXPECT_EQ(FrameLoop::NextWantedFrame(), FrameLoop::kNoFrameWanted);
    Tween::Scale(o, {2, 2, 2}, 1.0f);
    FrameLoop::Frame(kPeriod);
    EXPECT_LE(FrameLoop::NextWantedFrame(), Time::RealTime());
}

TEST_F(FrameWantTest, AScriptsWaitAsksForTheFrameItEndsIn) {
    std::string error;
    auto cmds = Script::Parse("wait 0.3\nwait 0.25\n", "test", error);
    ASSERT_TRUE(cmds) << error;
    ScriptPlayer player(std::move(*cmds));
    FrameLoop::SetInputHook([&player] { player.Step(); });
    FrameLoop::Frame(kPeriod);
    const double start = Time::RealTime();
    EXPECT_NEAR(FrameLoop::NextWantedFrame(), start + 0.3, 1e-6);
    // Woken just when it is due, the next wait begins there.
    FrameLoop::Frame(0.3f);
    EXPECT_NEAR(FrameLoop::NextWantedFrame(), start + 0.55, 1e-6);
    FrameLoop::Frame(0.1f);
    EXPECT_NEAR(FrameLoop::NextWantedFrame(), start + 0.55, 1e-6);
    FrameLoop::Frame(0.15f);
    EXPECT_TRUE(player.Done());
    FrameLoop::SetInputHook(nullptr);
}
