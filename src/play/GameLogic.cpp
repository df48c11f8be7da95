/*
 * Keeps the chosen level in statics that outlast a scene, and turns ball counts into stars on the
 * live instance. LoadLevelData comes first, since SetMapBallCount derives the thresholds from its
 * ratios, and UpdateStars then compares the balls left with them.
 */
#include "play/GameLogic.h"

#include <fmt/format.h>

#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "events/EventMgr.h"

namespace rs {

void GameLogic::OnCreate() { mInstance = this; }

void GameLogic::OnDestroy() {
    // If a newer instance has already registered itself, destroying the older one leaves it in
    // place.
    if (mInstance == this) mInstance = nullptr;
}

void GameLogic::LoadLevelData(std::uint16_t levelID) {
    const LevelData* level = StaticDataMgr::mInstance ? StaticDataMgr::mInstance->GetLevelData(levelID) : nullptr;
    if (!level) {
        Log::Error("Can't find level for id:" + std::to_string(levelID));
        return;
    }
    sLevelID = levelID;
    sLevelData = *level;
    Log::Info(fmt::format("LoadLevelData:{} mRotateSpeedRatio:{}", levelID, level->mRotateSpeedRatio));
}

void GameLogic::SetMapBallCount(int ballcount) {
    if (!mInstance) return;
    mInstance->mInitialBallCount = ballcount;
    for (std::size_t i = 0; i < mInstance->mStarBallCount.size(); ++i) {
        // Single precision and truncation, so 0.6 of 47 is 28.
        const float threshold = sLevelData.mStarBallCntRatio[i] * static_cast<float>(ballcount);
        mInstance->mStarBallCount[i] = static_cast<int>(threshold);
    }
}

void GameLogic::UpdateStars(int ballCount) {
    const int old = mCurStar;
    int count = 0;
    // With thresholds 28, 14 and 5, 10 balls left meet two of them and give 2 stars; 40 left meet
    // none, and the line below raises that to 1.
    for (int threshold : mStarBallCount)
        if (threshold >= ballCount) ++count;
    mCurStar = count < 1 ? 1 : count;
    if (mCurStar != old)
        EventMgr::FireEvent("StarChanged", std::string(mCurStar > old ? "Increase" : "Decrease"));
}

void GameLogic::ResetStatics() {
    mInstance = nullptr;
    sLevelID = 0;
    sLevelData = LevelData{};
}

}  // namespace rs
