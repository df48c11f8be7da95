#pragma once
// Writes an RGBA picture held in memory as a PNG file (through SDL_image).
#include <cstdint>
#include <string>
#include <vector>

namespace rs::sdl {

// `pixels` holds width × height values 0xRRGGBBAA, row by row from the top. False (with the
// reason in `error`) when the file could not be written.
bool SavePng(const std::string& file, int width, int height, const std::vector<std::uint32_t>& pixels,
             std::string& error);

}  // namespace rs::sdl
