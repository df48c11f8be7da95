/*
 * Measures frame times and sleeps between frames on SDL's performance counter. NextDelta stamps
 * the frame's start in mLast, and WaitForNextFrame then sleeps either to mDeadline or, for a still
 * picture, through WaitForChange, which counts from that stamp; so NextDelta has to come first in
 * each frame.
 */
#include "app/run/FramePacer.h"

#include <SDL.h>

#include <cmath>
#include <utility>

namespace rs::app {

FramePacer::FramePacer(bool fixedDt, bool pace, int fpsCap, bool waitForChanges)
    : mFixed(fixedDt), mPace(pace && fpsCap > 0), mWaitForChanges(waitForChanges && !fixedDt && mPace),
      mFreq(SDL_GetPerformanceFrequency()), mPeriod(fpsCap > 0 ? mFreq / static_cast<std::uint64_t>(fpsCap) : 0),
      mLast(SDL_GetPerformanceCounter()), mDeadline(mLast + mPeriod) {}

float FramePacer::NextDelta() {
    if (mFixed) return 1.0f / 60.0f;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const float dt = static_cast<float>(static_cast<double>(now - mLast) / static_cast<double>(mFreq));
    mLast = now;
    return dt;
}

void FramePacer::WaitForNextFrame(bool presentedWithVsync, FrameReport frame) {
    if (!mPace) return;
    if (mWaitForChanges) {
        frame.input = frame.input || std::exchange(mWokenByEvent, false);
        const double in = mSchedule.NextFrameIn(frame, static_cast<double>(mPeriod) / static_cast<double>(mFreq));
        if (mSchedule.Waiting()) {
            WaitForChange(in);
            return;
        }
    }
    if (presentedWithVsync) return;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (now < mDeadline) {
        // Division drops part of a millisecond, but the deadline moves by whole periods from its
        // old value, so the rounding does not add up.
        SDL_Delay(static_cast<Uint32>((mDeadline - now) * 1000 / mFreq));
        mDeadline += mPeriod;
    } else {
        mDeadline = now + mPeriod;
    }
}

// Waits until `seconds` after the frame's start, a little past it so that the frame lands on the
// change it waits for, or until the window has an event.
void FramePacer::WaitForChange(double seconds) {
    const auto end = mLast + static_cast<std::uint64_t>((seconds + 0.0005) * static_cast<double>(mFreq));
    for (std::uint64_t now = SDL_GetPerformanceCounter(); now < end; now = SDL_GetPerformanceCounter()) {
        // Rounded up, because 0.3 ms cut to 0 would make the wait return at once and the loop
        // spin.
        const int ms = static_cast<int>(std::ceil(static_cast<double>(end - now) * 1000.0 / static_cast<double>(mFreq)));
        // A null event pointer leaves the event queued for the next input pump.
        if (SDL_WaitEventTimeout(nullptr, ms) == 1) {
            mWokenByEvent = true;
            break;
        }
    }
    // The old deadline may be long past after this wait, so capping restarts from now.
    mDeadline = SDL_GetPerformanceCounter() + mPeriod;
}

}  // namespace rs::app
