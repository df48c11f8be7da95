/*
 * Checks how the player's progress is loaded, changed and saved, and then the serial number and
 * the date text that are part of the saved data. The progress sits in static members of
 * GlobalData, filled by Load from Settings and written back by Save, while gems, claimed rewards
 * and added items reach Settings without a call to Save. A test that needs a saved state writes
 * the keys first and calls Load afterwards. The clock, the tables and the level thresholds come
 * from the shared fixture; the SerialNumber and DateText tests need none of these.
 */
#include "platform/Log.h"
#include "platform/scene/World.h"
#include "platform/settings/Settings.h"
#include "progress/DateText.h"
#include "progress/GameDelegates.h"
#include "progress/GlobalData.h"
#include "progress/ItemMgr.h"
#include "progress/SerialNumber.h"
#include "support/ScratchDir.h"
#include "progress/ProgressFixture.h"

namespace rs::test {
namespace {

class GlobalDataTest : public ProgressTest {
protected:
    // Adds the component but does not load it, so a test can still write Settings keys before it
    // calls Load.
    GlobalData& Make() { return World::Create("GlobalObjs").Add<GlobalData>(); }
};

TEST_F(GlobalDataTest, FirstStart) {
    GlobalData& gd = Make();
    gd.Load();
    EXPECT_TRUE(GlobalData::sIsLoaded);
    EXPECT_EQ(GlobalData::sMaxLevelCnt, 110);
    EXPECT_EQ(GlobalData::sCurLevel, 1);
    EXPECT_EQ(GlobalData::sCurPassedLevel, 0);
    EXPECT_EQ(GlobalData::StarCount(), 0);
    EXPECT_EQ(GlobalData::sGem, 0);
    EXPECT_TRUE(GlobalData::sHasDailyLogin);  // the last login defaults to yesterday
    // The fixture's clock stands at 15:04:05 on 7 March 2026, and the default is that moment less
    // one day, which makes a reward due on the first start.
    EXPECT_EQ(GlobalData::slastTimeDailyLogin, (DateTime{2026, 3, 6, 15, 4, 5}));
    EXPECT_EQ(GlobalData::sLevelShowAds, 3);
    EXPECT_FLOAT_EQ(GlobalData::sTimeDelayAds, 60.0f);
    EXPECT_FLOAT_EQ(GlobalData::sTimeDelayFullbanner, 0.8f);
    // Load writes no serial number to Settings. The key is there only after Save below, with the
    // same text as the static.
    EXPECT_FALSE(Settings::HasKey("SerialNumber"));

    GlobalData::Save();
    std::string sn = Settings::GetString("SerialNumber");
    EXPECT_EQ(sn, GlobalData::sSerialNumber);
    EXPECT_TRUE(SerialNumber::Check(sn));
    EXPECT_EQ(Settings::GetInt("CurLevel", -1), 1);
    // Levels count from 1 to sMaxLevelCnt, so the keys end at 110, and neither 0 nor 111 gets one.
    EXPECT_TRUE(Settings::HasKey("StarCnt_110"));
    EXPECT_TRUE(Settings::HasKey("LevelScore_110"));
    EXPECT_FALSE(Settings::HasKey("StarCnt_111"));
    EXPECT_FALSE(Settings::HasKey("StarCnt_0"));
}

TEST_F(GlobalDataTest, LoadsSavedProgressAndGivesOldSavesAScore) {
    Settings::SetInt("CurLevel", 23);
    Settings::SetInt("CurPassedLevel", 22);
    Settings::SetInt("StarCnt_5", 2);  // saved before scores existed
    Settings::SetInt("StarCnt_6", 3);
    Settings::SetInt("LevelScore_6", 350);
    Settings::SetInt("StarCnt_110", 1);
    Settings::SetInt("StarCnt_111", 3);  // beyond the zones: not read
    // SerialNumber::Check refuses this code, so the test also shows that Load does not replace a
    // saved code that fails the check.
    Settings::SetString("SerialNumber", "000000");
    Settings::SetInt("Gem", 17);
    Make().Load();
    EXPECT_EQ(GlobalData::sCurLevel, 23);
    EXPECT_EQ(GlobalData::sCurPassedLevel, 22);
    // Level 5 has stars but no score key, so its score is made from the stars: 2 * 100 = 200.
    // Level 6 keeps its saved 350, which is more than its 3 stars alone would give.
    EXPECT_EQ(GlobalData::GetLevelScore(5), 200);
    EXPECT_EQ(GlobalData::GetLevelScore(6), 350);
    EXPECT_EQ(GlobalData::GetLevelStars(110), 1);
    EXPECT_EQ(GlobalData::GetLevelStars(111), 0);
    // 2 + 3 + 1 stars from levels 5, 6 and 110; the 3 stars saved for level 111 are left out.
    EXPECT_EQ(GlobalData::StarCount(), 6);
    EXPECT_EQ(GlobalData::TotalScore(), 200 + 350 + 100);
    EXPECT_EQ(GlobalData::sSerialNumber, "000000");  // a saved code is kept
    EXPECT_EQ(GlobalData::sGem, 17);
}

TEST_F(GlobalDataTest, BestsAreNeverLowered) {
    Make().Load();
    GlobalData::SetLevelStars(5, 3);
    GlobalData::SetLevelStars(5, 1);
    EXPECT_EQ(GlobalData::GetLevelStars(5), 3);

    // 3 stars and 1 perfect make 3 * 100 + 15 = 315. The later try with 2 stars makes only 200 and
    // must leave the best alone.
    EXPECT_TRUE(GlobalData::UpdateLevelScore(5, 3, 1, 0, 0));  // 315
    EXPECT_EQ(GlobalData::GetLevelScore(5), 315);
    EXPECT_FALSE(GlobalData::UpdateLevelScore(5, 3, 1, 0, 0));  // equal is not a new best
    EXPECT_FALSE(GlobalData::UpdateLevelScore(5, 2, 0, 0, 0));
    EXPECT_EQ(GlobalData::GetLevelScore(5), 315);

    // Both sides of the valid range 1 to 110: setters ignore such a level, getters answer 0 and an
    // update reports no new best.
    for (int bad : {0, -1, 111}) {
        GlobalData::SetLevelStars(bad, 3);
        GlobalData::SetLevelScore(bad, 999);
        EXPECT_EQ(GlobalData::GetLevelStars(bad), 0);
        EXPECT_EQ(GlobalData::GetLevelScore(bad), 0);
        EXPECT_FALSE(GlobalData::UpdateLevelScore(bad, 3, 3, 3, 3));
    }
}

// A star is worth 100, a perfect 15, a great 10 and a good 5. The last row gives 2 * 100 + 10 * 15
// + 5 = 355.
TEST_F(GlobalDataTest, ScoreFormula) {
    struct Case {
        int stars, perfect, great, good, score;
    } cases[] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 100}, {3, 2, 1, 4, 300 + 30 + 10 + 20}, {2, 10, 0, 1, 355}};
    for (const Case& c : cases)
        EXPECT_EQ(GlobalData::CalculateLevelScore(c.stars, c.perfect, c.great, c.good), c.score);
}

