#pragma once
// The offline award wheel. While the game is away from the wheel it earns one rotation for every
// 12 minutes, up to a cap that grows with the awards already taken that day ({100, 200, 300}),
// with at most three awards a day. Taking an award pays one prize per `turnsPerPrize` rotations
// collected, walking the wheel's prizes (read from the data asset "Data/SoundGamePrizes.json")
// from the current one on. Times come from the cheat-resistant clock; a last award dated after
// now logs "Cheated" and keeps the day's count, a quit time after now adds nothing.
//
// Saved: "SG:CurRotationCount", "SG:CurItemIdx", "SG:CurAwardCount", "SG:LastAwardTime" and
// "SG:QuitTime" (Unix milliseconds, 0 for none), and "SoundGameGuideShowCnt".
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"
#include "progress/RewardDetail.h"

namespace rs {

// The wheel's prizes: each an item and how many of it one prize pays.
struct SoundGamePrizes {
    std::int32_t turnsPerPrize = 10;
    std::vector<RewardDetail> prizes;  // SPIN or LASER only

    // The table; read on first use. No prizes when the file is missing or wrong (logged).
    static const SoundGamePrizes& Get();
    // Reads a table: {"turnsPerPrize": 1 to 1000, "prizes": [2 to 12 rewards of SPIN or LASER]}.
    // None, with `error` naming the file and the problem, otherwise.
    static std::optional<SoundGamePrizes> ReadFile(const std::filesystem::path& file, std::string& error);
    static void Set(SoundGamePrizes table);
    static void ResetStatics();
};

class SoundGame : public Component {
public:
    static constexpr std::string_view kRotationKey = "SG:CurRotationCount";
    static constexpr std::string_view kItemIdxKey = "SG:CurItemIdx";
    static constexpr std::string_view kAwardCountKey = "SG:CurAwardCount";
    static constexpr std::string_view kLastAwardKey = "SG:LastAwardTime";
    static constexpr std::string_view kQuitTimeKey = "SG:QuitTime";
    static constexpr std::string_view kGuideCountKey = "SoundGameGuideShowCnt";
    static constexpr const char* kGuideName = "引导-声控";
    static constexpr std::int64_t kSecondsPerRotation = 720;

    static inline SoundGame* mInstance = nullptr;

    // The wheel and its shadow, turned together.
    ObjRef m_RotationTarget;
    ObjRef m_RotationTarget_Shadow;
    // The prizes around the wheel (item ids) and their pictures, set from the prize table.
    std::vector<int> m_ProductionItemIDs;
    std::vector<std::string> m_ProtuctionItemIcons;

    std::array<std::int32_t, 3> mRotationMaxCount{100, 200, 300};
    std::int32_t mMaxAwardCountPerDay = 3;
    float mSpeed = 15.0f;
    float mSpeedDelta = 0.0f;
    std::int32_t mCurRotationCount = 0;
    std::int32_t mCurItemIdx = 0;
    std::int32_t mCurAwardCount = 0;
    std::int64_t mLastAwardTime = 0;  // Unix milliseconds

    // What the last show added from the time away.
    std::int32_t mOfflineRotations = 0;

    // The help area: the wheel's guide, counted.
    void OnClickSoundGameRect();
    // An award can be taken now: enough rotations for a prize, fewer than three awards today.
    bool CanTakeAward() const;
    // Pays the prizes the rotations buy and counts the award, in one save; the prizes paid (none
    // when no award can be taken or there is no item stock).
    std::vector<RewardDetail> TakeAward();
    // The cap of the rotations now (0 once the day's awards are taken).
    std::int32_t RotationCap() const;
    // Fills the prize lists from the prize table.
    void SetPrizes(const SoundGamePrizes& table);

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void Update(float dt) override;
    void OnDestroy() override;

    // The game ends while the wheel is shown: it keeps the moment, as when hidden.
    static void SaveOnQuit();

    static void ResetStatics() { mInstance = nullptr; }

private:
    void Load();
    void Save(bool withQuitTime);
    std::int32_t mTurnsPerPrize = 10;
    std::vector<RewardDetail> mPrizes;
};

}  // namespace rs
