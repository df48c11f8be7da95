#pragma once
// The ball pictures of the current theme, by resource name. Colour pictures are indexed by
// colour value - 1 (Green is entry 0, White entry 9).
#include <array>
#include <string>

namespace rs {

struct BallSpriteTheme {
    std::array<std::string, 10> spriteBallColor{"Balls/Green",  "Balls/Red",  "Balls/Purple", "Balls/Yellow",
                                                "Balls/DeepBlue", "Balls/Blue", "Balls/Brown",  "Balls/Orange",
                                                "Balls/Pink",   "Balls/White"};
    std::string spriteBomb = "Balls/Bomb";
    std::string spriteIce = "Balls/Ice";
    std::string spriteStone = "Balls/Stone";
    std::string spriteIcyBomb = "Balls/IcyBomb";
    std::string spriteZombie = "Balls/Zombie";
    std::string spriteSplittingBomb = "Balls/Split_Green_0";  // kept for the theme's shape; unused
    std::string spriteChanging = "Balls/Changing_Green_0";   // kept for the theme's shape; unused
    // The overlay drawn turning over an icy bomb.
    std::string spriteIcyBombOverlay = "Balls/IcyBombOverlay";

    static BallSpriteTheme& Current();
    static void Reset() { Current() = BallSpriteTheme{}; }
};

inline BallSpriteTheme& BallSpriteTheme::Current() {
    static BallSpriteTheme theme;
    return theme;
}

}  // namespace rs
