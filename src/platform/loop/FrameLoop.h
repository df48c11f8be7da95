#pragma once
// One frame of the game, in a fixed order:
//   input -> fixed steps (fixed updates, then the physics world) -> updates (then tweens)
//   -> routines -> late updates -> end of frame (routines waiting for it, destroys, scene change)
//   -> render.
// Fixed steps of 0.02 s of game time come from an accumulator, at most kMaxFixedSteps a frame.
//
// Frames when little moves: what changes the picture at a known moment says when (a decoration's
// next beat, a routine's wake, the end of a script's wait), what changes it every frame says so
// (running tweens, routines waiting a frame); a front end may then sleep to the earliest of them
// instead of drawing frames that show nothing new. Asked during a frame, read after it.
#include <functional>
#include <limits>

namespace rs {

class FrameLoop {
public:
    static constexpr int kMaxFixedSteps = 8;

    // Hooks set by the front end and the physics layer; all optional.
    static void SetInputHook(std::function<void()> hook);
    static void SetPhysicsStepHook(std::function<void(float)> hook);
    static void SetRenderHook(std::function<void()> hook);

    // Advances one frame of the given real duration (seconds).
    static void Frame(float realDeltaTime);
    // Advances n frames of a fixed duration (headless runs, tests).
    static void RunFrames(int n, float frameTime = 1.0f / 60.0f);
    // Fixed steps taken in the last frame.
    static int LastFixedSteps();

    static constexpr double kNoFrameWanted = std::numeric_limits<double>::infinity();
    // A change is due at this real time (Time::RealTime()); the earliest ask of a frame counts.
    static void WantFrameAt(double realTime);
    // Something changes every frame.
    static void WantNextFrame() { WantFrameAt(0); }
    // After a frame: the earliest real time asked for during it (at or before the frame's own
    // time for every frame), kNoFrameWanted when nothing asked.
    static double NextWantedFrame();

    static void Reset();
};

}  // namespace rs
