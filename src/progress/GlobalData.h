#pragma once
// The player's progress for the whole run: levels chosen and passed, best stars and scores,
// gems, the daily-login cycle and the advertising policy values. The data is process-wide; the
// single GlobalData object of the first scene loads it, and saves it at fixed moments.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/DateTime.h"
#include "platform/scene/Component.h"
#include "progress/RewardDetail.h"

namespace rs {

class GlobalData : public Component {
public:
    static inline GlobalData* mInstance = nullptr;

    static inline std::uint16_t sCurLevel = 1;
    static inline std::int32_t sCurPassedLevel = 0;
    static inline std::int32_t sMaxLevelCnt = 99;
    static inline std::vector<std::int32_t> sLevelStars = std::vector<std::int32_t>(99, 0);
    static inline std::vector<std::int32_t> sLevelScore = std::vector<std::int32_t>(99, 0);
    static inline std::int32_t sGem = 0;
    static inline std::int32_t sDailyIndex = 0;
    static inline DateTime slastTimeDailyLogin{};
    static inline bool sHasDailyLogin = false;
    static inline std::string sSerialNumber;
    static inline std::int32_t sLevelShowAds = 3;
    static inline std::int32_t sTypeShowAds = 1;
    static inline float sTimeDelayAds = 60.0f;
    static inline std::int32_t sTypeBanner = 1;
    static inline float sTimeDelayFullbanner = 0.8f;
    static inline bool sIsLoaded = false;

    // Keys of the settings store.
    static constexpr std::string_view kCurLevel = "CurLevel";
    static constexpr std::string_view kCurPassedLevel = "CurPassedLevel";
    static constexpr std::string_view kStarCntPrefix = "StarCnt_";
    static constexpr std::string_view kLevelScorePrefix = "LevelScore_";
    static constexpr std::string_view kSerialNumber = "SerialNumber";
    static constexpr std::string_view kGem = "Gem";
    static constexpr std::string_view kDailyIndex = "DailyIndex";
    static constexpr std::string_view kLastTimeLogin = "LastTimeLogin";
    // The instant of the last claim (Unix ms), beside its local text: the day of a claim is
    // judged in the zone the device has now.
    static constexpr std::string_view kLastTimeLoginUnix = "LastTimeLoginUnix";
    static inline std::int64_t sLastDailyLoginMillis = 0;
    static std::string StarCntKey(int level);
    static std::string LevelScoreKey(int level);

    static std::int32_t StarCount();
    static std::int32_t TotalScore();
    static std::int32_t GetLevelStars(int levelId);
    static std::int32_t GetLevelScore(int levelId);
    // Keep the larger of the stored best and the argument; levels outside 1..sMaxLevelCnt are ignored.
    static void SetLevelStars(int levelId, std::int32_t stars);
    static void SetLevelScore(int levelId, std::int32_t score);
    static std::int32_t CalculateLevelScore(std::int32_t starCnt, std::int32_t perfectCnt, std::int32_t greatCnt,
                                            std::int32_t goodCnt);
    // True (and stored) when the level's score beats its best.
    static bool UpdateLevelScore(int levelId, std::int32_t starCnt, std::int32_t perfectCnt, std::int32_t greatCnt,
                                 std::int32_t goodCnt);
    static void AddGem(std::int32_t bonus);
    // Pays one reward; false (nothing paid) when it cannot be paid now (see CanPay).
    static bool AddReward(const RewardDetail& reward);
    // Items are paid into the item stock, which must exist; gems can always be paid.
    static bool CanPay(const RewardDetail& reward);
    // Takes `price` gems and pays `reward` in one save, or does neither (false): too few gems,
    // a price of 0 or less, or a reward that cannot be paid now.
    static bool SpendGemsFor(std::int32_t price, const RewardDetail& reward);
    static void ClaimedReward();
    static void Save();

    static void SetLevelShowAds(std::int32_t level);
    static void SetTypeShowAds(std::int32_t type);
    static void SetTimeDelayAds(float time);
    static std::int32_t TypeBanner();
    static void SetTypeBanner(std::int32_t value);
    static float TimeDelayFullBanner();
    static void SetTimeDelayFullBanner(float value);
    static std::int32_t TypeBuySpinLose();
    static void SetTypeBuySpinLose(std::int32_t value);

    // Reads everything from the settings store (defaults for missing keys).
    void Load();
    // Writes the level progress and the invite code, and flushes the store.
    void _Save();

    // The number of levels the zone thresholds give (sMaxLevelCnt at load); none when the
    // thresholds are missing.
    static std::int32_t LevelCountFromThresholds();

    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

    // Every static back to its value before loading.
    static void ResetStatics();

private:
    static void OnSceneChanged(const std::string& sceneName);
    static inline std::string sLastScene;
};

}  // namespace rs
