#pragma once
// A scene decoration that stays only while a given level holds a given number of best stars.
#include "platform/scene/Component.h"

namespace rs {

class CC_LevelStarCount : public Component {
public:
    CC_LevelStarCount(int levelID, int equalsStarCount) : m_LevelID(levelID), m_EqualsStarCount(equalsStarCount) {}

    int m_LevelID = 0;
    int m_EqualsStarCount = 0;

    // True when the decoration is to stay.
    static bool Keeps(int levelID, int equalsStarCount);

    void OnCreate() override;
};

}  // namespace rs
