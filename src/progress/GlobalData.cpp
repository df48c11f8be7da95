/*
 * Holds the player's progress in static fields and moves it between memory and the settings store.
 * Start loads everything, then saves once and hooks scene changes; from then on, leaving a scene
 * other than "Start" and destroying the object write the level progress. Gems and daily claims do
 * not wait for those moments: AddGem and ClaimedReward write their keys and ask for a flush at
 * once. Load must run before progress is recorded, because it replaces the level lists with what
 * the store holds.
 */
#include "progress/GlobalData.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/clock/CheatResistantClock.h"
#include "platform/scene/World.h"
#include "platform/settings/Settings.h"
#include "progress/DateText.h"
#include "progress/GameConst.h"
#include "progress/GameDelegates.h"
#include "progress/ItemMgr.h"
#include "progress/LevelLockDataManager.h"
#include "progress/DailyLogin.h"
#include "progress/SaveBatch.h"
#include "progress/SaveFailureNotice.h"
#include "progress/SerialNumber.h"

namespace rs {
namespace {

constexpr std::int64_t kDayMillis = 86'400'000;

// Saturates instead of wrapping, so a 64-bit sum of 2147483650 comes back as 2147483647.
std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool ValidLevel(int levelId) { return levelId > 0 && levelId <= GlobalData::sMaxLevelCnt; }

}  // namespace

std::string GlobalData::StarCntKey(int level) { return std::string(kStarCntPrefix) + std::to_string(level); }
std::string GlobalData::LevelScoreKey(int level) { return std::string(kLevelScorePrefix) + std::to_string(level); }

std::int32_t GlobalData::StarCount() {
    std::int64_t sum = 0;
    for (int n = 1; n <= sMaxLevelCnt; ++n) sum += GetLevelStars(n);
    return Clamp32(sum);
}

std::int32_t GlobalData::TotalScore() {
    std::int64_t sum = 0;
    for (int n = 1; n <= sMaxLevelCnt; ++n) sum += GetLevelScore(n);
    return Clamp32(sum);
}

// Level ids start at 1, so level 1 sits at index 0. An id outside the level count or the list
// reads as 0.
std::int32_t GlobalData::GetLevelStars(int levelId) {
    if (!ValidLevel(levelId) || static_cast<std::size_t>(levelId) > sLevelStars.size()) return 0;
    return sLevelStars[static_cast<std::size_t>(levelId - 1)];
}

std::int32_t GlobalData::GetLevelScore(int levelId) {
    if (!ValidLevel(levelId) || static_cast<std::size_t>(levelId) > sLevelScore.size()) return 0;
    return sLevelScore[static_cast<std::size_t>(levelId - 1)];
}

// Changes memory only; the new best reaches the store with the next _Save.
void GlobalData::SetLevelStars(int levelId, std::int32_t stars) {
    if (!ValidLevel(levelId) || static_cast<std::size_t>(levelId) > sLevelStars.size()) return;
    auto& v = sLevelStars[static_cast<std::size_t>(levelId - 1)];
    v = std::max(v, stars);
}

void GlobalData::SetLevelScore(int levelId, std::int32_t score) {
    if (!ValidLevel(levelId) || static_cast<std::size_t>(levelId) > sLevelScore.size()) return;
    auto& v = sLevelScore[static_cast<std::size_t>(levelId - 1)];
    v = std::max(v, score);
}

// With 3 stars, 4 perfect, 2 great and 1 good the score is 300 + 60 + 20 + 5 = 385.
std::int32_t GlobalData::CalculateLevelScore(std::int32_t starCnt, std::int32_t perfectCnt, std::int32_t greatCnt,
                                             std::int32_t goodCnt) {
    // 32-bit arithmetic that wraps instead of overflowing.
    auto u = [](std::int32_t x) { return static_cast<std::uint32_t>(x); };
    std::uint32_t s = 100u * u(starCnt) + 15u * u(perfectCnt) + 10u * u(greatCnt) + 5u * u(goodCnt);
    return static_cast<std::int32_t>(s);
}

bool GlobalData::UpdateLevelScore(int levelId, std::int32_t starCnt, std::int32_t perfectCnt, std::int32_t greatCnt,
                                  std::int32_t goodCnt) {
    std::int32_t score = CalculateLevelScore(starCnt, perfectCnt, greatCnt, goodCnt);
    if (score <= GetLevelScore(levelId)) return false;
    SetLevelScore(levelId, score);
    // Reading the value back makes an unknown level answer false, since SetLevelScore ignores it
    // and GetLevelScore then gives 0.
    return GetLevelScore(levelId) == score;
}

// A negative bonus takes gems. The total is not held at zero here, so a spender checks the balance
// first, as SpendGemsFor does. Listeners are called last, with the total already stored.
void GlobalData::AddGem(std::int32_t bonus) {
    sGem = Clamp32(std::int64_t(sGem) + bonus);
    Settings::SetInt(kGem, sGem);
    // Gems are bought and spent with real effort; a crash must not undo a change.
    SaveBatch::FlushUnlessHeld();
    if (GameDelegates::HasOnGemChange()) GameDelegates::InvokeOnGemChange(sGem);
}

bool GlobalData::CanPay(const RewardDetail& reward) {
    switch (reward.type) {
    case GameEnums::Reward::GEM:
    case GameEnums::Reward::GEM_BIG: return true;
    case GameEnums::Reward::SPIN:
    case GameEnums::Reward::LASER: return ItemMgr::mInstance != nullptr;
    }
    return false;
}

bool GlobalData::AddReward(const RewardDetail& reward) {
    if (!CanPay(reward)) {
        Log::Error("GlobalData.AddReward: no item stock to pay " + std::to_string(reward.amount) + " items into");
        return false;
    }
    switch (reward.type) {
    case GameEnums::Reward::GEM:
    case GameEnums::Reward::GEM_BIG: AddGem(reward.amount); break;
    case GameEnums::Reward::SPIN: ItemMgr::mInstance->AddItem(GameConst::SPIN_GAME_ID, reward.amount); break;
    case GameEnums::Reward::LASER: ItemMgr::mInstance->AddItem(GameConst::LASER_GAME_ID, reward.amount); break;
    }
    return true;
}

// The conditions are tested before the first change, so a refusal leaves gems and items untouched.
// A balance equal to the price is accepted and leaves 0.
bool GlobalData::SpendGemsFor(std::int32_t price, const RewardDetail& reward) {
    if (price <= 0 || sGem < price || !CanPay(reward)) return false;
    // Spans both steps, so the flush requests inside AddGem and ItemMgr::AddItem do not put the
    // price on disk without the reward. Gem listeners still run between the steps, before the
    // reward is paid.
    SaveBatch batch;
    AddGem(-price);
    AddReward(reward);
    return true;
}

// Records a claim and moves the cycle on, but pays nothing and does not test sHasDailyLogin. A
// caller that needs the claimed day must read sDailyIndex before this call.
void GlobalData::ClaimedReward() {
    sLastDailyLoginMillis = CheatResistantClock::NowMillis();
    slastTimeDailyLogin = DateTime::FromUnixMillisLocal(sLastDailyLoginMillis);
    sHasDailyLogin = false;
    // The text and the instant describe the same moment and are written together; Load uses the
    // instant when it is positive and the text otherwise.
    Settings::SetString(kLastTimeLogin, DateText::Format(slastTimeDailyLogin));
    Settings::SetInt64(kLastTimeLoginUnix, sLastDailyLoginMillis);
    // The cycle has seven days; an index outside it (a damaged save) starts the cycle again.
    sDailyIndex = (sDailyIndex >= 6 || sDailyIndex < 0) ? 0 : sDailyIndex + 1;
    Settings::SetInt(kDailyIndex, sDailyIndex);
    SaveBatch::FlushUnlessHeld();
}

void GlobalData::Save() {
    if (mInstance) mInstance->_Save();
}

// The setters of these policy values write to the settings store without asking for a flush, so a
// value waits for a later one.
void GlobalData::SetLevelShowAds(std::int32_t level) {
    sLevelShowAds = level;
    Settings::SetInt("LevelShowAds", level);
}
void GlobalData::SetTypeShowAds(std::int32_t type) {
    sTypeShowAds = type;
    Settings::SetInt("TypeShowAds", type);
}
void GlobalData::SetTimeDelayAds(float time) {
    sTimeDelayAds = time;
    Settings::SetFloat("TimeDelayAds", time);
}
std::int32_t GlobalData::TypeBanner() { return sTypeBanner = Settings::GetInt("TypeBanner", 1); }
void GlobalData::SetTypeBanner(std::int32_t value) {
    sTypeBanner = value;
    Settings::SetInt("TypeBanner", value);
}
float GlobalData::TimeDelayFullBanner() { return sTimeDelayFullbanner = Settings::GetFloat("TimeDelayFullBanner", 0.8f); }
void GlobalData::SetTimeDelayFullBanner(float value) {
    sTimeDelayFullbanner = value;
    Settings::SetFloat("TimeDelayFullBanner", value);
}
std::int32_t GlobalData::TypeBuySpinLose() { return Settings::GetInt("TypeBuySpinLose", 1); }
void GlobalData::SetTypeBuySpinLose(std::int32_t value) { Settings::SetInt("TypeBuySpinLose", value); }

// Each threshold entry stands for one zone of 11 levels: 9 entries give 99 levels, the count used
// before loading.
std::int32_t GlobalData::LevelCountFromThresholds() {
    const auto& zones = LevelLockDataManager::starUnlock();
    return static_cast<std::int32_t>(zones.size()) * GameConst::NUMBER_LEVEL_ZONE;
}

// The level count comes first because the list sizes, the CurLevel range and the per-level loop
// depend on it.
void GlobalData::Load() {
    Log::Info("Load Data");
    if (std::int32_t count = LevelCountFromThresholds(); count > 0) {
        sMaxLevelCnt = count;
    } else {
        Log::Error("GlobalData: no zone star thresholds; keeping " + std::to_string(sMaxLevelCnt) + " levels");
    }
    sLevelStars.assign(static_cast<std::size_t>(sMaxLevelCnt), 0);
    sLevelScore.assign(static_cast<std::size_t>(sMaxLevelCnt), 0);

    sDailyIndex = Settings::GetInt(kDailyIndex, 0);
    if (sDailyIndex < 0 || sDailyIndex > 6) {
        Log::Warning("GlobalData: saved \"DailyIndex\" " + std::to_string(sDailyIndex) +
                     " is outside the seven-day cycle; starting the cycle again");
        sDailyIndex = 0;
    }
    std::int64_t nowMs = CheatResistantClock::NowMillis();
    DateTime now = DateTime::FromUnixMillisLocal(nowMs);
    // With no usable login record the last login defaults to 24 hours ago, so the day comparison
    // below normally finds a difference of 1 and a new player is due a reward.
    slastTimeDailyLogin = DateTime::FromUnixMillisLocal(nowMs - kDayMillis);
    sLastDailyLoginMillis = nowMs - kDayMillis;
    std::string last = Settings::GetString(kLastTimeLogin, "");
    std::optional<std::int64_t> lastInstant;
    if (Settings::HasKey(kLastTimeLoginUnix)) lastInstant = Settings::GetInt64(kLastTimeLoginUnix, 0);
    if (lastInstant && *lastInstant > 0) {
        sLastDailyLoginMillis = *lastInstant;
        slastTimeDailyLogin = DateTime::FromUnixMillisLocal(*lastInstant);
        sHasDailyLogin = DailyLogin::IsDue(nowMs, *lastInstant);
    } else {
        // Saves from before the instant was kept: the local text alone.
        if (!last.empty()) {
            if (auto parsed = DateText::Parse(last)) {
                slastTimeDailyLogin = *parsed;
            } else {
                Log::Warning("GlobalData: saved \"LastTimeLogin\" is not a date (\"" + last +
                             "\"); a daily reward is due");
                slastTimeDailyLogin = DateTime::Min();
            }
        }
        // Compares calendar days, not elapsed hours: a claim at 23:50 is followed by a new reward
        // at 00:10. A saved date in the future gives a negative difference and no reward.
        sHasDailyLogin = now.DayNumber() - slastTimeDailyLogin.DayNumber() >= 1;
    }
    Log::Info("Today:" + now.ToString() + " Last login:" + slastTimeDailyLogin.ToString());
    if (sHasDailyLogin) Log::Info("Has Login Reward");

    std::int32_t cur = Settings::GetInt(kCurLevel, 1);
    // The level pages index their buttons by it: a saved level outside the game's levels (a
    // damaged or hand-edited save) would point before the first button or past the last.
    if (cur < 1 || cur > sMaxLevelCnt) {
        // A saved 250 with 99 levels becomes 99, and a saved -3 becomes 1. The inner max keeps the
        // upper bound from falling below the lower one, which std::clamp requires.
        const std::int32_t fixed = std::clamp<std::int32_t>(cur, 1, std::max<std::int32_t>(sMaxLevelCnt, 1));
        Log::Warning("GlobalData: saved \"CurLevel\" " + std::to_string(cur) + " is outside 1.." + std::to_string(sMaxLevelCnt) +
                     "; using " + std::to_string(fixed));
        cur = fixed;
    }
    // The range check has to precede this narrowing to 16 bits, where 65537 would turn into 1.
    sCurLevel = static_cast<std::uint16_t>(cur);
    sCurPassedLevel = Settings::GetInt(kCurPassedLevel, 0);

    for (int n = 1; n <= sMaxLevelCnt; ++n) {
        // A level with 3 stars and no score is given 300 points, held in memory until _Save writes
        // them.
        std::int32_t stars = Settings::GetInt(StarCntKey(n), 0);
        std::int32_t score = Settings::GetInt(LevelScoreKey(n), 0);
        // Progress saved before scores existed gets one.
        if (stars > 0 && score == 0) score = Clamp32(std::int64_t(stars) * 100);
        sLevelStars[static_cast<std::size_t>(n - 1)] = stars;
        sLevelScore[static_cast<std::size_t>(n - 1)] = score;
    }

    // A new code is generated on each load but serves just as the default for a missing key; once
    // _Save has stored one, later loads keep it.
    std::string fresh = SerialNumber::Generate();
    sSerialNumber = Settings::GetString(kSerialNumber, fresh);

    sGem = Settings::GetInt(kGem, 0);
    sLevelShowAds = Settings::GetInt("LevelShowAds", 3);
    sTimeDelayAds = Settings::GetFloat("TimeDelayAds", 60.0f);
    sTypeShowAds = Settings::GetInt("TypeShowAds", 1);
    sTypeBanner = Settings::GetInt("TypeBanner", 1);
    sTimeDelayFullbanner = Settings::GetFloat("TimeDelayFullBanner", 0.8f);
    sIsLoaded = true;
}

// Leaves out gems, the daily cycle and the advertising values, since their own methods write them
// when they change.
void GlobalData::_Save() {
    Settings::SetInt(kCurLevel, sCurLevel);
    Settings::SetInt(kCurPassedLevel, sCurPassedLevel);
    for (int n = 1; n <= sMaxLevelCnt; ++n) {
        Settings::SetInt(StarCntKey(n), GetLevelStars(n));
        Settings::SetInt(LevelScoreKey(n), GetLevelScore(n));
    }
    Settings::SetString(kSerialNumber, sSerialNumber);
    // A failed flush is told to the player (SaveFailureNotice); the changes stay pending and
    // the next save point tries them again.
    if (Settings::IsOpen() && !Settings::Flush()) return;
    Log::Info("Game Data saved");
}

void GlobalData::OnCreate() { mInstance = this; }

void GlobalData::Start() {
    SaveFailureNotice::Install();
    Load();
    // The destructor runs when Start is left, by a normal return or by an exception from LoadData,
    // so the hook and the first save take place either way.
    struct AfterData {
        ~AfterData() {
            sLastScene = World::CurrentScene();
            World::SetSceneChangedHook(&GlobalData::OnSceneChanged);
            Save();
        }
    } after;
    // A failed static-data load travels on to the loading scene, after the hook and the save.
    if (StaticDataMgr::mInstance) {
        StaticDataMgr::mInstance->LoadData();
    } else {
        StaticDataMgr::Instance().LoadData();
    }
}

// The exchange yields the scene being left, which decides about the save, and records the new one
// for the next call.
void GlobalData::OnSceneChanged(const std::string& sceneName) {
    std::string left = std::exchange(sLastScene, sceneName);
    if (left != "Start") Save();
    ItemMgr::OnSceneLoaded(sceneName);
}

void GlobalData::OnDestroy() {
    // The world is going: a failure of this last save is logged, and the program's end says it.
    if (mInstance == this) SaveFailureNotice::Uninstall();
    // The loaded flag keeps an object destroyed before Load from writing default progress over the
    // saved one. The instance test makes a second object leave the store alone.
    if (sIsLoaded && mInstance == this) _Save();
    if (mInstance == this) {
        mInstance = nullptr;
        World::SetSceneChangedHook(nullptr);
    }
}

// The values repeat the initializers in the class and, for the advertising fields, the defaults in
// Load; a changed default has to be changed in each place.
void GlobalData::ResetStatics() {
    mInstance = nullptr;
    sCurLevel = 1;
    sCurPassedLevel = 0;
    sMaxLevelCnt = 99;
    sLevelStars.assign(99, 0);
    sLevelScore.assign(99, 0);
    sGem = 0;
    sDailyIndex = 0;
    slastTimeDailyLogin = DateTime{};
    sLastDailyLoginMillis = 0;
    sHasDailyLogin = false;
    sSerialNumber.clear();
    sLevelShowAds = 3;
    sTypeShowAds = 1;
    sTimeDelayAds = 60.0f;
    sTypeBanner = 1;
    sTimeDelayFullbanner = 0.8f;
    sIsLoaded = false;
    sLastScene.clear();
    World::SetSceneChangedHook(nullptr);
}

}  // namespace rs
