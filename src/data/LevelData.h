#pragma once
// One row per level, keyed by the level number. File "Level.bytes".
#include <array>
#include <cstdint>
#include <string>

#include "data/BaseDataObject.h"

namespace rs {

class LevelData : public BaseDataObject {
public:
    std::array<float, 3> mStarBallCntRatio{};  // one ratio per star; times the initial ball count gives the star thresholds
    std::string mMapName;  // backdrop under "SceneBg/"
    float mRotateSpeedRatio = 0.0f;  // logged only
    std::int32_t mShootBallCount = 0;  // default length of the shooter queue
    std::int32_t mBallColorCount = 0;  // colours used for the random balls
    std::int32_t mAddBallCount = 0;  // logged only; the punishment count comes from the map

    void ReadFromStream(BinaryReader& reader) override;
    void WriteToStream(BinaryWriter& writer) const override;
    bool operator==(const LevelData&) const = default;

    // The stored fields in their order; reading, writing and the data tools all walk this list.
    template <class Self, class Visitor>
    static void Fields(Self& self, Visitor&& v) {
        v("mID", self.mID);
        v("mStarBallCntRatio", self.mStarBallCntRatio);
        v("mMapName", self.mMapName);
        v("mRotateSpeedRatio", self.mRotateSpeedRatio);
        v("mShootBallCount", self.mShootBallCount);
        v("mBallColorCount", self.mBallColorCount);
        v("mAddBallCount", self.mAddBallCount);
    }
};

}  // namespace rs
