#pragma once
// Application services the game asks of its host: quitting (the front end ends its loop at the
// end of the frame), the frame rate it should keep, and the game going to the background and
// coming back (the front end reports both; the game hears each return once).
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
        if (onReturnFromBackground) onReturnFromBackground();
    }
    static bool InBackground() { return sInBackground; }
    static inline std::function<void()> onReturnFromBackground;

    static void Reset() {
        sQuitRequested = false;
        sTargetFrameRate = 0;
        sInBackground = false;
        onReturnFromBackground = nullptr;
    }

private:
    static inline bool sQuitRequested = false;
    static inline int sTargetFrameRate = 0;
    static inline bool sInBackground = false;
};

}  // namespace rs
