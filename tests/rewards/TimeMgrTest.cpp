// Trusted time: the "Date" header, the whole-second advance, and the worker against a local HTTPS
// server that the test starts itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/clock/DateTime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "progress/ProgressFixture.h"
#include "progress/TimeMgr.h"
#include "support/LocalHttpsServer.h"

namespace rs::test {
namespace {

using namespace std::chrono_literals;

// Checks how the game comes by a time that is not the device's own: from the header text, from
// frame times added to an adopted second, and from a background worker that asks an HTTPS server.
// The fixture keeps one server for the whole suite and calls Start and Update by hand, so a test
// decides when frames happen. The server address is static state of TimeMgr and has to be set
// before a manager starts.
std::int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Puts a calendar time on a single count of seconds so that two of them can be subtracted;
// 04:23:22 adds 15802 to the seconds of its day number.
std::int64_t Seconds(const DateTime& t) { return t.DayNumber() * 86400 + t.hour * 3600 + t.minute * 60 + t.second; }

TEST(TimeMgrDate, HeaderTable) {
    struct Case {
        const char* header;
        bool ok;
        // Expected value in milliseconds, while the parser returns seconds, hence the factor 1000
        // below. The zero in a failing row is not compared.
        std::int64_t unixMillis;
    };
    const Case cases[] = {
        {"Fri, 18 Dec 2026 02:23:22 GMT", true, UtcMillis(2026, 12, 18, 2, 23, 22)},
        {"Sun, 01 Mar 2026 23:59:59 GMT", true, UtcMillis(2026, 3, 1, 23, 59, 59)},
        {"Tue, 29 Feb 2028 00:00:00 GMT", true, UtcMillis(2028, 2, 29, 0, 0, 0)},
        {"Thu, 1 Jan 1970 00:00:00 GMT", true, 0},
        {"Fri, 18 Dec 2026 02:23:22", true, UtcMillis(2026, 12, 18, 2, 23, 22)},  // "GMT" is only removed
        {"Fri 18 Dec 2026 02:23:22 GMT", false, 0},                               // no ','
        {"Fri, 18 Dec", false, 0},                                                // too few pieces
        {"Fri,", false, 0},
        {",", false, 0},
        {"", false, 0},
        {"Fri,18 Dec 2026 02:23:22 GMT", false, 0},                               // no leading blank
        {"Fri,  18 Dec 2026 02:23:22 GMT", false, 0},                             // pieces split at single blanks
        {"Fri, 18 dec 2026 02:23:22 GMT", false, 0},                              // the month table is exact
        {"Fri, 18 Dez 2026 02:23:22 GMT", false, 0},
        {"Fri, 31 Feb 2026 02:23:22 GMT", false, 0},
        {"Fri, 18 Dec 2026 25:23:22 GMT", false, 0},
        {"Fri, 18 Dec 26 02:23:22 GMT", false, 0},
        {"Fri, 18 Dec 2026 02:23 GMT", false, 0},
        {"Fri, xx Dec 2026 02:23:22 GMT", false, 0},
        {"Fri, 18 Dec 2026 02:23:22:11 GMT", false, 0},
        {"Friday, 18-Dec-26 02:23:22 GMT", false, 0},                             // the old form
    };
    for (const Case& c : cases) {
        // Made anew for each row, so a message left by an earlier failure cannot satisfy the check
        // that a refusal explains itself.
        std::string error;
        auto secs = TimeMgr::ParseDateHeader(c.header, error);
        EXPECT_EQ(secs.has_value(), c.ok) << c.header << ": " << error;
        if (c.ok && secs) {
            EXPECT_EQ(*secs * 1000, c.unixMillis) << c.header;
        }
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.header;
        }
    }
}

class TimeMgrTest : public ProgressTest {
protected:
    // Started before the first test body, because Config needs the certificate file of this
    // instance.
    static void SetUpTestSuite() { sServer = std::make_unique<LocalHttpsServer>(); }
    static void TearDownTestSuite() { sServer.reset(); }

