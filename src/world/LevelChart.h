#pragma once
// The validator's chart: win rate (top panel) and shots to win (bottom panel) for every level,
// with the zone boundaries and zone numbers, drawn into an RGBA picture by our own code.
#include <cstdint>
#include <vector>

#include "world/LevelCheck.h"

namespace rs {

struct ChartPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBBAA, rows from the top
};

class LevelChart {
public:
    static ChartPicture Draw(const LevelCheckReport& report);
};

}  // namespace rs
