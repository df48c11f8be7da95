/*
 * Keeps SDL's game controllers open and turns their events into calls on Input. Open starts the
 * subsystem, and Refresh then rebuilds the whole list of handles, as it does again when a
 * controller is added or removed, so that mPads and the count given to Input change together.
 */
#include "platform/sdl/SdlGamepads.h"

#include <SDL.h>

#include <string>

#include "platform/Log.h"
#include "platform/input/Input.h"

namespace rs::sdl {

void SdlGamepads::Open() {
    if (mInit) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Info(std::string("Gamepads: not available: ") + SDL_GetError());
        return;
    }
    mInit = true;
    Refresh();
}

void SdlGamepads::Close() {
    // The handles go before the subsystem they came from; a second call finds no pads and mInit
    // false, so the destructor may follow an explicit Close.
    for (SDL_GameController* pad : mPads) SDL_GameControllerClose(pad);
    mPads.clear();
    Input::SetPadCount(0);
    if (mInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    mInit = false;
}

// Opens every controller there is now; SDL hands back the same handle for one already open.
void SdlGamepads::Refresh() {
    // SDL counts how often a controller is opened, so without this each refresh would leave one
    // more open to undo.
    for (SDL_GameController* pad : mPads) SDL_GameControllerClose(pad);
    mPads.clear();
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* pad = SDL_GameControllerOpen(i)) mPads.push_back(pad);
    Input::SetPadCount(static_cast<int>(mPads.size()));
}

bool SdlGamepads::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            if (mInit) {
                Refresh();
                Log::Info("Gamepads: " + std::to_string(mPads.size()) + " connected");
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (!name) return true;
            if (e.type == SDL_CONTROLLERBUTTONDOWN) Input::PadButtonDown(name);
            else Input::PadButtonUp(name);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
            // SDL's axis values run from -32768 to 32767: 16384 gives about 0.5, and the lowest
            // lands just below -1.
            if (name) Input::PadAxis(name, static_cast<float>(e.caxis.value) / 32767.0f);
            return true;
        }
        default: return false;
    }
}

}  // namespace rs::sdl