    // With trust false no CA file is set, so the server's certificate does not verify. The
    // timeouts are short so that a hanging request ends after 1.5 s, inside the 3 s that the retry
    // test runs.
    TimeServerConfig Config(const std::string& url, bool trust = true) const {
        TimeServerConfig c;
        c.url = url;
        if (trust) c.caFile = sServer->CertFile();
        c.connectTimeout = 1000ms;
        c.totalTimeout = 1500ms;
        return c;
    }
    TimeMgr& Make(const std::string& name) {
        auto& t = World::Create(name).Add<TimeMgr>();
        t.Start();
        return t;
    }
    // SetServer must come before Start: the setting is static, and a manager keeps the address it
    // was started with, so several can run against different servers at once.
    TimeMgr& Make(TimeServerConfig config, const std::string& name = "Time") {
        EXPECT_TRUE(TimeMgr::SetServer(std::move(config)));
        return Make(name);
    }
    // Frames for a while of real time, each of which must be quick: the network never holds one.
    void RunFor(const std::vector<TimeMgr*>& managers, std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            for (TimeMgr* t : managers) {
                const auto before = std::chrono::steady_clock::now();
                t->Update(1.0f / 60.0f);
                // The hanging request may last 1.5 s, so an update that waited for it would go far
                // beyond 200 ms, while a busy machine still has some room.
                EXPECT_LT(std::chrono::steady_clock::now() - before, 200ms) << "a frame waited for the network";
            }
            std::this_thread::sleep_for(10ms);
        }
    }
    // Runs slices of 20 ms until the manager has a time or the limit passes, and at least one
    // slice in either case. The last update passes zero so that it adds nothing to the clock.
    bool RunUntilAvailable(TimeMgr& t, std::chrono::milliseconds limit = 5000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        do RunFor({&t}, 20ms);
        while (!t.IsAvailable() && std::chrono::steady_clock::now() < end);
        t.Update(0.0f);
        return t.IsAvailable();
    }
    LocalHttpsServer& Server() {
        EXPECT_FALSE(sServer->Url().empty()) << sServer->Problem();
        return *sServer;
    }

    static inline std::unique_ptr<LocalHttpsServer> sServer;
};

TEST_F(TimeMgrTest, WithoutAServerNothingRunsAndNowIsTheSmallestTime) {
    TimeMgr& t = Make("Time");
    RunFor({&t}, 100ms);
    EXPECT_FALSE(t.IsAvailable());
    EXPECT_FALSE(t.WorkerRunning());
    EXPECT_EQ(t.Now(), DateTime::Min());
    EXPECT_EQ(t.Attempts(), 0);
    // Only https:// addresses are taken.
    EXPECT_FALSE(TimeMgr::SetServer(Config("http://127.0.0.1:" + std::to_string(Server().Port()) + "/good")));
    EXPECT_TRUE(TimeMgr::Server().url.empty());
}

TEST_F(TimeMgrTest, WholeSecondsAreAddedAndTheRestCarried) {
    // Universal time shown in the device's zone (two hours ahead here).
    DateTime::SetLocalZone([](std::int64_t) { return std::int64_t{2 * 3600}; });
    TimeMgr& t = Make("Time");
    t.Adopt(UtcMillis(2026, 12, 18, 2, 23, 22) / 1000);
    ASSERT_TRUE(t.IsAvailable());
    // 02:23:22 universal time plus the two hours of the zone.
    EXPECT_EQ(t.Now(), (DateTime{2026, 12, 18, 4, 23, 22}));
    t.Advance(3.5f);
    EXPECT_EQ(t.Now(), (DateTime{2026, 12, 18, 4, 23, 25}));
    EXPECT_FLOAT_EQ(t.TimeElapsed(), 0.5f);
    // The 0.5 left over plus 0.25 is 0.75, still below a second; the next 0.25 makes 1.0, which
    // becomes one second and leaves nothing. Quarters are exact in binary, so no rounding blurs
    // this.
    t.Advance(0.25f);
    t.Advance(0.25f);
    EXPECT_EQ(t.Now(), (DateTime{2026, 12, 18, 4, 23, 26}));
    EXPECT_FLOAT_EQ(t.TimeElapsed(), 0.0f);
    // One long frame loses none of its seconds.
    t.Advance(75.25f);
    // 26 s plus 75 s is 101 s, so the minute goes up by one and 41 s remain.
    EXPECT_EQ(t.Now(), (DateTime{2026, 12, 18, 4, 24, 41}));
    EXPECT_FLOAT_EQ(t.TimeElapsed(), 0.25f);
}

