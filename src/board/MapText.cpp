#include "board/MapText.h"

#include <nlohmann/json.hpp>

namespace rs::MapText {

std::string Write(const Map& map) {
    nlohmann::ordered_json doc;
    doc["Center"]["Position"] = {map.center.x, map.center.y, map.center.z};
    doc["PunishmentUpperLimit"] = map.punishmentUpperLimit;
    doc["NumPunishmentBubbles"] = map.numPunishmentBubbles;
    if (!map.startingNewBubbles.empty()) doc["StartingNewBubbles"] = map.startingNewBubbles;
    if (map.lowFriction) doc["LowFriction"] = true;
    doc["NumColors"] = map.numColors;
    auto list = nlohmann::ordered_json::array();
    for (const BallSignificantData& b : map.balls) {
        nlohmann::ordered_json e;
        e["BallType"] = static_cast<int>(b.mBallType);
        e["ColorType"] = static_cast<int>(b.mColorType);
        e["Layer"] = b.mLayer;
        e["Phase"] = b.mPhase;
        e["Index"] = b.mIndex;
        list.push_back(std::move(e));
    }
    doc["BallList"] = std::move(list);
    doc["NumberBallRandom"] = 0;
    return doc.dump();
}

}  // namespace rs::MapText
