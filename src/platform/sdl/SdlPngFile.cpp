/*
 * Copies packed pixel values into an SDL surface byte by byte and has SDL_image write it as a PNG,
 * refusing a size that doesn't match the pixel count.
 */
#include "platform/sdl/SdlPngFile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace rs::sdl {

bool SavePng(const std::string& file, int width, int height, const std::vector<std::uint32_t>& pixels,
             std::string& error) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        error = "the picture has no pixels";
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    auto* rows = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            // Rows are pitch bytes apart, which may be more than width * 4.
            Uint8* p = rows + y * s->pitch + x * 4;
            // RGBA32 means this byte order in memory on any machine: 0x11223344 is stored as 11,
            // 22, 33, 44.
            p[0] = static_cast<Uint8>(v >> 24);
            p[1] = static_cast<Uint8>(v >> 16);
            p[2] = static_cast<Uint8>(v >> 8);
            p[3] = static_cast<Uint8>(v);
        }
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) error = SDL_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace rs::sdl