TEST_F(TimeMgrTest, AGoodReplySetsTheTimeAndTheClockFollowsIt) {
    LogCapture log;
    for (const char* path : {"/good", "/lowerdate"}) {  // the header name in any case
        SCOPED_TRACE(path);
        TimeMgr& t = Make(Config(Server().Url(path)), path);
        ASSERT_TRUE(RunUntilAvailable(t));
        // Both times go through the same local zone, so the zone cancels out. Five seconds leave
        // room for the whole seconds of the header and the time the reply takes.
        EXPECT_LE(std::abs(Seconds(t.Now()) - Seconds(DateTime::FromUnixMillisLocal(SystemSeconds() * 1000))), 5);
        EXPECT_EQ(Server().Requests(path), 1);
        EXPECT_EQ(t.Attempts(), 1);
        // The cheat-resistant clock (a fake one in 2026-03 here) now follows the server's time.
        EXPECT_TRUE(CheatResistantClock::IsTrusted());
        EXPECT_LE(std::abs(CheatResistantClock::NowMillis() / 1000 - SystemSeconds()), 5);
        World::DestroyImmediate(t.Object());
        // Sets the clock's source again, so the second path has to correct the clock itself
        // instead of passing on what the first one left.
        CheatResistantClock::SetTimeSource(time);
    }
    EXPECT_TRUE(log.Contains("Read Time from Net:", LogLevel::Info));
}

TEST_F(TimeMgrTest, FailingServersAreRetriedWithBackOffAndNeverHoldAFrame) {
    LogCapture log;
    struct Case {
        std::string what;
        std::string url;
        bool trust;
        std::string countedPath;  // requests that reached the server, when counted
    };
    const std::vector<Case> cases = {
        {"no Date", Server().Url("/nodate"), true, "/nodate"},
        {"a bad Date", Server().Url("/baddate"), true, "/baddate"},
        {"a server that hangs", Server().Url("/hang"), true, "/hang"},
        {"nothing listens", "https://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/", true, ""},
        {"a certificate that does not verify", Server().Url("/good"), false, "/good"},
    };
    // Counts are taken before a manager starts, because the server is shared with other tests and
    // may already have served these paths.
    const int goodBefore = Server().Requests("/good");
    std::map<std::string, int> before;
    for (const Case& c : cases) before[c.countedPath] = c.countedPath.empty() ? 0 : Server().Requests(c.countedPath);
    // All at once, each with its own server address, to keep the test short.
    std::vector<TimeMgr*> managers;
    for (const Case& c : cases) managers.push_back(&Make(Config(c.url, c.trust), c.what));
    // First retry after 2 s (with jitter), the next after about 4 s more: at most two tries in 3 s.
    RunFor(managers, 3000ms);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(managers[i]->IsAvailable());
        EXPECT_EQ(managers[i]->Now(), DateTime::Min());
        EXPECT_GE(managers[i]->Attempts(), 1);
        EXPECT_LE(managers[i]->Attempts(), 2);
        if (c.countedPath == "/good") {
            EXPECT_EQ(Server().Requests("/good"), goodBefore);  // refused in the handshake
        } else if (c.countedPath == "/hang") {
            // Its second try may be on its way to the server just now.
            const int reached = Server().Requests(c.countedPath) - before[c.countedPath];
            // The manager may have counted a try that has not arrived yet, so with 2 attempts the
            // server may have seen 1 or 2.
            EXPECT_LE(reached, managers[i]->Attempts());
            EXPECT_GE(reached, managers[i]->Attempts() - 1);
        } else if (!c.countedPath.empty()) {
            EXPECT_EQ(Server().Requests(c.countedPath) - before[c.countedPath], managers[i]->Attempts());
        }
    }
    EXPECT_TRUE(log.Contains("Unable to read Net Time", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("Exception:the reply has no Date header"));
    EXPECT_TRUE(log.Contains("Exception:the Date header has no ','"));
    // Quitting stops and joins every worker, the hanging request included.
    const auto start = std::chrono::steady_clock::now();
    for (TimeMgr* t : managers) World::DestroyImmediate(t->Object());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms);
}

