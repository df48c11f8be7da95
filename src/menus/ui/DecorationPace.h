#pragma once
// The menus' decorations (the title's turning ring and rising bubbles, the award wheel) show
// their motion 30 times a second rather than every frame: on a screen that is otherwise still,
// half the frames then change nothing and cost next to nothing to draw. They all step on the
// same beat of real time, so they change in the same frames; their motion is computed every
// frame as before, only what is shown waits for the beat.
#include <cmath>

#include "platform/loop/FrameLoop.h"
#include "platform/loop/Time.h"

namespace rs {

class DecorationPace {
public:
    static constexpr double kRate = 30.0;

    // True once per beat: the decoration shows its current state now. The next beat is asked
    // for, so that a still screen wakes for it and for nothing between.
    bool Due() {
        const long long beat = static_cast<long long>(std::floor(Time::RealTime() * kRate));
        FrameLoop::WantFrameAt(static_cast<double>(beat + 1) / kRate);
        if (beat == mShown) return false;
        mShown = beat;
        return true;
    }

private:
    long long mShown = -1;
};

}  // namespace rs
