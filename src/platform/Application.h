#pragma once
// Application services the game asks of its host: quitting (the front end ends its loop at the
// end of the frame).
namespace rs {

class Application {
public:
    static void Quit() { sQuitRequested = true; }
    static bool QuitRequested() { return sQuitRequested; }
    static void Reset() { sQuitRequested = false; }

private:
    static inline bool sQuitRequested = false;
};

}  // namespace rs