TEST_F(TimeMgrTest, TheRetryPauseDoublesUpToItsCap) {
    TimeServerConfig c = Config(Server().Url("/nodate"));
    c.firstRetry = 50ms;
    c.maxRetry = 200ms;
    TimeMgr& t = Make(c);
    RunFor({&t}, 1500ms);
    // Pauses of about 50, 100, 200, 200 ... ms: some ten tries, where a fixed 2 ms pause would
    // have made hundreds.
    EXPECT_GE(t.Attempts(), 4);
    // Without jitter and request time the tries fall at 0, 50, 150, 350, 550 ms and so on, nine in
    // 1.5 s. A pause that stayed at 50 ms would give about thirty.
    EXPECT_LE(t.Attempts(), 14);
    EXPECT_TRUE(t.WorkerRunning());
}

TEST_F(TimeMgrTest, WithoutANetworkNothingIsRequestedAndTheCheckRepeats) {
    // Shared pointers, because the manager and its callback live on after this test body ends,
    // when plain locals would be gone.
    auto reachable = std::make_shared<std::atomic<bool>>(false);
    auto checks = std::make_shared<std::atomic<int>>(0);
    TimeServerConfig c = Config(Server().Url("/good"));
    c.reachabilityInterval = 100ms;
    c.reachable = [reachable, checks](const std::string&) {
        ++*checks;
        return reachable->load();
    };
    TimeMgr& t = Make(c);
    RunFor({&t}, 450ms);
    EXPECT_FALSE(t.WorkerRunning());
    EXPECT_EQ(t.Attempts(), 0);
    // At 100 ms apart, 450 ms hold about five checks, at 0, 100, 200, 300 and 400 ms; the range
    // allows for slow frames.
    EXPECT_GE(checks->load(), 3);
    EXPECT_LE(checks->load(), 6);
    reachable->store(true);
    EXPECT_TRUE(RunUntilAvailable(t));
    EXPECT_EQ(t.Attempts(), 1);
}

TEST_F(TimeMgrTest, AReturnFromTheBackgroundReadsAgainWithOneWorker) {
    TimeMgr& t = Make(Config(Server().Url("/good")));
    ASSERT_TRUE(RunUntilAvailable(t));
    Application::WentToBackground();
    Application::CameBack();
    ASSERT_TRUE(RunUntilAvailable(t));
    EXPECT_EQ(t.Attempts(), 2);
    // Removed before the next part, since a manager still alive would see the second return as
    // well.
    World::DestroyImmediate(t.Object());

    // While a request hangs: the return stops that worker and starts one fresh request.
    const int hung = Server().Requests("/hang");
    TimeMgr& h = Make(Config(Server().Url("/hang")));
    RunFor({&h}, 200ms);
    Application::WentToBackground();
    Application::CameBack();
    // 200 ms and 600 ms together stay below the 1.5 s limit of a request, so the second attempt
    // comes from the return and not from a timeout and retry.
    RunFor({&h}, 600ms);
    EXPECT_EQ(h.Attempts(), 2);
    EXPECT_EQ(Server().Requests("/hang") - hung, 2);
    EXPECT_TRUE(h.WorkerRunning());
}

}  // namespace
}  // namespace rs::test
