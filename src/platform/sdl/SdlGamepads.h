#pragma once
// Game controllers on SDL's controller API: pads plugged in before or during play are opened,
// unplugged ones closed, and their buttons and sticks fed into rs::Input by SDL's names.
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace rs::sdl {

class SdlGamepads {
public:
    SdlGamepads() = default;
    ~SdlGamepads() { Close(); }
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Starts SDL's controller support; without it the game simply has no pads.
    void Open();
    void Close();
    // True when the event was a controller's (and has been handled).
    bool Handle(const SDL_Event& e);

private:
    void Refresh();
    std::vector<_SDL_GameController*> mPads;
    bool mInit = false;
};

}  // namespace rs::sdl
