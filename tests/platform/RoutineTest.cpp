/*
 * Checks coroutines that run as part of the frame loop. StartRoutine runs a routine at once up to
 * its first wait; later frames resume it when that wait is over, until it ends, is stopped or
 * loses its active owner. Tests step frames by hand and compare counters or lists that the
 * routines write through references, so those variables must outlive the routines.
 */
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/Time.h"
#include "platform/routine/Routine.h"
#include "platform/scene/World.h"

using namespace rs;

class RoutineTest : public EngineTest {};

namespace {

// Notes the frame number at the start and after each wait, so the list shows exactly when the
// routine was resumed.
Routine Steps(std::vector<long>& frames) {
    frames.push_back(Time::FrameCount());
    co_await NextFrame();
    frames.push_back(Time::FrameCount());
    co_await WaitSeconds(0.5f);
    frames.push_back(Time::FrameCount());
}

Routine Child(std::vector<int>& out) {
    out.push_back(2);
    co_await NextFrame();
    out.push_back(3);
}

Routine Parent(std::vector<int>& out) {
    out.push_back(1);
    // Awaiting another routine runs it to its end before going on, so the numbers come out as 1,
    // 2, 3, 4.
    co_await Child(out);
    out.push_back(4);
}

}  // namespace

TEST_F(RoutineTest, RunsAtOnceThenResumesOnLaterFramesByGameTime) {
    SceneObject& o = World::Create("o");
    std::vector<long> frames;
    FrameLoop::Frame(1 / 60.f);  // frame 1
    StartRoutine(o, Steps(frames));
    ASSERT_EQ(frames, (std::vector<long>{1}));
    FrameLoop::Frame(1 / 60.f);
    ASSERT_EQ(frames, (std::vector<long>{1, 2}));
    // 0.5 s at 60 frames a second is 30 frames after frame 2.
    for (int i = 0; i < 29; ++i) FrameLoop::Frame(1 / 60.f);
    // Frame 31, one short of the wake-up: nothing new may be noted yet.
    EXPECT_EQ(frames.size(), 2u);
    FrameLoop::Frame(1 / 60.f);
    EXPECT_EQ(frames, (std::vector<long>{1, 2, 32}));
}

TEST_F(RoutineTest, GameTimeWaitsStopWithTheTimeScaleButRealTimeWaitsDoNot) {
    SceneObject& o = World::Create("o");
    bool game = false, real = false;
    // The flag is a parameter, not a capture: the lambda is a temporary that is gone after this
    // statement, while the coroutine lives on and keeps its own copy of its parameters.
    StartRoutine(o, [](bool& done) -> Routine { co_await WaitSeconds(0.1f); done = true; }(game));
    StartRoutine(o, [](bool& done) -> Routine { co_await WaitRealSeconds(0.1f); done = true; }(real));
    Time::SetTimeScale(0);
    // 20 frames are about 0.33 s of real time, well over the 0.1 s wait, while game time stands
    // still.
    FrameLoop::RunFrames(20);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetTimeScale(1);
    FrameLoop::RunFrames(7);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, HidingOrDestroyingTheOwnerStopsItsRoutines) {
    SceneObject& a = World::Create("a");
    SceneObject& b = World::Create("b");
    int ticksA = 0, ticksB = 0;
    auto ticker = [](int& n) -> Routine {
        while (true) {
            ++n;
            co_await NextFrame();
        }
    };
    RoutineHandle ha = StartRoutine(a, ticker(ticksA));
    StartRoutine(b, ticker(ticksB));
    FrameLoop::RunFrames(3);
    a.SetActive(false);
    b.Destroy();
    FrameLoop::RunFrames(3);
    // One tick at the start and one in each of the 3 frames before hiding.
    EXPECT_EQ(ticksA, 4);
    EXPECT_FALSE(ha.Running());
    // Looser than for the hidden object: the bound leaves room for one more tick after Destroy.
    EXPECT_LE(ticksB, 5);
    EXPECT_EQ(Routines::RunningCount(), 0u);
    // Showing again does not revive a stopped routine.
    a.SetActive(true);
    FrameLoop::RunFrames(2);
    EXPECT_EQ(ticksA, 4);
}

TEST_F(RoutineTest, StartOnAHiddenObjectIsRefused) {
    SceneObject& a = World::Create("a");
    a.SetActive(false);
    LogCapture cap;
    bool ran = false;
    // Calling the lambda only creates the coroutine; its body waits for StartRoutine, which is why
    // a refused start leaves the flag untouched.
    RoutineHandle h = StartRoutine(a, [](bool& r) -> Routine { r = true; co_return; }(ran));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.Running());
    EXPECT_TRUE(cap.Contains("inactive", LogLevel::Warning));
}

TEST_F(RoutineTest, StoppedByHandleAndFromInsideItself) {
    SceneObject& o = World::Create("o");
    int n = 0;
    RoutineHandle h = StartRoutine(o, [](int& c) -> Routine {
        while (true) { ++c; co_await NextFrame(); }
    }(n));
    FrameLoop::RunFrames(2);
    h.Stop();
    FrameLoop::RunFrames(2);
    // One run at the start plus two frames; the frames after Stop add nothing.
    EXPECT_EQ(n, 3);

    // A routine that hides its own object ends at its next wait, not in the middle of a step.
    int after = 0;
    StartRoutine(o, [](SceneObject& self, int& c) -> Routine {
        co_await NextFrame();
        self.SetActive(false);
        ++c;  // still runs: the current step finishes
        co_await NextFrame();
        ++c;
    }(o, after));
    FrameLoop::RunFrames(3);
    EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, SubRoutinesRunToTheirEndInsideTheCaller) {
    SceneObject& o = World::Create("o");
    std::vector<int> out;
    StartRoutine(o, Parent(out));
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
    FrameLoop::Frame(1 / 60.f);
    // One frame is enough: the child ends in it and the parent goes on at once, without a further
    // frame's delay.
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RoutineTest, EndOfFrameAndConditionWaits) {
    SceneObject& o = World::Create("o");
    bool flag = false;
    std::vector<std::string> seen;
    StartRoutine(o, [](std::vector<std::string>& s, bool& f) -> Routine {
        co_await WaitUntil([&f] { return f; });
        s.push_back("cond");
        co_await WaitEndOfFrame();
        s.push_back("eof");
    }(seen, flag));
    FrameLoop::RunFrames(3);
    EXPECT_TRUE(seen.empty());
    flag = true;
    // The condition is met and the end of the frame reached within this one frame, so both entries
    // appear together.
    FrameLoop::Frame(1 / 60.f);
    EXPECT_EQ(seen, (std::vector<std::string>{"cond", "eof"}));
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineWithALoggedError) {
    SceneObject& o = World::Create("o");
    LogCapture cap;
    StartRoutine(o, []() -> Routine {
        // Waiting first makes the throw happen while the loop resumes the routine, not inside
        // StartRoutine; the exception must not escape from RunFrames.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }());
    FrameLoop::RunFrames(2);
    EXPECT_TRUE(cap.Contains("boom", LogLevel::Error));
    EXPECT_EQ(Routines::RunningCount(), 0u);
}
