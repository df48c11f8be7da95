#pragma once
// Writing map files: compact JSON, keys in the order the level importer writes them, so a board
// saved by the editor and a map made by the importer read the same way.
#include <optional>
#include <string>
#include <vector>

#include "board/BallSignificantData.h"
#include "platform/math/Vec.h"

namespace rs::MapText {

struct Map {
    Vec3 center;
    int punishmentUpperLimit = 0;
    int numPunishmentBubbles = 0;
    std::vector<int> startingNewBubbles;  // written when not empty
    bool lowFriction = false;             // written when true
    int numColors = 0;
    std::vector<BallSignificantData> balls;
};

std::string Write(const Map& map);

}  // namespace rs::MapText
