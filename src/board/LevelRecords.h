#pragma once
// The board's view of the level table: how many colours a level's record asks for.
#include <cstdint>
#include <optional>

namespace rs::LevelRecords {

// The record's mBallColorCount, or none when there is no record of that id.
std::optional<int> BallColorCount(std::uint16_t levelId);

}  // namespace rs::LevelRecords
