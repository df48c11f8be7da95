#include "board/LevelRecords.h"

#if __has_include("data/StaticDataMgr.h")
#include "data/StaticDataMgr.h"
#define RS_HAS_STATIC_DATA 1
#endif

namespace rs::LevelRecords {

std::optional<int> BallColorCount(std::uint16_t levelId) {
#ifdef RS_HAS_STATIC_DATA
    if (!StaticDataMgr::mInstance) return std::nullopt;
    const LevelData* record = StaticDataMgr::mInstance->GetLevelData(levelId);
    if (!record) return std::nullopt;
    return record->mBallColorCount;
#else
    (void)levelId;
    return std::nullopt;
#endif
}

}  // namespace rs::LevelRecords
