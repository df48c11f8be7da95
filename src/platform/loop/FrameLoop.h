#pragma once
// One frame of the game, in a fixed order:
//   input -> fixed steps (fixed updates, then the physics world) -> updates (then tweens)
//   -> routines -> late updates -> end of frame (routines waiting for it, destroys, scene change)
//   -> render.
// Fixed steps of 0.02 s of game time come from an accumulator, at most kMaxFixedSteps a frame.
#include <functional>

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

    static void Reset();
};

}  // namespace rs
