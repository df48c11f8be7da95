// The daily login cycle (due check, marks, claims) and the award dialog's streak.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/clock/DateTime.h"
#include "platform/scene/World.h"
#include "platform/settings/Settings.h"
#include "progress/AwardStreak.h"
#include "progress/DailyLogin.h"
#include "progress/GlobalData.h"
#include "progress/ItemMgr.h"
#include "progress/RewardTable.h"
#include "progress/TimeMgr.h"
#include "support/ScratchDir.h"
#include "progress/ProgressFixture.h"

namespace rs::test {
namespace {

using R = GameEnums::Reward;
constexpr std::int64_t kHour = 3600 * 1000;

std::vector<DailyLoginDay> SevenDays() {
    std::vector<DailyLoginDay> days;
    for (int i = 0; i < 7; ++i) days.push_back({"Day " + std::to_string(i + 1), {{R::GEM, 10 * (i + 1)}}});
    days[1].rewards = {{R::SPIN, 2}, {R::LASER, 1}};
    days[6].rewards = {{R::GEM_BIG, 100}, {R::GEM, 5}};
    return days;
}

class DailyRewardsTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        DailyLogin::SetDays(SevenDays());
        // A store file of its own for every set-up, so that saves are really written.
        ASSERT_TRUE(Settings::Open(dir / ("progress" + std::to_string(++stores) + ".db")));
        items = &World::Create("Items").Add<ItemMgr>();
        items->LoadItemData();
        data = &World::Create("GlobalObjs").Add<GlobalData>();
    }
    void Load() { data->Load(); }
    void Advance(std::int64_t ms) { time->mono += ms; }
    int Spins() const { return items->GetItemCnt(ItemMgr::SpinItemID); }
    int Lasers() const { return items->GetItemCnt(ItemMgr::LaserItemID); }

    ScratchDir dir;
    int stores = 0;
    ItemMgr* items = nullptr;
    GlobalData* data = nullptr;
};

