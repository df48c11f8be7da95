// Adverts in the real program: an interstitial after the third passed level once the start-up
// delay is 0 (from a remote configuration file), the rewarded video in the shop watched to its
// end (gems paid) and closed early (the notice, nothing paid), the app-open advert on a return
// from the background, and adverts turned off.
#include <fstream>

#include <nlohmann/json.hpp>

#include "e2e/ProgramRunner.h"
#include "e2e/ScratchDataTest.h"
#include "platform/settings/Settings.h"

namespace {

using e2e::Result;
using e2e::RunProgram;
using e2e::StatusLines;
using nlohmann::json;

// Each test seeds saved settings, runs the real program on a script, then checks the JSON status
// lines, the screenshots and the settings left behind. Seeding has to come before Play, because
// the program reads the same data folder. That folder lasts for the whole test, so a second run
// starts from what the first one saved.
class Adverts : public e2e::ScratchDataTest {
protected:
    Adverts() : ScratchDataTest("reefspin-e2e-ads-") {}
    // A player who passed `passed` levels, today's rewards taken (their panels stay shut).
    void SeedProgress(int passed, int gems = 0) const {
        // For passed = 2 this stores levels 1 and 2 with two stars each and makes level 3 the
        // current one, so winning level 3 is the third pass.
        Seed([&] {
            rs::Settings::SetInt("CurPassedLevel", passed);
            rs::Settings::SetInt("CurLevel", passed + 1);
            rs::Settings::SetInt("Gem", gems);
            for (int l = 1; l <= passed; ++l) rs::Settings::SetInt("StarCnt_" + std::to_string(l), 2);
            TodaysRewardsTaken();
        });
    }
    std::string RemoteConfig(const std::string& text) const {
        const std::string f = Path("remote.json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the program is started with its path. A second call in the same test
        // would overwrite the file.
        std::ofstream(f) << text;
        return f;
    }
    Result Play(const std::string& script, std::vector<std::string> extra) const {
        // The counter gives each run its own script file: script-1.txt, then script-2.txt. It is
        // mutable because Play is const.
        const std::string file = Path("script-" + std::to_string(++mRuns) + ".txt");
        std::ofstream(file) << script;
        std::vector<std::string> args{"--data-dir", Path("data"), "play", "--fixed-dt", "--seed", "1", "--script", file, "--status"};
        // The extra options go last, after the play command and its script.
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProgram(args);
    }
    static std::vector<json> Status(const Result& r) {
        std::vector<json> out;
        // With exceptions off, a line that does not parse still becomes an entry, a discarded
        // value, so the indexes the tests use do not shift.
        for (const std::string& line : StatusLines(r.out)) out.push_back(json::parse(line, nullptr, false));
        return out;
    }
    int SavedInt(const std::string& key) const {
        int v = -1;
        // Seed is used here to read: the lambda copies the stored value out, and -1 means the key
        // was never saved.
        Seed([&] { v = rs::Settings::GetInt(key, -1); });
        return v;
    }
    mutable int mRuns = 0;
};

// Level 3 won by the bot, then the result screen's map button.
const std::string kWinLevelThreeThenMap =
    "wait 1.5\n"
    "expect Game/Game\n"
    "bot 40\n"
    "wait 6\n"
    "expect Game/Result\n"
    "click WinReturnBtn\n"
    "wait 0.5\n"
    "expect Game/Result\n";

TEST_F(Adverts, AnInterstitialAfterTheThirdPassedLevelIsClosedThenTheLevelPageShows) {
    SeedProgress(2);
    // Each expect yields one status and the screenshots add none: 0 is play, 1 the win screen, 2
    // the moment after the map button, 3 the level page once the advert is closed.
    const Result r = Play(kWinLevelThreeThenMap + Shot("interstitial") +
                              "click AdCloseBtn\n"
                              "wait 2.5\n"
                              "expect Menu/Level\n" +
                              Shot("after"),
                          {"--level", "3", "--remote-config", RemoteConfig(R"({"TimeDelayAds": 0})")});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto st = Status(r);
    // Checked with ASSERT because the lines below index up to st[3], which a shorter list would
    // not have.
    ASSERT_GE(st.size(), 4u) << r.out;
    EXPECT_EQ(st[0]["adBanner"], true) << "the banner shows in the playing state";
    EXPECT_EQ(st[1]["result"], "Win");
    EXPECT_EQ(st[1]["adShown"], "") << "type 1: nothing while the win screen plays";
    EXPECT_EQ(st[2]["adShown"], "interstitial") << st[2];
    EXPECT_EQ(st[2]["adBanner"], false) << "the banner goes before a full-screen advert";
    EXPECT_EQ(st[3]["adShown"], "");
    EXPECT_EQ(st[3]["adInterstitials"], 1);
    EXPECT_EQ(st[3]["adBanner"], true) << "and comes back after it";
    float saved = -1;
    // The fallback is -1 because the expected value is 0: a key that was never written cannot pass
    // for a saved zero.
    Seed([&] { saved = rs::Settings::GetFloat("TimeDelayAds", -1); });
    EXPECT_EQ(saved, 0.0f) << "the remote value is saved";
    const auto shot = png::Read(Path("interstitial.png"));
    ASSERT_TRUE(shot);
    EXPECT_GT(e2e::DistinctColours(*shot), 20) << "a drawn panel, not a blank screen";
}

TEST_F(Adverts, NoInterstitialWithinTheFirstMinute) {
    SeedProgress(2);
    // The same win as in the test above but without the remote file, so the program's own delay
    // applies. The script never clicks AdCloseBtn, and it must still reach the level page.
    const Result r = Play(kWinLevelThreeThenMap + "wait 2.5\nexpect Menu/Level\n", {"--level", "3"});
    ASSERT_EQ(r.status, 0) << r.out;
    for (const json& s : Status(r)) EXPECT_EQ(s["adInterstitials"], 0) << s;
}

TEST_F(Adverts, TheShopsVideoPaysWhenWatchedToTheEndAndNothingWhenClosedEarly) {
    SeedProgress(1, 3);
    // The video lasts 2 seconds. The first one gets 0.5 and then 2.0 seconds of waiting, so it
    // runs out; the second is closed after 0.5. With one level already passed, Start leads to the
    // level page, where the shop button is.
    const std::string script =
        "wait 1\n"
        "click StartBtn\n"
        "wait 2.5\n"
        "expect Menu/Level\n"
        "click ShopBtn\n"
        "wait 0.5\n"
        "scroll -12\n"
        "wait 0.3\n"
        "click WatchVideoBtn\n"
        "wait 0.5\n" +
        Shot("video") +
        "expect Menu/Level\n"
        "wait 2.0\n"
        "expect Menu/Level\n"  // watched to the end: paid
        "click WatchVideoBtn\n"
        "wait 0.5\n"
        "click AdCloseBtn\n"
        "wait 0.2\n" +
        Shot("notice") +
        "expect Menu/Level\n"  // closed early: the notice
        "click Confirm\n"
        "wait 0.2\n"
        "expect Menu/Level\n";
    const Result r = Play(script, {"--ad-video-seconds", "2"});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto st = Status(r);
    ASSERT_GE(st.size(), 5u) << r.out;
    EXPECT_EQ(st[1]["adShown"], "rewarded") << st[1];
    // About 1.5 of the 2 seconds should remain here; the bound of 0.5 leaves room for the frames
    // the screenshot takes.
    EXPECT_GT(st[1]["adVideoLeft"].get<double>(), 0.5);
    EXPECT_EQ(st[2]["adShown"], "");
    EXPECT_EQ(st[2]["adVideos"], 1);
    EXPECT_EQ(st[3]["popup"], "Notice") << st[3];
    EXPECT_EQ(st[3]["popupText"], "you have to watch until ending video");
    // The count covers videos shown, not videos paid: the one closed early raises it to 2 as well.
    EXPECT_EQ(st[3]["adVideos"], 2);
    EXPECT_FALSE(st[4].contains("popup")) << st[4];
    // Read from the saved settings after the program has ended: 3 seeded gems and 5 for the first
    // video make 8.
    EXPECT_EQ(SavedInt("Gem"), 3 + 5) << "one video paid, the skipped one did not";
}

TEST_F(Adverts, TheAppOpenAdvertShowsOnAReturnFromTheBackground) {
    SeedProgress(1);
    // The advert must already be up at the first expect, 0.3 seconds after the background command,
    // and gone at the second.
    const Result r = Play("wait 1\n"
                          "background\n"
                          "wait 0.3\n" +
                              Shot("appopen") +
                              "expect Menu/Start\n"
                              "click AdCloseBtn\n"
                              "wait 0.3\n"
                              "expect Menu/Start\n",
                          {});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto st = Status(r);
    ASSERT_GE(st.size(), 2u) << r.out;
    EXPECT_EQ(st[0]["adShown"], "appopen") << st[0];
    EXPECT_EQ(st[0]["adBanner"], false);
    EXPECT_EQ(st[1]["adShown"], "");
    // The counter keeps its value after the advert is closed, so it shows that exactly one
    // appeared.
    EXPECT_EQ(st[1]["adAppOpen"], 1);
}

TEST_F(Adverts, AdvertsTurnedOffShowNothingAnywhere) {
    SeedProgress(2);
    // The delay is 0 again, as in the interstitial test, so a missing advert is due to the off
    // switch and not to the start-up delay. The script goes on through the shop and a return from
    // the background to cover the other kinds.
    const Result r = Play(kWinLevelThreeThenMap +
                              "wait 2.5\n"
                              "expect Menu/Level\n"
                              "click ShopBtn\n"
                              "wait 0.5\n"
                              "scroll -12\n"
                              "wait 0.3\n" +
                              Shot("shop") + "expect Menu/Level\nbackground\nwait 0.3\nexpect Menu/Level\n",
                          {"--level", "3", "--ads", "off", "--remote-config", RemoteConfig(R"({"TimeDelayAds": 0})")});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto st = Status(r);
    ASSERT_GE(st.size(), 4u) << r.out;
    // Every status is checked, from play to the return from the background, so an advert at any of
    // these points fails the test.
    for (const json& s : st) {
        EXPECT_EQ(s["adBanner"], false) << s;
        EXPECT_EQ(s["adShown"], "") << s;
        EXPECT_EQ(s["adInterstitials"], 0) << s;
    }
    EXPECT_EQ(r.out.find("WatchVideoBtn"), std::string::npos);
    // The switch is saved: a later run without the option still shows none, and the shop offers no video.
    const Result again = Play("wait 1\nclick StartBtn\nwait 2.5\nclick ShopBtn\nwait 0.5\nscroll -12\nwait 0.3\nclick WatchVideoBtn\n", {});
    // The run is meant to fail at its last click. The message checked next ties the failure to the
    // missing video button and not to an earlier step.
    EXPECT_NE(again.status, 0);
    EXPECT_NE(again.out.find("no visible interface object named 'WatchVideoBtn'"), std::string::npos) << again.out;
}

}  // namespace
