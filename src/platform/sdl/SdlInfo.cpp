/*
 * Joins the three numbers SDL reports at run time, not those compiled against.
 */
#include "platform/sdl/SdlInfo.h"

#include <SDL.h>

#include <string>

namespace rs::sdl {

std::string LinkedVersion() {
    SDL_version v;
    SDL_GetVersion(&v);
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

}  // namespace rs::sdl
