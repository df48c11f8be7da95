#pragma once
// The level scene's state machine ("Ready" intro, "Game", "Result") and the holder of the
// level's running figures: stars, result, compliments and the win's settlement.
#include <array>
#include <cstdint>

#include "data/LevelData.h"
#include "events/LogicStateMachine.h"

namespace rs {

enum class EGameResult : std::int32_t { NotYet = 0, Win = 1, Lose = 2 };

class GameLogic : public LogicStateMachine {
public:
    static inline GameLogic* mInstance = nullptr;
    // The level being played; set before the level scene loads and kept across scenes.
    static inline int sLevelID = 0;
    static inline LevelData sLevelData{};

    // Star i+1 is held while at most mStarBallCount[i] comboable balls are left.
    std::array<int, 3> mStarBallCount{};
    int mInitialBallCount = 10;
    // 0 until the level's first burst, then 1 to 3.
    int mCurStar = 0;
    int mRewardStar = 0;
    int mRewardGem = 0;
    EGameResult mGameResult = EGameResult::NotYet;
    std::array<int, 3> mComplimentCount{};
    std::uint16_t mAwardItemID = 0;
    std::uint16_t mAwardItemCount = 0;
    int mCurLevelScore = 0;

    // Makes `levelID` the current level when the static data has it; otherwise logs
    // "Can't find level for id:" and keeps the previous one.
    static void LoadLevelData(std::uint16_t levelID);
    // Called once per level right after the board loads, with its comboable ball count.
    static void SetMapBallCount(int ballcount);
    // Recomputes mCurStar from the comboable balls left; fires "StarChanged" ("Increase" or
    // "Decrease") when it changed.
    void UpdateStars(int ballCount);

    void OnCreate() override;
    void OnDestroy() override;

    // Clears the level kept across scenes (fresh world).
    static void ResetStatics();
};

}  // namespace rs
