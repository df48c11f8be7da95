#pragma once
// One level of the route map: an icon named "Level_" + x (x from 1 to 10) under its route
// "Route_" + R (R from 1), so its level is (R - 1) x 10 + x. A passed level shows its stars, the
// level to play next pulses, a level behind the next level lock is grey and cannot be pressed.
// A name that breaks the pattern is logged and leaves the icon without a level (and disabled).
#include <array>
#include <string>

#include "platform/scene/Component.h"

namespace rs {

class Button;
class Image;
class Text;

class LevelIcon : public Component {
public:
    int levelNumber = 0;
    int mNextLockedLevel = 0;
    Text* levelNumberText = nullptr;
    Image* stars = nullptr;
    std::array<std::string, 4> starsSprites{"", "UI/Stars_1", "UI/Stars_2", "UI/Stars_3"};
    std::string normalLevelIcon = "UI/LevelPass";
    std::string greyLevelIcon = "UI/LevelLock";
    std::string currentLevelIcon = "UI/LevelCurrent";
    Image* face = nullptr;
    Button* button = nullptr;
    bool mIsCurLevel = false;
    // The button's message: the level number as text (empty until the name gave one).
    std::string mMessage;
    // Debug mode shows every icon open.
    static inline bool sDebugMode = false;

    // Reads the level from the names of the icon and its route; false (logged) when they break
    // the pattern.
    bool ParseName();
    // The look for the passed level and the next lock.
    void UpdateLook();
    bool Enabled() const;
    // The digit count's scale for the number: below 10, below 100, else.
    static float NumberScale(int level);

    void OnCreate() override;
    void Update(float dt) override;

private:
    float mPulse = 1;
    float mPulseDir = -1;
};

}  // namespace rs
