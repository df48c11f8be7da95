#pragma once
// Ball kinds and colours. Their numbers are stored in map files and snapshots, so they never move.
#include <cstdint>
#include <string_view>

namespace rs {

enum class EBallType : std::int32_t {
    Color = 0,
    Ice = 1,
    Stone = 2,
    Bomb = 3,
    IcyBomb = 4,
    Spliting = 5,
    Changing = 6,
    Random = 7,  // a placeholder in map files only; the random fill replaces it
    Zombie = 8,
};

enum class EColorType : std::int32_t {
    Rand = 0,  // no colour chosen yet
    Green = 1,
    Red = 2,
    Purple = 3,
    Yellow = 4,
    DeepBlue = 5,
    Blue = 6,
    Brown = 7,
    Orange = 8,
    Pink = 9,
    White = 10,
    Max = 11,
};

// Enumeration names as text ("Spliting", "DeepBlue"); the number itself for values outside.
std::string_view ToString(EBallType type);
std::string_view ToString(EColorType color);

}  // namespace rs
