#pragma once
// The length of each frame and the wait before the next: a fixed 1/60 s when asked (replays,
// tests), the measured time otherwise; frames are capped at the frame rate unless the display's
// vsync already paces them or nobody watches (offscreen with a fixed frame time). A window whose
// picture sits still (or changes only at announced moments: FrameSchedule) waits for the next
// announced change or the player's input instead of drawing frames that show nothing new.
#include <cstdint>

#include "platform/loop/FrameSchedule.h"

namespace rs::app {

class FramePacer {
public:
    // `waitForChanges`: frames of a still picture wait on the window's events (measured frame
    // times only; a fixed frame time keeps every frame).
    FramePacer(bool fixedDt, bool pace, int fpsCap, bool waitForChanges = false);
    // Seconds the coming frame advances the game.
    float NextDelta();
    // Sleeps to the next frame's start; a late frame starts the schedule again. A frame that a
    // vsync display presented needs no wait, unless the picture is still: then the wait lasts to
    // the next announced change (`frame`), cut short by any event of the window.
    void WaitForNextFrame(bool presentedWithVsync, FrameReport frame = {});
    // Frames wait for announced changes now.
    bool WaitingForChanges() const { return mSchedule.Waiting(); }

private:
    void WaitForChange(double seconds);

    bool mFixed, mPace, mWaitForChanges;
    bool mWokenByEvent = false;
    std::uint64_t mFreq, mPeriod, mLast, mDeadline;
    FrameSchedule mSchedule;
};

}  // namespace rs::app
