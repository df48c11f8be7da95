/*
 * Writes a drawn canvas as a PNG through SDL_image, and a sample buffer as a WAV whose header is
 * laid down field by field. The WAV is built whole in memory with two little-endian helpers, then
 * written in one go. Both savers print the reason for a failure and return false.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>

#include "Registry.h"

namespace rs::art {

bool SavePng(const Canvas& c, const std::string& path) {
    std::vector<uint8_t> px = c.ToRgba8();
    // The surface borrows the pixel memory instead of copying it, so px has to outlive s.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), c.W(), c.H(), 32, c.W() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        std::fprintf(stderr, "artgen: cannot make a surface for %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "artgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

static void Put16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}
static void Put32(std::string& out, uint32_t v) {
    Put16(out, uint16_t(v & 0xffff));
    Put16(out, uint16_t(v >> 16));
}

bool SaveWav(const Audio& a, const std::string& path) {
    // 16-bit PCM mono: the smallest format every mixer plays.
    std::string out;
    uint32_t dataBytes = uint32_t(a.samples.size() * 2);
    out += "RIFF";
    // Counts what follows this field: 4 bytes of WAVE, 24 of format chunk, 8 of data header, then
    // the samples.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, uint32_t(a.rate));
    Put32(out, uint32_t(a.rate * 2));
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float s : a.samples) {
        // Without the clamp a sample of 1.5 would become about 49150 and wrap to a negative 16-bit
        // value.
        float c = s < -1 ? -1 : (s > 1 ? 1 : s);
        Put16(out, uint16_t(int16_t(std::lround(c * 32767.f))));
    }
    std::ofstream f(path, std::ios::binary);
    f.write(out.data(), std::streamsize(out.size()));
    if (!f) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace rs::art
