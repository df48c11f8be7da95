#pragma once
// What a software back end has drawn, read back from its screenshot: the PNG's bytes (to compare
// two frames exactly) or its pixels (to compare them one by one).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sdl/SdlRenderBackend.h"

namespace rs::test {

inline std::string ShotBytes(sdl::SdlRenderBackend& b, const std::filesystem::path& file) {
    EXPECT_TRUE(b.SaveScreenshot(file.string()));
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An ARGB8888 surface the caller frees; nullptr when the picture cannot be read.
inline SDL_Surface* ShotSurface(sdl::SdlRenderBackend& b, const std::filesystem::path& file) {
    EXPECT_TRUE(b.SaveScreenshot(file.string()));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    SDL_Surface* argb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    return argb;
}

struct Surface {
    SDL_Surface* s = nullptr;
    explicit Surface(SDL_Surface* p) : s(p) {}
    ~Surface() {
        if (s) SDL_FreeSurface(s);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    Uint32 At(int x, int y) const { return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x]; }
};

}  // namespace rs::test
