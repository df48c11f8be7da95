#pragma once
// Application services the game asks of its host: quitting (the front end ends its loop at the
// end of the frame) and the frame rate it should keep.
namespace rs {

class Application {
public:
    static void Quit() { sQuitRequested = true; }
    static bool QuitRequested() { return sQuitRequested; }
    // Frames per second the front end paces to; 0 leaves its own default.
    static void SetTargetFrameRate(int fps) { sTargetFrameRate = fps < 0 ? 0 : fps; }
    static int TargetFrameRate() { return sTargetFrameRate; }
    static void Reset() {
        sQuitRequested = false;
        sTargetFrameRate = 0;
    }

private:
    static inline bool sQuitRequested = false;
    static inline int sTargetFrameRate = 0;
};

}  // namespace rs
