#pragma once
// The length of each frame and the wait before the next: a fixed 1/60 s when asked (replays,
// tests), the measured time otherwise; frames are capped at the frame rate unless the display's
// vsync already paces them or nobody watches (offscreen with a fixed frame time).
#include <cstdint>

namespace rs::app {

class FramePacer {
public:
    FramePacer(bool fixedDt, bool pace, int fpsCap);
    // Seconds the coming frame advances the game.
    float NextDelta();
    // Sleeps to the next frame's start; a late frame starts the schedule again. A frame that a
    // vsync display presented needs no wait.
    void WaitForNextFrame(bool presentedWithVsync);

private:
    bool mFixed, mPace;
    std::uint64_t mFreq, mPeriod, mLast, mDeadline;
};

}  // namespace rs::app
