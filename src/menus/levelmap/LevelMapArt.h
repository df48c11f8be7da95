#pragma once
// The pictures of the level buttons (the zone map's and the route map's): faces for a passed, the
// current and a locked level, and the star rows for one to three stars.
#include <array>
#include <string>

namespace rs {

struct LevelMapArt {
    std::array<std::string, 3> spriteStar{"UI/Stars_1", "UI/Stars_2", "UI/Stars_3"};
    std::string spriteLevelPass = "UI/LevelPass";
    std::string spriteLevelCurrent = "UI/LevelCurrent";
    std::string spriteLevelLock = "UI/LevelLock";

    static const LevelMapArt& Default() {
        static const LevelMapArt art;
        return art;
    }
};

}  // namespace rs
