/*
 * Turns ball kinds and colours into text by using each enum's number as an index into a fixed
 * table, so the order of the names must follow the numbering exactly. A number that no table entry
 * covers gives "?".
 */
#include "board/BallEnums.h"

#include <array>

namespace rs {

std::string_view ToString(EBallType type) {
    static constexpr std::array<std::string_view, 9> kNames{"Color",    "Ice",      "Stone",  "Bomb",  "IcyBomb",
                                                            "Spliting", "Changing", "Random", "Zombie"};
    const auto i = static_cast<std::int32_t>(type);
    // The lower bound is tested because the underlying type is signed: -1 would index before the
    // table. The kind 9 fails the upper test.
    if (i >= 0 && i < static_cast<std::int32_t>(kNames.size())) return kNames[i];
    return "?";
}

std::string_view ToString(EColorType color) {
    static constexpr std::array<std::string_view, 12> kNames{"Rand",     "Green", "Red",   "Purple", "Yellow", "DeepBlue",
                                                             "Blue",     "Brown", "Orange", "Pink",  "White",  "Max"};
    const auto i = static_cast<std::int32_t>(color);
    if (i >= 0 && i < static_cast<std::int32_t>(kNames.size())) return kNames[i];
    return "?";
}

}  // namespace rs