TEST_F(GlobalDataTest, GemsAreWrittenAtOnceAndListenersHearTheBalance) {
    ScratchDir dir;
    // Settings need a real file here, because the end of the test drops the statics and reads the
    // balance back from disk.
    ASSERT_TRUE(Settings::Open(dir / "progress.db"));
    Make().Load();
    // Added before the listener is registered, so the list holds just the balance after the next
    // change, 15 - 20 = -5.
    GlobalData::AddGem(15);
    std::vector<int> heard;
    int id = GameDelegates::AddOnGemChange([&](int g) { heard.push_back(g); });
    GlobalData::AddGem(-20);  // callers check the balance; no lower bound here
    EXPECT_EQ(GlobalData::sGem, -5);
    EXPECT_EQ(heard, std::vector<int>{-5});
    GameDelegates::RemoveOnGemChange(id);
    GlobalData::AddGem(1);
    EXPECT_EQ(heard.size(), 1u);

    Settings::ResetStatics();  // the process dies without saving
    ASSERT_TRUE(Settings::Open(dir / "progress.db"));
    // -5 + 1 = -4. Save was not called, so AddGem itself must have stored the balance.
    EXPECT_EQ(Settings::GetInt("Gem"), -4);
}

TEST_F(GlobalDataTest, ClaimedRewardAdvancesTheCycleAndWritesTheDate) {
    // 6 is the last place in the cycle: the first claim wraps it to 0 and the second moves it to
    // 1.
    Settings::SetInt("DailyIndex", 6);
    Make().Load();
    ASSERT_TRUE(GlobalData::sHasDailyLogin);
    GlobalData::ClaimedReward();
    EXPECT_FALSE(GlobalData::sHasDailyLogin);
    EXPECT_EQ(GlobalData::sDailyIndex, 0);
    EXPECT_EQ(Settings::GetInt("DailyIndex", -1), 0);
    // The clock reads 15:04:05, but the text uses the twelve-hour dial with no mark for the half
    // of the day.
    EXPECT_EQ(Settings::GetString("LastTimeLogin"), "07/03/2026 - 03:04:05");
    // The claim does not look at sHasDailyLogin: a second call on the same day still moves the
    // index on.
    GlobalData::ClaimedReward();
    EXPECT_EQ(GlobalData::sDailyIndex, 1);

    // Later the same day: nothing due. The next calendar day: due.
    time->mono += 8 * 3600 * 1000;  // 23:04
    // The due flag is worked out in Load from the saved date and the clock, so Load must run again
    // after the clock, counted in milliseconds, has moved.
    GlobalData::mInstance->Load();
    EXPECT_FALSE(GlobalData::sHasDailyLogin);
    time->mono += 1 * 3600 * 1000;  // 00:04 next day
    // Only nine hours have passed since the claim. What counts is the change of calendar day, not
    // a full 24 hours.
    GlobalData::mInstance->Load();
    EXPECT_TRUE(GlobalData::sHasDailyLogin);
}

