/*
 * Looks up a level's ball colour count, giving nullopt when the static data manager or the level's
 * record is absent.
 */
#include "board/LevelRecords.h"

#include "data/StaticDataMgr.h"

namespace rs::LevelRecords {

std::optional<int> BallColorCount(std::uint16_t levelId) {
    if (!StaticDataMgr::mInstance) return std::nullopt;
    const LevelData* record = StaticDataMgr::mInstance->GetLevelData(levelId);
    if (!record) return std::nullopt;
    return record->mBallColorCount;
}

}  // namespace rs::LevelRecords
