#pragma once
// Application services the game asks of its host: quitting (the front end ends its loop at the
// end of the frame), the frame rate it should keep, and the game going to the background and
// coming back (the front end reports both; the game hears each return once, through the hook,
// and may also compare the count of returns with the one it saw last).
#include <functional>

namespace rs {

class Application {
public:
    static void Quit() { sQuitRequested = true; }
    static bool QuitRequested() { return sQuitRequested; }
    // Frames per second the front end paces to; 0 leaves its own default.
    static void SetTargetFrameRate(int fps) { sTargetFrameRate = fps < 0 ? 0 : fps; }
    static int TargetFrameRate() { return sTargetFrameRate; }
    static void WentToBackground() { sInBackground = true; }
    static void CameBack() {
        if (!sInBackground) return;
        sInBackground = false;
        ++sReturns;
        if (onReturnFromBackground) onReturnFromBackground();
    }
    static bool InBackground() { return sInBackground; }
    static int ReturnsFromBackground() { return sReturns; }
    static inline std::function<void()> onReturnFromBackground;

    static void Reset() {
        sQuitRequested = false;
        sTargetFrameRate = 0;
        sInBackground = false;
        sReturns = 0;
        onReturnFromBackground = nullptr;
    }

private:
    static inline bool sQuitRequested = false;
    static inline int sTargetFrameRate = 0;
    static inline bool sInBackground = false;
    static inline int sReturns = 0;
};

}  // namespace rs
