#pragma once
// Whether a level can be opened at all: its map file is there and reads as a map. A level whose
// map is missing or damaged is shown locked on the level pages, with the reason, instead of
// opening an empty field. Answers are kept for the run (maps are shipped, not edited).
#include <string>

namespace rs {

class LevelMapCheck {
public:
    // Empty when the map of `level` is usable; otherwise why not, in the player's words.
    static const std::string& Problem(int level);
    static void ResetStatics();
};

}  // namespace rs