TEST_F(DailyRewardsTest, DueCheckAndClaimTable) {
    struct Case {
        const char* name;
        int savedIndex;
        std::int64_t hoursSinceClaim;  // < 0: never claimed
        bool due;
        int gemsPaid, spinsPaid, lasersPaid, indexAfter;
    };
    const Case cases[] = {
        {"fresh install", 0, -1, true, 10, 0, 0, 1},
        {"day 7 wraps", 6, 30, true, 105, 0, 0, 0},  // GEM_BIG pays like GEM
        {"three missed days", 3, 24 * 4, true, 40, 0, 0, 4},
        {"day 2 pays both items", 1, 24, true, 0, 2, 1, 2},
        {"after a claim today", 2, 1, false, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        SetUp();
        Settings::SetInt("DailyIndex", c.savedIndex);
        if (c.hoursSinceClaim >= 0) {
            Settings::SetInt64("LastTimeLoginUnix", time->wall - c.hoursSinceClaim * kHour);
        }
        ASSERT_TRUE(Settings::Flush());
        Load();
        EXPECT_EQ(GlobalData::sHasDailyLogin, c.due);
        const int gems = GlobalData::sGem, spins = Spins(), lasers = Lasers();
        EXPECT_EQ(DailyLogin::ClaimToday(), c.due);
        EXPECT_FALSE(DailyLogin::ClaimToday());  // a second tap pays nothing
        EXPECT_EQ(GlobalData::sGem - gems, c.gemsPaid);
        EXPECT_EQ(Spins() - spins, c.spinsPaid);
        EXPECT_EQ(Lasers() - lasers, c.lasersPaid);
        EXPECT_EQ(GlobalData::sDailyIndex, c.indexAfter);
        EXPECT_EQ(Settings::GetInt("Gem", 0), GlobalData::sGem);
        EXPECT_EQ(Settings::GetInt("DailyIndex", -1), c.indexAfter);
        if (c.due) {
            EXPECT_FALSE(Settings::HasUnflushedChanges());  // the claim is saved whole
        }
    }
}

TEST_F(DailyRewardsTest, MarksOfTheDayButtons) {
    struct Case {
        int index;
        bool due;
        const char* highlight;  // per button, '1' shown
        const char* claimed;
        const char* nextDay;  // '-' left as it was
    };
    const Case cases[] = {
        {0, true, "1000000", "0000000", "-------"},
        {3, true, "0001000", "1110000", "-------"},
        {3, false, "0010000", "1110000", "0001000"},  // day 3 just claimed, day 4 next
        {0, false, "0000001", "0000000", "1000000"},  // after the seventh day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (c.due ? " due" : " taken"));
        for (int b = 0; b < 7; ++b) {
            DayMarks m = DailyLogin::Marks(c.index, b, c.due);
            EXPECT_EQ(m.highlight, c.highlight[b] == '1') << b;
            EXPECT_EQ(m.claimed, c.claimed[b] == '1') << b;
            if (c.nextDay[b] == '-') EXPECT_FALSE(m.nextDay.has_value()) << b;
            else EXPECT_EQ(m.nextDay, std::optional<bool>(c.nextDay[b] == '1')) << b;
        }
    }
}

// Local zones for the calendar cases: fixed offsets, and one with a daylight-saving switch.
DateTime::ZoneOffset Fixed(std::int64_t hours) {
    return [hours](std::int64_t) { return hours * 3600; };
}

TEST_F(DailyRewardsTest, CalendarDays) {
    const std::int64_t lateEvening = UtcMillis(2026, 3, 7, 23, 59, 0);
    const std::int64_t switchAt = UtcMillis(2026, 3, 8, 1, 0, 0) / 1000;  // clocks go forward an hour
    const auto dst = [switchAt](std::int64_t s) -> std::int64_t { return s < switchAt ? 0 : 3600; };
    struct Case {
        const char* name;
        DateTime::ZoneOffset zoneAtClaim, zoneLater;
        std::int64_t claim, later;
        bool due;
    };
    const Case cases[] = {
        {"23:59 then 00:01", Fixed(0), Fixed(0), lateEvening, lateEvening + 2 * 60 * 1000, true},
        {"23:59 then 23:58 next day", Fixed(0), Fixed(0), lateEvening, lateEvening + 24 * kHour - 60 * 1000, true},
        {"00:01 then 23:59 same day", Fixed(0), Fixed(0), UtcMillis(2026, 3, 7, 0, 1), lateEvening, false},
        // East: the claim's instant is already the next day where the player is now.
        {"flew east after a late claim", Fixed(0), Fixed(5), lateEvening, lateEvening + 2 * kHour, false},
        // West after a claim just past midnight: that claim was yesterday where the player is now,
        // so today's reward is due at once and no day is lost.
        {"flew west after an early claim", Fixed(5), Fixed(0), UtcMillis(2026, 3, 7, 19, 30), UtcMillis(2026, 3, 8, 0, 10), true},
        {"flew west, same local day", Fixed(0), Fixed(-5), UtcMillis(2026, 3, 8, 0, 30), UtcMillis(2026, 3, 8, 1, 0), false},
        {"DST: the next day after the switch", dst, dst, lateEvening, UtcMillis(2026, 3, 7, 23, 0) + 24 * kHour, true},
        {"DST: the switching night is one day", dst, dst, UtcMillis(2026, 3, 8, 0, 30), UtcMillis(2026, 3, 8, 20, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        SetUp();
        DateTime::SetLocalZone(c.zoneAtClaim);
        time->wall = c.claim;
        CheatResistantClock::SetTimeSource(time);
        Load();
        ASSERT_TRUE(DailyLogin::ClaimToday());
        DateTime::SetLocalZone(c.zoneLater);
        Advance(c.later - c.claim);
        Load();
        EXPECT_EQ(GlobalData::sHasDailyLogin, c.due);
    }
}

TEST_F(DailyRewardsTest, NoItemStockPaysNothingAndClaimsNothing) {
    Load();
    GlobalData::sDailyIndex = 1;  // spins and lasers
    World::DestroyImmediate(items->Object());
    ASSERT_EQ(ItemMgr::mInstance, nullptr);
    EXPECT_FALSE(DailyLogin::ClaimToday());
    EXPECT_TRUE(GlobalData::sHasDailyLogin);
    EXPECT_EQ(GlobalData::sDailyIndex, 1);
    EXPECT_FALSE(GlobalData::SpendGemsFor(1, {R::SPIN, 1}));
}

TEST_F(DailyRewardsTest, TheShippedTableReadsAndBadTablesAreNamed) {
    auto write = [&](const std::string& text) {
        std::ofstream(dir.Path() / "DailyLogin.json") << text;
        std::string error;
        auto days = DailyLogin::ReadFile(dir.Path() / "DailyLogin.json", error);
        return days ? std::string("ok") : error;
    };
    std::string error;
    auto shipped = DailyLogin::ReadFile(std::filesystem::path(std::getenv("REEFSPIN_SOURCE")) / "content/data/DailyLogin.json", error);
    ASSERT_TRUE(shipped) << error;
    EXPECT_EQ(shipped->size(), 7u);
    EXPECT_NE(write(R"({"days": []})").find("exactly 7"), std::string::npos);
    const std::string six = R"({"caption": "D", "rewards": [{"type": "GEM", "amount": 1}]},)";
    std::string seven = six + six + six + six + six + six;
    EXPECT_EQ(write(R"({"days": [)" + seven + R"({"caption": "D", "rewards": [{"type": "GEM", "amount": 1}]}]})"), "ok");
    EXPECT_NE(write(R"({"days": [)" + seven + R"({"caption": "D", "rewards": [{"type": "GEM", "amount": 0}]}]})").find("day 7"),
              std::string::npos);
    EXPECT_NE(write(R"({"days": [)" + seven + R"({"caption": "D", "rewards": [{"type": "COIN", "amount": 1}]}]})").find("COIN"),
              std::string::npos);
    EXPECT_NE(write("not json").find("DailyLogin.json"), std::string::npos);
}

// The award dialog's streak: days of play to spins and lasers paid.
TEST_F(DailyRewardsTest, AwardStreak) {
    struct Visit {
        std::int64_t daysLater;
        int paid;  // spins and lasers of the visit, 0 for none
    };
    struct Case {
        const char* name;
        std::vector<Visit> visits;
    };
    const Case cases[] = {
        {"days 1, 2 and 4", {{0, 1}, {1, 2}, {2, 1}}},
        {"a second visit the same day", {{0, 1}, {0, 0}, {1, 2}}},
        {"day 7 then day 1", {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        SetUp();
        for (const Visit& v : c.visits) {
            Advance(v.daysLater * 24 * kHour);
            const int spins = Spins(), lasers = Lasers();
            AwardStreak streak;
            streak.Load();
            EXPECT_EQ(streak.Due(), v.paid > 0);
            if (streak.Due()) {
                ASSERT_TRUE(streak.Take());
                EXPECT_FALSE(streak.Take());
                ASSERT_TRUE(streak.PayLasers());
                EXPECT_FALSE(streak.PayLasers());
            }
            EXPECT_EQ(Spins() - spins, v.paid);
            EXPECT_EQ(Lasers() - lasers, v.paid);
        }
    }
}

TEST_F(DailyRewardsTest, ANetworkTimeUndoesADeviceClockSetForward) {
    Load();
    ASSERT_TRUE(DailyLogin::ClaimToday());
    AwardStreak first;
    first.Load();
    ASSERT_TRUE(first.Take());
    ASSERT_TRUE(first.PayLasers());
    const std::int64_t realNow = time->wall + kHour;  // still the day of both claims
    // The device clock set a day forward and the game started again: by the device, a new day.
    time->wall += 24 * kHour;
    CheatResistantClock::SetTimeSource(time);
    Load();
    ASSERT_TRUE(GlobalData::sHasDailyLogin);
    AwardStreak streak;
    streak.Load();
    ASSERT_TRUE(streak.Due());
    const int gems = GlobalData::sGem, spins = Spins(), lasers = Lasers();

    // The server's time arrives: both rewards were taken today.
    TimeMgr& net = World::Create("Time").Add<TimeMgr>();
    net.Adopt(realNow / 1000);
    net.Update(0.0f);
    EXPECT_LT(std::abs(CheatResistantClock::NowMillis() - realNow), 2000);
    EXPECT_FALSE(GlobalData::sHasDailyLogin);
    EXPECT_FALSE(DailyLogin::ClaimToday());
    EXPECT_FALSE(streak.Take());
    EXPECT_EQ(GlobalData::sGem, gems);
    EXPECT_EQ(Spins(), spins);
    EXPECT_EQ(Lasers(), lasers);
    // A server's time on a later day leaves a due reward due.
    GlobalData::sHasDailyLogin = true;
    DailyLogin::RecheckWithTrustedTime(realNow + 24 * kHour);
    EXPECT_TRUE(GlobalData::sHasDailyLogin);
}

TEST_F(DailyRewardsTest, AwardStreakClockSetBackAndQuitBetweenTakeAndClose) {
    {
        AwardStreak streak;
        streak.Load();
        ASSERT_TRUE(streak.Take());  // the game dies before the popup closes
    }
    EXPECT_EQ(Settings::GetInt("LastAwardLasersOwed"), 1);
    EXPECT_FALSE(Settings::HasUnflushedChanges());
    // The device clock set back a day, the game started again: the clock we read does not follow.
    time->wall -= 24 * kHour;
    CheatResistantClock::SetTimeSource(time);
    const int spins = Spins(), lasers = Lasers();
    AwardStreak again;
    again.Load();
    EXPECT_FALSE(again.Due());
    EXPECT_EQ(again.LasersOwed(), 1);
    EXPECT_TRUE(again.PayLasers());
    EXPECT_EQ(Spins(), spins);
    EXPECT_EQ(Lasers(), lasers + 1);

    // A saved day number of 0 on a day already taken reads as day 0, never below.
    Settings::SetInt("LastAwardDayNumber", 0);
    AwardStreak zero;
    zero.Load();
    EXPECT_FALSE(zero.Due());
    EXPECT_EQ(zero.DayNumber(), 0);
    EXPECT_EQ(zero.TomorrowDayNumber(), 1);
}

}  // namespace
}  // namespace rs::test
