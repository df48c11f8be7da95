/*
 * Drives a game clock from a fake device whose wall and monotonic time a test can move apart, and
 * checks calendar arithmetic. The clock reads the FakeTime it was given, and each reading also
 * leaves its result in Settings. Handing over the source again stands for a restart: only the
 * saved value then links one run to the next. Settings and the clock are static state, so the
 * fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/clock/CheatResistantClock.h"
#include "platform/settings/Settings.h"

using rs::CheatResistantClock;
using rs::DateTime;
using rs::Settings;

namespace {

struct FakeTime : rs::ITimeSource {
    std::int64_t wall = 1'750'000'000'000;
    std::int64_t mono = 5'000;
    std::int64_t WallMillis() override { return wall; }
    std::int64_t MonotonicMillis() override { return mono; }
    // Both clocks advance alike, as when time really passes; writing wall alone plays a player who
    // changes the device's clock.
    void Pass(std::int64_t ms) {
        wall += ms;
        mono += ms;
    }
};

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::ResetStatics();
        time = std::make_shared<FakeTime>();
        CheatResistantClock::SetTimeSource(time);
    }
    void TearDown() override {
        CheatResistantClock::ResetStatics();
        Settings::ResetStatics();
    }
    // A new run of the game: the anchor goes, the saved last time stays.
    void Restart() { CheatResistantClock::SetTimeSource(time); }

    // Shared with the clock, so a change made here shows in its next reading without setting the
    // source again.
    std::shared_ptr<FakeTime> time;
};

constexpr std::int64_t kDay = 86'400'000;

TEST_F(ClockTest, FollowsTheDeviceClockWhileNobodyTouchesIt) {
    std::int64_t t0 = CheatResistantClock::NowMillis();
    EXPECT_EQ(t0, time->wall);
    time->Pass(1234);
    EXPECT_EQ(CheatResistantClock::NowMillis(), t0 + 1234);
}

TEST_F(ClockTest, DeviceClockSetBackOrForwardDuringARunIsIgnored) {
    std::int64_t t0 = CheatResistantClock::NowMillis();
    time->wall -= 3 * kDay;
    time->mono += 10;
    EXPECT_EQ(CheatResistantClock::NowMillis(), t0 + 10);
    // The wall clock is now 27 days ahead of its start, yet only the 10 + 10 monotonic
    // milliseconds count.
    time->wall += 30 * kDay;
    time->mono += 10;
    EXPECT_EQ(CheatResistantClock::NowMillis(), t0 + 20);
}

TEST_F(ClockTest, NeverGoesBackAcrossRestarts) {
    time->Pass(5 * kDay);
    std::int64_t seen = CheatResistantClock::NowMillis();
    EXPECT_EQ(Settings::GetInt64(CheatResistantClock::kLastSeenKey), seen);

    // The player sets the device a week back and restarts; the monotonic clock also restarts.
    time->wall -= 7 * kDay;
    time->mono = 0;
    Restart();
    EXPECT_GE(CheatResistantClock::NowMillis(), seen);
    time->mono += 500;
    // Exact, unlike the check before it: the new run goes on from the saved time and adds the 500
    // ms since monotonic 0.
    EXPECT_EQ(CheatResistantClock::NowMillis(), seen + 500);

    // A device clock that is honestly ahead of the last seen time is taken at the next run.
    time->wall = seen + 2 * kDay;
    Restart();
    EXPECT_EQ(CheatResistantClock::NowMillis(), seen + 2 * kDay);
}

TEST_F(ClockTest, MonotonicSourceGoingBackDoesNotMoveTheClockBack) {
    std::int64_t t0 = CheatResistantClock::NowMillis();
    time->mono += 100;
    EXPECT_EQ(CheatResistantClock::NowMillis(), t0 + 100);
    // From 5100 down to 4100: the reading holds at its last value instead of dropping by a second.
    time->mono -= 1000;
    EXPECT_EQ(CheatResistantClock::NowMillis(), t0 + 100);
}

TEST(DateTime, CalendarHelpers) {
    EXPECT_EQ((DateTime{1970, 1, 1}).DayNumber(), 0);
    // 2000 divides by 400 and has a 29 February, so two days lie between; 1900 divides only by 100
    // and has none.
    EXPECT_EQ((DateTime{2000, 3, 1}).DayNumber() - (DateTime{2000, 2, 28}).DayNumber(), 2);
    EXPECT_EQ((DateTime{1900, 3, 1}).DayNumber() - (DateTime{1900, 2, 28}).DayNumber(), 1);
    // The time of day does not count: one second before midnight is still a whole day number
    // earlier.
    EXPECT_EQ((DateTime{2025, 1, 1}).DayNumber() - (DateTime{2024, 12, 31, 23, 59, 59}).DayNumber(), 1);
    EXPECT_FALSE((DateTime{2023, 2, 29}).IsValid());
    EXPECT_TRUE((DateTime{2024, 2, 29}).IsValid());
    EXPECT_TRUE(DateTime::Min().IsValid());
    EXPECT_EQ(DateTime::FromUnixMillisUtc(1'766'024'602'000), (DateTime{2025, 12, 18, 2, 23, 22}));
    // Times before 1970 round down to the second; cutting towards zero would give 1970-01-01
    // 00:00:00.
    EXPECT_EQ(DateTime::FromUnixMillisUtc(-1), (DateTime{1969, 12, 31, 23, 59, 59}));
}

}  // namespace
