#pragma once
// Whether a level can be opened at all: its map file is there and reads as a map. A level whose
// map is missing or damaged is shown locked on the level pages, with the reason, instead of
// opening an empty field. Answers are kept for the run (maps are shipped, not edited).
#include <functional>
#include <string>

namespace rs {

class LevelMapCheck {
public:
    // Why a level cannot be played, in words; empty when it can. GameMap::CheckMap of its map
    // until the program's scene flow sets its own (which also wants the level's record).
    static inline std::function<std::string(int level)> check;
    // Empty when the map of `level` is usable; otherwise why not, in the player's words.
    static const std::string& Problem(int level);
    static void ResetStatics();
};

}  // namespace rs
