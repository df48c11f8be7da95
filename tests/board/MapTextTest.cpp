// The map writer's text is exactly what the JSON library writes for the same document: keys in
// the importer's order, decimals in the shortest form that reads back to the same value.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "board/MapText.h"

namespace rs::test {
namespace {

using nlohmann::ordered_json;

// The document a map stands for, as the JSON library would write it.
std::string LibraryText(const MapText::Map& map) {
    // ordered_json keeps keys in the order they are assigned, so the order of the statements below
    // is the key order the writer has to match.
    ordered_json doc;
    doc["Center"]["Position"] = {map.center.x, map.center.y, map.center.z};
    doc["PunishmentUpperLimit"] = map.punishmentUpperLimit;
    doc["NumPunishmentBubbles"] = map.numPunishmentBubbles;
    // An empty starting list and a false friction flag leave their keys out altogether, so the
    // writer must not emit [] or false for them.
    if (!map.startingNewBubbles.empty()) doc["StartingNewBubbles"] = map.startingNewBubbles;
    if (map.lowFriction) doc["LowFriction"] = true;
    doc["NumColors"] = map.numColors;
    // Started as an explicit array so that a map without balls gives []; a default-built JSON
    // value would be written as null.
    ordered_json list = ordered_json::array();
    for (const BallSignificantData& b : map.balls)
        list.push_back({{"BallType", static_cast<int>(b.mBallType)},
                        {"ColorType", static_cast<int>(b.mColorType)},
                        {"Layer", b.mLayer},
                        {"Phase", b.mPhase},
                        {"Index", b.mIndex}});
    doc["BallList"] = std::move(list);
    // No field of the map feeds this key; the number is the same for each map.
    doc["NumberBallRandom"] = 0;
    return doc.dump();
}

BallSignificantData BallAt(EBallType type, EColorType colour, int layer, int phase, int index) {
    BallSignificantData b;
    b.mBallType = type;
    b.mColorType = colour;
    b.mLayer = layer;
    b.mPhase = phase;
    b.mIndex = index;
    return b;
}

TEST(MapTextWrite, WritesWhatTheJsonLibraryWrites) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        MapText::Map map;
    };
    // The library holds decimals as doubles, so 0.1f has to come out as 0.10000000149011612, not
    // 0.1. It writes null for infinities and NaN, keeps the sign of -0.0, and gives whole decimals
    // a trailing ".0".
    std::vector<Case> cases = {
        {"empty", {}},
        {"decimals", {{0.1f, -2.5f, 1e30f}, 5, 3, {}, false, 4, {}}},
        {"whole, negative zero and tiny", {{3.0f, -0.0f, 1e-45f}, 0, 0, {}, false, 0, {}}},
        {"not finite", {{inf, -inf, std::numeric_limits<float>::quiet_NaN()}, 1, 1, {}, false, 1, {}}},
        {"starting colours and low friction", {{123456.79f, 0, -7.25e-3f}, 8, 2, {1, 10, 3}, true, 10, {}}},
        {"extreme integers", {{}, INT_MIN, INT_MAX, {-1}, false, -3, {BallAt(EBallType::Color, EColorType::Rand, INT_MAX, INT_MIN, -1)}}},
        {"balls", {{0, 1.5f, 0}, 5, 3, {}, false, 3,
                   {BallAt(EBallType::Color, EColorType::Red, 0, 0, 0), BallAt(EBallType::Stone, EColorType::Rand, 0, 3, 1),
                    BallAt(EBallType::Zombie, static_cast<EColorType>(10), 19, 5, 20)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapText::Write(c.map), LibraryText(c.map));
    }
}

// Pins the text as a literal, so a mistake shared by the writer and LibraryText would still show.
// StartingNewBubbles and LowFriction are absent because the list is empty and the flag false.
TEST(MapTextWrite, SmallMapReadsAsWritten) {
    MapText::Map map{{0, 0.5f, 0}, 5, 3, {}, false, 3, {BallAt(EBallType::Color, static_cast<EColorType>(2), 0, 0, 0)}};
    EXPECT_EQ(MapText::Write(map),
              R"({"Center":{"Position":[0.0,0.5,0.0]},"PunishmentUpperLimit":5,"NumPunishmentBubbles":3,"NumColors":3,)"
              R"("BallList":[{"BallType":0,"ColorType":2,"Layer":0,"Phase":0,"Index":0}],"NumberBallRandom":0})");
}

}  // namespace
}  // namespace rs::test
