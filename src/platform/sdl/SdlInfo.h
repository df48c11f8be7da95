#pragma once
#include <string>

namespace rs::sdl {
// Version of the SDL library the program runs with, for --version and bug reports.
std::string LinkedVersion();
}  // namespace rs::sdl
