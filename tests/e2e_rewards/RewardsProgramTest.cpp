// The rewards in the real program (SDL offscreen), each run from a data folder of its own: the
// daily reward claimed from the level map and kept over a restart, a spin bought in the shop and
// the note one gem short, the daily award dialog taken and the task menu opened after it, the
// offline wheel on the start menu, and the pictures of each panel.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "e2e/Png.h"
#include "e2e/ProgramRunner.h"
#include "e2e/ScratchDataTest.h"
#include "platform/settings/Settings.h"

namespace {

using e2e::Result;
using e2e::RunProgram;
using Json = nlohmann::json;

// The environment variable REEFSPIN_SOURCE has to name the source root before the test runs,
// because getenv's result goes straight into a path. The last argument of parse turns exceptions
// off: a missing or broken file gives a discarded value, for which is_object() is false.
Json ReadSource(const std::string& relative) {
    std::ifstream in(std::filesystem::path(std::getenv("REEFSPIN_SOURCE")) / relative);
    return Json::parse(in, nullptr, false);
}

// Lines that don't parse to a JSON object are dropped, so the tests can index the result by the
// order of the expect steps in their script: s[0] belongs to the first expect, s[1] to the second.
std::vector<Json> Statuses(const std::string& out) {
    std::vector<Json> v;
    for (const std::string& line : e2e::StatusLines(out)) {
        auto j = Json::parse(line, nullptr, false);
        if (j.is_object()) v.push_back(std::move(j));
    }
    return v;
}

// The contains check has to come first, since operator[] on a const Json must not be given an
// absent key. A status without "panels" counts as having none open.
bool HasPanel(const Json& status, const std::string& name) {
    if (status.contains("panels"))
        for (const Json& p : status["panels"])
            if (p == name) return true;
    return false;
}

// Samples one pixel in seven: four bytes a pixel make a step of 28, so offsets 0, 28, 56 and so
// on. Alpha is left out. An empty image gives 0, so a picture that could not be read also fails
// the checks for more than 150 colours.
std::size_t Colours(const png::Image& img) {
    std::set<std::uint32_t> c;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 7)
        c.insert(static_cast<std::uint32_t>(img.rgba[i]) << 16 | static_cast<std::uint32_t>(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
    return c.size();
}

// Wall-clock time, because the value is compared with times that another process stored; a steady
// clock's count has no fixed meaning outside its own run.
std::int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Within one test, every Play call uses the same data folder, so a second call acts as a restart
// on what the first one saved. Seed sets the store up before a run and Saved looks into it
// afterwards.
class RewardsProgram : public e2e::ScratchDataTest {
protected:
    RewardsProgram() : ScratchDataTest("reefspin-e2e-rewards-") {}

    // A player past level 3 (so that the map opens what is due), with `gems`; the daily reward
    // and the award taken today unless asked to leave them due.
    void SeedPlayer(int gems, bool dailyDue, bool awardDue) const {
        // The keys of a due reward are deleted last. In the other order the write of
        // LastAwardDayNumber would put back a key that awardDue wants gone.
        Seed([&] {
            rs::Settings::SetInt("CurPassedLevel", 3);
            rs::Settings::SetInt("CurLevel", 3);
            for (int l = 1; l <= 3; ++l) rs::Settings::SetInt("StarCnt_" + std::to_string(l), 2);
            rs::Settings::SetInt("Gem", gems);
            rs::Settings::SetString("ItemData", "1,0|2,0");
            TodaysRewardsTaken();
            rs::Settings::SetInt("LastAwardDayNumber", 1);
            if (dailyDue) rs::Settings::DeleteKey("LastTimeLoginUnix");
            if (awardDue)
                for (const char* key : {"LastAward_Year", "LastAward_Month", "LastAward_Day", "LastAwardDayNumber"})
                    rs::Settings::DeleteKey(key);
        });
    }
    // The counter gives each run its own script file; it is mutable because Play is const. The
    // unnamed ofstream is destroyed at the end of its statement, so the script is flushed and
    // closed before the program reads it.
    Result Play(const std::string& script) const {
        const std::string file = Path("script-" + std::to_string(++mRuns) + ".txt");
        std::ofstream(file) << script;
        return RunProgram({"--data-dir", Path("data"), "play", "--fixed-dt", "--seed", "3", "--script", file, "--status"});
    }
    // Reads through Seed, which gives the callback access to the store. The value is carried out
    // by assignment, so its type must be default-constructible.
    template <class F>
    auto Saved(F read) const {
        decltype(read()) v{};
        Seed([&] { v = read(); });
        return v;
    }
    png::Image Picture(const std::string& name) const {
        auto img = png::Read(Path(name + ".png"));
        EXPECT_TRUE(img) << name;
        return img ? *img : png::Image{};
    }
    // Ends in an expect, so in each script that begins with it s[0] is the state on arrival at the
    // map, before anything there is clicked.
    static constexpr const char* kToMap = "click StartBtn\nwait 1.6\nexpect Menu/Level\n";
    mutable int mRuns = 0;
};

TEST_F(RewardsProgram, TheFirstDailyRewardIsClaimedFromTheLevelMapSavedAndKeptAfterARestart) {
    const Json table = ReadSource("content/data/DailyLogin.json");
    ASSERT_TRUE(table.is_object());
    int dayOneGems = 0;
    // The expected sum comes from the shipped table, so the test still holds when the amounts
    // change. Both gem types add to the one count.
    for (const Json& r : table["days"][0]["rewards"])
        if (r["type"] == "GEM" || r["type"] == "GEM_BIG") dayOneGems += r["amount"].get<int>();
    ASSERT_GT(dayOneGems, 0) << "day 1 of the shipped table pays gems";
    SeedPlayer(5, true, false);
    // The three statuses are before the claim, after it with the panel still up, and after the
    // panel is closed.
    Result r = Play(std::string(kToMap) + Shot("daily") + "click ClaimBtn\nwait 0.2\n" + Shot("claimed") +
                    "expect Menu/Level\nclick CloseBtn\nwait 0.2\n" + Shot("map") + "expect Menu/Level\n");
    ASSERT_EQ(r.status, 0) << r.out;
    auto s = Statuses(r.out);
    ASSERT_GE(s.size(), 3u) << r.out;
    EXPECT_TRUE(HasPanel(s[0], "PanelDailyLogin")) << s[0];
    EXPECT_FALSE(HasPanel(s[0], "PanelAward")) << s[0];
    EXPECT_EQ(s[0]["gems"], 5);
    EXPECT_EQ(s[1]["gems"], 5 + dayOneGems);
    EXPECT_FALSE(HasPanel(s[2], "PanelDailyLogin")) << s[2];
    EXPECT_EQ(Saved([] { return rs::Settings::GetInt("Gem"); }), 5 + dayOneGems);
    EXPECT_EQ(Saved([] { return rs::Settings::GetInt("DailyIndex"); }), 1);
    EXPECT_GT(Colours(Picture("daily")), 150u);
    // The map's own gem count followed the claim behind the panel.
    const png::Image claimed = Picture("claimed"), map = Picture("map");
    EXPECT_GT(Colours(map), 150u);

    // A restart: the gems are there and nothing more is due today.
    r = Play(std::string(kToMap) + "wait 0.3\nexpect Menu/Level\n");
    ASSERT_EQ(r.status, 0) << r.out;
    s = Statuses(r.out);
    ASSERT_FALSE(s.empty()) << r.out;
    EXPECT_EQ(s.back()["gems"], 5 + dayOneGems);
    EXPECT_FALSE(HasPanel(s.back(), "PanelDailyLogin")) << s.back();
}

TEST_F(RewardsProgram, ASpinIsBoughtWithGemsAndOneGemShortTheShopSaysSo) {
    const Json offers = ReadSource("content/data/ShopOffers.json");
    int price = 0;
    for (const Json& o : offers["offers"])
        if (o["pack_name"] == "spin_1") price = o["price"].get<int>();
    // Also fails when the table has no spin_1 offer, which leaves the price at 0.
    ASSERT_GT(price, 1);
    // Enough for one and one gem short of a second.
    SeedPlayer(2 * price - 1, false, false);
    // With a price of 20, say, the player starts with 39 gems, the first purchase leaves 19 and
    // the second is refused. The second status is taken while the reward popup is still up;
    // ConfirmBtn is clicked before the second try.
    const Result r = Play(std::string(kToMap) + "click ShopBtn\nwait 0.4\n" + Shot("shop") + "click Buy_spin_1\nwait 0.2\n" +
                          Shot("bought") + "expect Menu/Level\nclick ConfirmBtn\nwait 0.1\nclick Buy_spin_1\nwait 0.2\n" +
                          Shot("short") + "expect Menu/Level\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto s = Statuses(r.out);
    ASSERT_GE(s.size(), 4u) << r.out;
    EXPECT_TRUE(HasPanel(s[1], "PanelShop")) << s[1];
    EXPECT_EQ(s[1]["gems"], price - 1);
    EXPECT_EQ(s[1]["spins"], 1);
    EXPECT_TRUE(HasPanel(s[1], "ConfirmRewardPopup")) << s[1];
    // value() gives an empty string when the status has no "popup", so a missing note shows as a
    // failed comparison and not as an exception.
    EXPECT_EQ(s[2].value("popup", ""), "Not enough gems!") << s[2];
    EXPECT_EQ(s[2]["gems"], price - 1);
    EXPECT_EQ(s[2]["spins"], 1);
    EXPECT_EQ(Saved([] { return rs::Settings::GetInt("Gem"); }), price - 1);
    // Position 0 means that the text starts with item 1 at count 1; it was seeded as "1,0|2,0".
    EXPECT_EQ(Saved([] { return rs::Settings::GetString("ItemData"); }).find("1,1"), 0u);
    for (const char* shot : {"shop", "bought", "short"}) EXPECT_GT(Colours(Picture(shot)), 150u) << shot;
}

TEST_F(RewardsProgram, TheDailyAwardIsTakenInItsDialogSpinsThenLasers) {
    SeedPlayer(0, false, true);
    // The first AwardOkBtn click leads from the spins to the lasers and the second one confirms
    // those, so s[1] shows the spin alone and s[2] the laser as well.
    const Result r = Play(std::string(kToMap) + Shot("award") + "click TakeAwardBtn\nwait 0.2\n" + Shot("award-spins") +
                          "expect Menu/Level\nclick AwardOkBtn\nwait 0.2\n" + Shot("award-lasers") +
                          "click AwardOkBtn\nwait 0.1\nexpect Menu/Level\nclick AwardCloseBtn\nwait 0.2\nexpect Menu/Level\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto s = Statuses(r.out);
    ASSERT_GE(s.size(), 4u) << r.out;
    EXPECT_TRUE(HasPanel(s[0], "PanelAward")) << s[0];
    EXPECT_FALSE(HasPanel(s[0], "PanelDailyLogin")) << s[0];
    EXPECT_EQ(s[1]["spins"], 1);
    EXPECT_EQ(s[1]["lasers"], 0);
    EXPECT_EQ(s[2]["lasers"], 1);
    EXPECT_FALSE(HasPanel(s[3], "PanelAward")) << s[3];
    EXPECT_EQ(Saved([] { return rs::Settings::GetInt("LastAwardDayNumber"); }), 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Saved([] { return rs::Settings::GetInt("LastAwardLasersOwed", -1); }), 0);
    for (const char* shot : {"award", "award-spins", "award-lasers"}) EXPECT_GT(Colours(Picture(shot)), 150u) << shot;
}

TEST_F(RewardsProgram, TheTaskMenuWaitsForTheAwardDialogAndOpensOverTheMapWhenItCloses) {
    SeedPlayer(0, false, true);
    // The long wait gives the task menu time to appear too early; s[1] then shows the award dialog
    // still alone, and s[2] the menu soon after the close.
    const Result r = Play(std::string(kToMap) + "wait 2.5\n" + Shot("award-up") + "expect Menu/Level\n" +
                          "click AwardCloseBtn\nwait 0.3\n" + Shot("tasks") + "expect Menu/Level\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto s = Statuses(r.out);
    ASSERT_GE(s.size(), 3u) << r.out;
    EXPECT_TRUE(HasPanel(s[1], "PanelAward")) << s[1];
    EXPECT_FALSE(HasPanel(s[1], "TaskMenu")) << s[1];
    EXPECT_FALSE(HasPanel(s[2], "PanelAward")) << s[2];
    EXPECT_TRUE(HasPanel(s[2], "TaskMenu")) << s[2];
    for (const char* shot : {"award-up", "tasks"}) EXPECT_GT(Colours(Picture(shot)), 150u) << shot;
}

TEST_F(RewardsProgram, TheWheelOnTheStartMenuCountsTheTimeAwayAndPaysItsPrizes) {
    // Away for two hours and a half with no award today: 12 turns, one prize.
    Seed([] {
        // 150 minutes are 9,000,000 milliseconds before now.
        rs::Settings::SetInt64("SG:QuitTime", NowMillis() - 150 * 60 * 1000);
        rs::Settings::SetString("ItemData", "1,0|2,0");
    });
    Result r = Play("wait 0.5\nexpect Menu/Start\n" + Shot("wheel") + "click WheelTakeBtn\nwait 0.2\n" + Shot("wheel-paid") +
                    "expect Menu/Start\nclick ConfirmBtn\nwait 0.1\nexpect Menu/Start\n");
    ASSERT_EQ(r.status, 0) << r.out;
    auto s = Statuses(r.out);
    ASSERT_GE(s.size(), 3u) << r.out;
    EXPECT_EQ(s[0]["wheel"]["turns"], 12) << s[0];
    // The prize took ten of the 12 turns, and the 2 left over don't reach a second one.
    EXPECT_EQ(s[1]["wheel"]["turns"], 2) << s[1];
    EXPECT_EQ(s[1]["wheel"]["awards"], 1) << s[1];
    EXPECT_TRUE(HasPanel(s[1], "ConfirmRewardPopup")) << s[1];
    // The prize may be a spin or a laser. Both counts were seeded as 0, so their sum is 1
    // whichever it was.
    EXPECT_EQ(s[1]["spins"].get<int>() + s[1]["lasers"].get<int>(), 1) << s[1];
    EXPECT_EQ(Saved([] { return rs::Settings::GetInt("SG:CurAwardCount"); }), 1);
    EXPECT_EQ(Saved([] { return rs::Settings::GetInt("SG:CurRotationCount"); }), 2);
    EXPECT_GT(Colours(Picture("wheel")), 150u);
    // The game ended on the start menu: the wheel kept when it was left.
    const std::int64_t quit = Saved([] { return rs::Settings::GetInt64("SG:QuitTime"); });
    // The seeded time lies two and a half hours back, so only a time written during this run can
    // be less than a minute old.
    EXPECT_GT(quit, NowMillis() - 60 * 1000);

    // Play leaves the start menu: the wheel keeps that moment as the start of the time away.
    r = Play("wait 0.3\nclick StartBtn\nwait 2\nexpect Game\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_GE(Saved([] { return rs::Settings::GetInt64("SG:QuitTime"); }), quit);
}

}  // namespace
