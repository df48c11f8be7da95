/*
 * Advances the game by one frame and holds what lasts between frames: the three hooks, the
 * leftover fixed-step time and the earliest wake-up asked for. Frame cuts the real duration, moves
 * the clocks, runs input, drains the accumulator in fixed steps, then runs updates, tweens,
 * routines, end-of-frame work and render. The wanted time is cleared near the start, so whatever
 * runs later in the frame can ask again and the front end reads the result afterwards.
 */
#include "platform/loop/FrameLoop.h"

#include <algorithm>

#include "platform/loop/Time.h"
#include "platform/routine/Routine.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"

namespace rs {
namespace {

struct LoopState {
    std::function<void()> input;
    std::function<void(float)> physics;
    std::function<void()> render;
    double accumulator = 0;
    int lastFixedSteps = 0;
    double wanted = FrameLoop::kNoFrameWanted;
};

LoopState& L() {
    static LoopState l;
    return l;
}

}  // namespace

void Time::Reset() {
    sDeltaTime = 0;
    sGameTime = 0;
    sUnscaledDeltaTime = 0;
    sRealTime = 0;
    sTimeScale = 1;
    sFrameCount = 0;
    sInFixedStep = false;
}

void FrameLoop::SetInputHook(std::function<void()> hook) { L().input = std::move(hook); }
void FrameLoop::SetPhysicsStepHook(std::function<void(float)> hook) { L().physics = std::move(hook); }
void FrameLoop::SetRenderHook(std::function<void()> hook) { L().render = std::move(hook); }
int FrameLoop::LastFixedSteps() { return L().lastFixedSteps; }

void FrameLoop::WantFrameAt(double realTime) {
    double& w = L().wanted;
    // Keeps the minimum, so asking for 5.0 and then 3.0 leaves 3.0, and WantNextFrame's 0 beats
    // later times.
    if (realTime < w) w = realTime;
}

double FrameLoop::NextWantedFrame() { return L().wanted; }

void FrameLoop::Frame(float realDeltaTime) {
    LoopState& l = L();
    // A negative duration becomes 0, so the clocks cannot run backwards.
    const float real = std::clamp(realDeltaTime, 0.0f, Time::kMaxDeltaTime);
    ++Time::sFrameCount;
    Time::sUnscaledDeltaTime = real;
    Time::sRealTime += real;
    Time::sDeltaTime = real * Time::sTimeScale;
    l.wanted = kNoFrameWanted;

    if (l.input) l.input();

    // Game time advances step by step so that fixed updates read the time of their step.
    l.accumulator += Time::sDeltaTime;
    int steps = 0;
    const double frameStart = Time::sGameTime;
    Time::sInFixedStep = true;
    // Frames of 1/60 s give 5 steps in 6 frames; the remainder stays in the accumulator. The small
    // margin absorbs rounding.
    while (l.accumulator >= Time::kFixedDeltaTime - 1e-9 && steps < kMaxFixedSteps) {
        l.accumulator -= Time::kFixedDeltaTime;
        ++steps;
        World::RunFixedUpdate(Time::kFixedDeltaTime);
        if (l.physics) l.physics(Time::kFixedDeltaTime);
    }
    Time::sInFixedStep = false;
    // After a long frame the backlog is dropped rather than carried over: 0.32 s would need 16
    // steps, 8 run, and the remaining 0.16 s is discarded.
    if (steps == kMaxFixedSteps && l.accumulator > Time::kFixedDeltaTime) l.accumulator = 0;
    l.lastFixedSteps = steps;
    Time::sGameTime = frameStart + Time::sDeltaTime;

    World::RunUpdate(Time::sDeltaTime);
    Tween::UpdateAll(Time::sDeltaTime);
    Routines::RunFrame();
    World::RunLateUpdate(Time::sDeltaTime);
    Routines::RunEndOfFrame();
    World::RunEndOfFrame();
    // Tweens move every frame; routines resume when their waits end.
    if (Tween::RunningCount() > 0) WantNextFrame();
    WantFrameAt(Routines::NextWake());

    if (l.render) l.render();
}

void FrameLoop::RunFrames(int n, float frameTime) {
    for (int i = 0; i < n; ++i) Frame(frameTime);
}

void FrameLoop::Reset() {
    LoopState& l = L();
    l.input = nullptr;
    l.physics = nullptr;
    l.render = nullptr;
    l.accumulator = 0;
    l.lastFixedSteps = 0;
    l.wanted = kNoFrameWanted;
    Time::Reset();
}

}  // namespace rs
