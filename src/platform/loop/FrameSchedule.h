#pragma once
// When the next frame of a window begins, from what the last one showed. Frames run at the frame
// rate while the picture changes in ways nobody announced; once a few frames in a row changed
// nothing, or only what was announced (FrameLoop::WantFrameAt: a decoration's beat, a routine's
// wake, the end of a script's wait), frames wait for the next announced change, never longer than
// kLongestWait. Input, something that changes every frame, or a change seen in a frame that no
// announcement woke brings the frame rate back at once.
#include "platform/loop/FrameLoop.h"

namespace rs {

// What one frame did, told after it.
struct FrameReport {
    double time = 0;                             // its real time (Time::RealTime())
    bool changedPicture = true;                  // it drew something new
    bool input = false;                          // the player's devices sent something for it
    double wanted = FrameLoop::kNoFrameWanted;   // the earliest real time asked for during it
};

class FrameSchedule {
public:
    // Calm frames in a row before frames wait for announced changes.
    static constexpr int kCalmFrames = 8;
    // The longest wait: a change nobody announced shows at most this late.
    static constexpr double kLongestWait = 0.1;

    // Seconds from the start of the frame just run to the start of the next; `period` is the
    // frame cap's length (the shortest a frame lasts).
    double NextFrameIn(const FrameReport& r, double period) {
        // Woken for an announced change: what it drew was expected.
        const bool announced = r.time >= mAnnounced - 1e-6;
        const bool everyFrame = r.wanted <= r.time + 1e-6;
        const bool calm = !r.input && !everyFrame && (!r.changedPicture || announced);
        mCalm = calm ? mCalm + 1 : 0;
        mAnnounced = r.wanted;
        if (!Waiting()) return period;
        const double in = r.wanted - r.time;
        return in < period ? period : in > kLongestWait ? kLongestWait : in;
    }
    // Frames wait for announced changes rather than run at the frame rate.
    bool Waiting() const { return mCalm >= kCalmFrames; }

private:
    int mCalm = 0;
    double mAnnounced = FrameLoop::kNoFrameWanted;
};

}  // namespace rs