TEST_F(GlobalDataTest, LastLoginTextCases) {
    // The last two rows look like dates but are refused: one lacks the leading zeros, the other
    // names a day that February does not have.
    struct Case {
        const char* saved;
        bool due;
        bool warned;
    } cases[] = {
        {"07/03/2026 - 01:00:00", false, false},  // today
        {"06/03/2026 - 11:59:59", true, false},   // yesterday
        {"10/10/2030 - 01:00:00", false, false},  // after today (device clock set back): nothing due
        {"garbage", true, true},
        {"7/3/2026 - 01:00:00", true, true},
        {"31/02/2026 - 01:00:00", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        Settings::SetString("LastTimeLogin", c.saved);
        // Made anew for each row, so a warning from an earlier row cannot satisfy a later one.
        LogCapture log;
        GlobalData gd;
        gd.Load();
        EXPECT_EQ(GlobalData::sHasDailyLogin, c.due);
        EXPECT_EQ(log.Contains("\"LastTimeLogin\"", LogLevel::Warning), c.warned);
        if (c.warned) {
            // Text that cannot be read counts as the earliest date, which is why a reward is due
            // in these rows.
            EXPECT_EQ(GlobalData::slastTimeDailyLogin, DateTime::Min());
        }
    }
}

TEST_F(GlobalDataTest, ADailyIndexOutsideTheCycleStartsItAgain) {
    Settings::SetInt("DailyIndex", 42);
    LogCapture log;
    GlobalData gd;
    gd.Load();
    EXPECT_EQ(GlobalData::sDailyIndex, 0);
    EXPECT_TRUE(log.Contains("\"DailyIndex\"", LogLevel::Warning));
}

TEST_F(GlobalDataTest, SaveNeedsTheObject) {
    // Save without an object writes nothing, so default statics cannot overwrite saved progress
    // before it has been loaded.
    GlobalData::Save();
    EXPECT_FALSE(Settings::HasKey("CurLevel"));
    GlobalData& gd = Make();
    gd.Load();
    GlobalData::sCurLevel = 9;
    GlobalData::Save();
    EXPECT_EQ(Settings::GetInt("CurLevel"), 9);
}

// The getters answer before any object exists. The setters are called then too, and their values
// must survive the Load that fills the statics.
TEST_F(GlobalDataTest, AdvertisingValuesHaveTheirDefaultsAndSetters) {
    EXPECT_EQ(GlobalData::TypeBanner(), 1);
    EXPECT_FLOAT_EQ(GlobalData::TimeDelayFullBanner(), 0.8f);
    EXPECT_EQ(GlobalData::TypeBuySpinLose(), 1);
    GlobalData::SetTypeBanner(2);
    GlobalData::SetTimeDelayFullBanner(1.5f);
    GlobalData::SetTypeBuySpinLose(0);
    GlobalData::SetLevelShowAds(5);
    GlobalData::SetTypeShowAds(2);
    GlobalData::SetTimeDelayAds(30);
    GlobalData gd;
    gd.Load();
    EXPECT_EQ(GlobalData::sTypeBanner, 2);
    EXPECT_FLOAT_EQ(GlobalData::sTimeDelayFullbanner, 1.5f);
    EXPECT_EQ(GlobalData::TypeBuySpinLose(), 0);
    EXPECT_EQ(GlobalData::sLevelShowAds, 5);
    EXPECT_EQ(GlobalData::sTypeShowAds, 2);
    EXPECT_FLOAT_EQ(GlobalData::sTimeDelayAds, 30.0f);
}

TEST_F(GlobalDataTest, AddRewardPaysGemsAndItems) {
    BindTables();
    Make().Load();
    ItemMgr& items = World::Create("Items").Add<ItemMgr>();
    items.LoadItemData();  // 1 spin, 1 laser
    GlobalData::AddReward({GameEnums::Reward::GEM, 5});
    GlobalData::AddReward({GameEnums::Reward::GEM_BIG, 50});
    GlobalData::AddReward({GameEnums::Reward::SPIN, 2});
    GlobalData::AddReward({GameEnums::Reward::LASER, 3});
    // A value outside the enum pays nothing; the 100 shows up neither in the gems nor in the item
    // counts.
    GlobalData::AddReward({static_cast<GameEnums::Reward>(9), 100});
    EXPECT_EQ(GlobalData::sGem, 55);
    EXPECT_EQ(items.GetItemCnt(1), 3);
    EXPECT_EQ(items.GetItemCnt(2), 4);
    // Counts are 1 + 2 spins and 1 + 3 laser items, stored by the reward itself without a Save.
    EXPECT_EQ(Settings::GetString("ItemData"), "1,3|2,4");
}

TEST_F(GlobalDataTest, TooFewThresholdsKeepTheDefaultLevelCount) {
    // With no thresholds the level count cannot be worked out, so it stays at 99 instead of the
    // 110 the fixture's thresholds give.
    LevelLockDataManager::SetStarUnlock({});
    LogCapture log;
    GlobalData gd;
    gd.Load();
    EXPECT_EQ(GlobalData::sMaxLevelCnt, 99);
    EXPECT_TRUE(log.Contains("thresholds", LogLevel::Error));
}

TEST(SerialNumber, GeneratedCodesPassTheCheck) {
    // The codes differ from call to call, so many are drawn to cover the range.
    for (int i = 0; i < 2000; ++i) {
        std::string sn = SerialNumber::Generate();
        ASSERT_EQ(sn.size(), 6u);
        // The two numbers are interleaved digit by digit: "123456" holds a = 135 and b = 246.
        int a = (sn[0] - '0') * 100 + (sn[2] - '0') * 10 + (sn[4] - '0');
        int b = (sn[1] - '0') * 100 + (sn[3] - '0') * 10 + (sn[5] - '0');
        ASSERT_GE(a, 4 * SerialNumber::kFactorA);
        ASSERT_GE(b, 2 * SerialNumber::kFactorB);
        ASSERT_TRUE(SerialNumber::Check(sn)) << sn;
    }
}

TEST(SerialNumber, CheckCases) {
    // A is read from places 1, 3, 5 and B from places 2, 4, 6.
    auto make = [](int a, int b) {
        char s[32];  // room for any int the compiler can imagine; the codes are six digits
        // The reverse of the reading above: a = 135 and b = 246 give "123456".
        std::snprintf(s, sizeof s, "%d%d%d%d%d%d", a / 100, b / 100, a / 10 % 10, b / 10 % 10, a % 10, b % 10);
        return std::string(s);
    };
    const int fa = SerialNumber::kFactorA, fb = SerialNumber::kFactorB;
    // A valid code needs both numbers to be multiples of their factors, A from 4 times and B from
    // 2 times upwards. The rows test one off a multiple, just below and at the lower limits, and
    // the largest multiples with three digits.
    struct Case {
        std::string sn;
        bool ok;
    } cases[] = {
        {make(fa * 10, fb * 5), true}, {make(fa * 10 + 1, fb * 5), false}, {make(fa * 10, fb * 5 + 1), false},
        {"", false}, {"12345", false}, {"1234567", false}, {"12a456", false}, {" 12345", false},
        // Only the generator's range passes: "000000" is no universal code.
        {"000000", false}, {make(fa * 3, fb * 5), false}, {make(fa * 4, fb * 5), true}, {make(fa * 10, fb), false},
        {make(fa * 10, fb * 2), true}, {make(fa * (999 / fa), fb * (999 / fb)), true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(SerialNumber::Check(c.sn), c.ok) << c.sn;
        EXPECT_TRUE(log.Contains("SerialNumber.Check:" + c.sn + " " + (c.ok ? "True" : "False"), LogLevel::Info));
    }
}

TEST(DateText, FormatUsesTheTwelveHourDial) {
    struct Case {
        DateTime t;
        const char* text;
    } cases[] = {
        {{2026, 3, 7, 15, 4, 5}, "07/03/2026 - 03:04:05"},
        {{2026, 12, 31, 0, 0, 0}, "31/12/2026 - 12:00:00"},
        {{2026, 1, 1, 12, 30, 59}, "01/01/2026 - 12:30:59"},
        {{1, 1, 1, 0, 0, 0}, "01/01/0001 - 12:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateText::Format(c.t), c.text);
        auto back = DateText::Parse(c.text);
        ASSERT_TRUE(back);
        // Format drops the half of the day, so 15:04:05 and 03:04:05 give the same text and the
        // hour cannot be brought back. Midnight and noon both show as 12.
        EXPECT_EQ(back->DayNumber(), c.t.DayNumber());  // only the date is ever used
    }
}

TEST(DateText, ParseRejectsAnythingElse) {
    // The layout must match character by character. Several rows have the right length and still
    // fail: a sign in place of a digit, a space moved to the end, an hour of 00 or 13 that the
    // dial does not have, or 29 February in a year that is not a leap year.
    for (const char* bad : {"", "07/03/2026", "07/03/2026 - 03:04:05 ", "07-03-2026 - 03:04:05", "07/03/2026 - 13:04:05",
                            "07/03/2026 - 00:04:05", "07/13/2026 - 03:04:05", "29/02/2025 - 03:04:05",
                            "07/03/2026 - 03:60:05", "+7/03/2026 - 03:04:05", "07/03/2026 -03:04:05 ",
                            "07/03/0000 - 03:04:05"}) {
        EXPECT_FALSE(DateText::Parse(bad)) << bad;
    }
    EXPECT_TRUE(DateText::Parse("29/02/2024 - 11:59:59"));
}

}  // namespace
}  // namespace rs::test
