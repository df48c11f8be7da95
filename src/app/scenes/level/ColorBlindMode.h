#pragma once
// Colour-blind mode: every ball picture of a colour carries that colour's symbol
// ("Balls/Symbol_Red" …) on a child object. The choice is saved under "ColorBlindMode".
#include <string>

namespace rs::app {

bool ColorBlindMode();
void SetColorBlindMode(bool on);
// Switches it on for this run when asked on the command line (saved too); otherwise the saved
// choice is read again on first use.
void SetColorBlindOverride(bool on);

// The colour a ball picture shows ("Balls/Red", "Balls/Changing_Red_4", "Balls/Split_Red_2" give
// "Red"), empty for any other picture.
std::string ColourOfBallSprite(const std::string& sprite);

// Keeps the symbols in step with the ball pictures of the scene: called every frame; does
// nothing while the mode is off and no symbol shows.
class ColorSymbols {
public:
    void Update();

private:
    bool mShown = false;
};

}  // namespace rs::app
