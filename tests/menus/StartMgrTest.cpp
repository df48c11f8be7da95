// The start-up routine: the frame rate, the services once per run, the twelve reminders.
#include <set>

#include "menus/Context.h"
#include "menus/MenusFixture.h"
#include "menus/flow/StartMgr.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/clock/CheatResistantClock.h"

namespace rs::test {
namespace {

// Runs the start-up routine against counting hooks and a notification double, and checks what has
// happened at chosen moments. The order under test is the notification service reporting ready or
// timing out, then the frame rate and the services, then a 5 s wait, then the reminders and the
// second ad service. StartOnce adds a new component on every call, so a second call stands for
// another start in the same run. The counters show whether a step ran too early, twice or not at
// all.
class StartMgrTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        Context::onInitializeServices = [this] { ++servicesStarted; };
        Context::onInitializeSecondAdService = [this] { ++secondAdStarted; };
    }
    static void StartOnce() { World::Create("StartMgr").Add<StartMgr>(); }
    int servicesStarted = 0, secondAdStarted = 0;
};

TEST(StartMgrTexts, TheSevenRemindersReadExactly) {
    const char* expected[] = {
        "We miss you! A special gift is waiting – come pop some bubbles! 🎁",
        "Claim your daily bonus before it’s gone! Spin, shoot, and win! 🔄",
        "our bubble blaster misses you! Come back and unleash your skills 🔫💥",
        "Hot new levels just dropped! Can you beat them?🔥",
        "Your next challenge is ready… and it’s a blast! 💣 Tap to return!",
        "Something colorful and surprising just landed… log in to see it! 🌈👀",
        "You've been overtaken on the leaderboard! Ready to reclaim your spot? 🏆",
    };
    // Asserted rather than expected, because the loop below indexes seven entries and must not run
    // past a shorter list.
    ASSERT_EQ(StartMgr::messages.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_STREQ(StartMgr::messages[i], expected[i]) << i;
}

TEST_F(StartMgrTest, SchedulesTwelveRemindersFrom3To108HoursAfterTheServicesWait) {
    // Taken before the routine starts, so the fire times are measured from slightly too early and
    // need the one-minute tolerance used below.
    const std::int64_t now = CheatResistantClock::NowMillis();
    StartOnce();
    Frames(2);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(servicesStarted, 1);
    EXPECT_TRUE(notifications->scheduled.empty()) << "the services get their 5 s first";
    // Two frames plus 4.8 s stay just short of the 5 s wait; the 0.4 s that follow carry it past,
    // to about 5.2 s.
    RunFor(4.8f);
    EXPECT_TRUE(notifications->scheduled.empty());
    RunFor(0.4f);
    EXPECT_EQ(notifications->cancelAllCalls, 1);
    const auto pending = notifications->Pending();
    ASSERT_EQ(pending.size(), 12u);
    // Every 3 hours up to 12, then every 12 hours up to 108: 4 + 8 = 12 reminders. The first is
    // due after 3 × 3,600,000 = 10,800,000 ms. Pending() has to list them by fire time, since
    // entry i is compared with hours[i].
    const int hours[] = {3, 6, 9, 12, 24, 36, 48, 60, 72, 84, 96, 108};
    std::set<int> ids;
    // Held as strings so that texts match by content, not by pointer. Twelve reminders share seven
    // texts, so repeats are expected and only membership is checked.
    const std::set<std::string> texts(StartMgr::messages.begin(), StartMgr::messages.end());
    for (std::size_t i = 0; i < 12; ++i) {
        const auto& n = pending[i];
        // The clock may have moved a little while the routine ran.
        EXPECT_NEAR(static_cast<double>(n.fireAtMs - now), hours[i] * 3'600'000.0, 60'000.0) << i;
        EXPECT_TRUE(texts.contains(n.text)) << n.text;
        EXPECT_GE(n.id, 0);
        EXPECT_LE(n.id, 999);
        ids.insert(n.id);
    }
    EXPECT_EQ(ids.size(), 12u) << "every reminder has its own id";
    EXPECT_EQ(secondAdStarted, 1);
}

TEST_F(StartMgrTest, ASecondStartInTheSameRunOnlyFixesTheFrameRate) {
    StartOnce();
    RunFor(5.5f);
    ASSERT_EQ(notifications->scheduled.size(), 12u);
    // Clears the rate set by the first start, so the 60 seen later must come from the second.
    Application::SetTargetFrameRate(0);
    StartOnce();
    RunFor(6.0f);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(notifications->scheduled.size(), 12u) << "nothing rescheduled";
    EXPECT_EQ(notifications->cancelAllCalls, 1);
    EXPECT_EQ(servicesStarted, 1);
    EXPECT_EQ(secondAdStarted, 1);
}

TEST_F(StartMgrTest, AServiceThatNeverReportsReadyTimesOutWithoutRemindersAndStartUpGoesOn) {
    notifications->reportsReady = false;
    LogCapture log;
    StartOnce();
    // Stops half a second before the timeout; the next second ends half a second after it.
    RunFor(StartMgr::kReadyTimeoutSeconds - 0.5f);
    EXPECT_EQ(Application::TargetFrameRate(), 0) << "still waiting for the service";
    RunFor(1.0f);
    EXPECT_TRUE(log.Contains("did not report ready", LogLevel::Warning));
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(servicesStarted, 1);
    // Covers the 5 s services wait that still follows the timeout, so missing reminders are not
    // merely late ones.
    RunFor(5.5f);
    EXPECT_TRUE(notifications->scheduled.empty());
    // The old reminders are not cancelled either, since no new ones would replace them.
    EXPECT_EQ(notifications->cancelAllCalls, 0);
    EXPECT_EQ(secondAdStarted, 1);
}

TEST(StartMgrIds, DrawsDistinctIdsInRange) {
    // Twelve independent even draws from 1000 numbers would repeat one only about 6% of the time,
    // so a single round could easily miss a missing duplicate check; fifty rounds would show it
    // about 96% of the time.
    for (int round = 0; round < 50; ++round) {
        const auto ids = StartMgr::DrawDistinctIds(12);
        ASSERT_EQ(ids.size(), 12u);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 12u);
        for (int id : ids) {
            EXPECT_GE(id, 0);
            EXPECT_LE(id, 999);
        }
    }
}

}  // namespace
}  // namespace rs::test
