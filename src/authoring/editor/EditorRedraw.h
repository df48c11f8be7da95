#pragma once
// When the editor's window runs a frame, and how long it may sleep waiting for input before it
// does. The editor sits still most of the time: it runs frames at the frame rate only after input
// and while its picture keeps changing (the widgets settle over a few frames, an animated ball
// turns), looks again a few times a second while something changes on its own (a caret blinks, a
// background check reports), and otherwise sleeps until input comes, looking in now and then.
namespace rs {

class EditorRedraw {
public:
    // Frames run at the frame rate after the last input or change (a fifth of a second at 60:
    // widgets that size themselves, animations of a few pictures a second).
    static constexpr int kSettleFrames = 12;
    // Seconds between looks while something changes on its own, and while nothing does.
    static constexpr double kTickingLook = 0.1;
    static constexpr double kQuietLook = 0.5;

    // Input (or a window event) arrived.
    void Input() { mSettle = kSettleFrames; }
    // A frame ran at `now` (seconds); `changed`: its picture differs from the one before.
    void FrameDone(double now, bool changed);
    // Seconds to wait for input before the next frame (0: run it now). `ticking`: something on
    // screen changes on its own.
    double SleepBefore(double now, bool ticking) const;

private:
    int mSettle = kSettleFrames;
    double mLastFrame = 0;
};

}  // namespace rs
