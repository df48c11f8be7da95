// The game around the levels in the real program (SDL offscreen), each run from a fresh data
// folder: the loading screen and the start menu, a new player's first level and the way back to
// the level page, a double tap, the zones a player's stars open, and the pictures of each screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/Png.h"
#include "e2e/ProgramRunner.h"
#include "e2e/ScratchDataTest.h"
#include "platform/settings/Settings.h"

namespace {

namespace fs = std::filesystem;
using e2e::Result;
using e2e::RunProgram;
using Json = nlohmann::json;

// Every status line the program printed, parsed.
std::vector<Json> Statuses(const std::string& out) {
    std::vector<Json> v;
    std::size_t at = 0;
    while ((at = out.find("{\"", at)) != std::string::npos) {
        const std::size_t end = out.find('\n', at);
        auto j = Json::parse(out.substr(at, end - at), nullptr, false);
        if (j.is_object() && j.contains("scene")) v.push_back(std::move(j));
        at = end == std::string::npos ? out.size() : end;
    }
    return v;
}

// The level buttons of a status line by number.
Json LevelButton(const Json& status, int n) {
    if (status.contains("levels"))
        for (const Json& e : status["levels"])
            if (e.value("n", 0) == n) return e;
    return {};
}

// How many colours a picture has in a region (a finished screen has many).
std::size_t Colours(const png::Image& img) {
    std::set<std::uint32_t> c;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 7)
        c.insert(static_cast<std::uint32_t>(img.rgba[i]) << 16 | static_cast<std::uint32_t>(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
    return c.size();
}

class MenuFlow : public e2e::ScratchDataTest {
protected:
    MenuFlow() : ScratchDataTest("reefspin-e2e-menus-") {}
    // A player who passed `passed` levels with `stars` each.
    void SeedProgress(int passed, int stars) const {
        Seed([&] {
            rs::Settings::SetInt("CurPassedLevel", passed);
            rs::Settings::SetInt("CurLevel", passed);
            for (int l = 1; l <= passed; ++l) rs::Settings::SetInt("StarCnt_" + std::to_string(l), stars);
            TodaysRewardsTaken();
        });
    }
    Result Play(const std::string& script, std::vector<std::string> extra = {}, bool verbose = false) const {
        const std::string file = Path("script-" + std::to_string(++mRuns) + ".txt");
        std::ofstream(file) << script;
        std::vector<std::string> args{"--data-dir", Path("data"), "play", "--fixed-dt", "--seed", "3", "--script", file, "--status"};
        if (verbose) args.insert(args.begin(), "--verbose");
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProgram(args);
    }
    png::Image Picture(const std::string& name) const {
        auto img = png::Read(Path(name + ".png"));
        EXPECT_TRUE(img) << name;
        return img ? *img : png::Image{};
    }

    mutable int mRuns = 0;
};

TEST_F(MenuFlow, WithoutArgumentsTheLoadingScreenOpensThenTheStartMenu) {
    Result r = RunProgram({"--data-dir", Path("data"), "play", "--fixed-dt", "--frames", "30", "--screenshot", Path("loading.png"),
                           "--status"});
    ASSERT_EQ(r.status, 0) << r.out;
    auto s = Statuses(r.out);
    ASSERT_FALSE(s.empty()) << r.out;
    EXPECT_EQ(s.back()["scene"], "Loading");
    EXPECT_GT(Colours(Picture("loading")), 150u);
    r = Play("expect Menu/Start\n" + Shot("start"));
    ASSERT_EQ(r.status, 0) << r.out;
    s = Statuses(r.out);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.front()["menu"], "Start");
    EXPECT_GT(Colours(Picture("start")), 200u);
}

TEST_F(MenuFlow, ANewPlayerStartsLevelOneWinsItAndReturnsToTheLevelPageWithLevelTwoCurrent) {
    const std::string script =
        "expect Menu/Start\n"
        "click StartBtn\n"
        "wait 1.8\n"
        "expect Game\n"
        "wait 1.2\n"
        "bot 30\n"
        "wait 6\n"
        "expect Game/Result\n"
        "click WinReturnBtn\n"
        "wait 2.0\n"
        "expect Menu/Level\n" +
        Shot("map");
    Result r = Play(script);
    ASSERT_EQ(r.status, 0) << r.out;
    auto s = Statuses(r.out);
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s[1].value("level", 0), 1) << "a new player goes straight into level 1";
    const Json& map = s.back();
    EXPECT_EQ(LevelButton(map, 1)["state"], "passed");
    EXPECT_EQ(LevelButton(map, 2)["state"], "current");
    EXPECT_EQ(LevelButton(map, 3)["state"], "locked");
    EXPECT_GT(Colours(Picture("map")), 200u);

    // A later plain start opens on the start menu; Start now leads to the level page.
    r = Play("expect Menu/Start\nclick StartBtn\nwait 1.6\nexpect Menu/Level\n");
    ASSERT_EQ(r.status, 0) << r.out;
}

TEST_F(MenuFlow, ADoubleTapOnALevelStartsOneLevel) {
    SeedProgress(3, 2);
    Result r = Play("click StartBtn\nwait 1.6\nexpect Menu/Level\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const Json button = LevelButton(Statuses(r.out).back(), 2);
    ASSERT_TRUE(button.contains("at")) << r.out;
    const std::string tap = "tap " + std::to_string(button["at"][0].get<double>()) + " " + std::to_string(button["at"][1].get<double>()) + "\n";
    r = Play("click StartBtn\nwait 1.6\nexpect Menu/Level\n" + tap + tap + "wait 1.6\nexpect Game\nwait 1.5\nexpect Game/Game\n",
             {}, true);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Statuses(r.out).back().value("level", 0), 2);
    std::size_t loads = 0;
    for (std::size_t at = 0; (at = r.out.find("Map Loaded:2", at)) != std::string::npos; ++at) ++loads;
    EXPECT_EQ(loads, 1u) << r.out;
}

TEST_F(MenuFlow, APlayerWithTheStarsForZoneTwoSeesLevelsTwelveToTwentyTwo) {
    SeedProgress(11, 3);
    Result r = Play("click StartBtn\nwait 1.6\nexpect Menu/Level\n" + Shot("zone2") + "scroll 6\nwait 0.2\n" + Shot("zone2-up") +
                    "key PageDown\nwait 0.2\n" + "expect Menu/Level\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const Json map = Statuses(r.out).front();
    for (int n = 1; n <= 22; ++n) EXPECT_FALSE(LevelButton(map, n).is_null()) << n;
    EXPECT_TRUE(LevelButton(map, 23).is_null());
    EXPECT_EQ(LevelButton(map, 11)["state"], "passed");
    EXPECT_EQ(LevelButton(map, 12)["state"], "current");
    EXPECT_EQ(LevelButton(map, 13)["state"], "locked");
    // The wheel moved the map, the page key moved it back down.
    const png::Image a = Picture("zone2"), b = Picture("zone2-up");
    long differ = 0;
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i]) ++differ;
    EXPECT_GT(differ, 10000);
}

TEST_F(MenuFlow, TheRouteMapIsASettingAndItsOpenIconsStartTheirLevel) {
    SeedProgress(2, 2);
    Result r = Play("click StartBtn\nwait 1.6\nexpect Menu/Level\n" + Shot("routes"), {"--level-page", "routes"});
    ASSERT_EQ(r.status, 0) << r.out;
    const Json map = Statuses(r.out).back();
    EXPECT_EQ(LevelButton(map, 2)["state"], "passed");
    EXPECT_EQ(LevelButton(map, 3)["state"], "current");
    EXPECT_EQ(LevelButton(map, 4)["state"], "locked");
    EXPECT_GT(Colours(Picture("routes")), 200u);
    // The setting is kept; a tap on the current icon starts it.
    const Json three = LevelButton(map, 3);
    const std::string tap = "tap " + std::to_string(three["at"][0].get<double>()) + " " + std::to_string(three["at"][1].get<double>()) + "\n";
    r = Play("click StartBtn\nwait 1.6\nexpect Menu/Level\n" + tap + "wait 1.7\nexpect Game\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Statuses(r.out).back().value("level", 0), 3);
}

TEST_F(MenuFlow, ClickingAnObjectThatIsNotThereIsAScriptErrorNamingTheLine) {
    const Result r = Play("expect Menu/Start\nclick NoSuchButton\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("script line 2 (click): there is no visible interface object named 'NoSuchButton'"), std::string::npos)
        << r.out;
}

TEST_F(MenuFlow, ClickWithSeveralNamesPressesTheFirstShownAndNamesEveryOneWhenNoneIs) {
    Result r = Play("expect Menu/Start\nclick NoSuchButton|StartBtn\nwait 1.6\nexpect Game\n");  // a new player starts level 1
    ASSERT_EQ(r.status, 0) << r.out;
    r = Play("expect Menu/Start\nclick NoSuchButton|OtherButton\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("there is no visible interface object named 'NoSuchButton'; there is no visible interface object "
                         "named 'OtherButton'"),
              std::string::npos)
        << r.out;
}

// Pixels of the keys' focus ring's colour (its bright yellow band) in a picture, from row y0 on;
// with `before`, only those that were not of that colour there.
bool RingColour(const png::Image& img, std::size_t i) {
    return img.rgba[i] > 200 && img.rgba[i + 1] > 160 && img.rgba[i + 1] < 235 && img.rgba[i + 2] < 120;
}
long RingPixels(const png::Image& img, int y0 = 0, const png::Image* before = nullptr) {
    long n = 0;
    for (std::size_t i = static_cast<std::size_t>(y0) * static_cast<std::size_t>(img.width) * 4; i + 3 < img.rgba.size(); i += 4)
        if (RingColour(img, i) && !(before && i + 3 < before->rgba.size() && RingColour(*before, i))) ++n;
    return n;
}

// Light pixels in a box given as shares of the picture (from the left and from the bottom), by
// default the top rows where the menus' key hint is written.
long HintPixels(const png::Image& img, float x0 = 0, float y0 = 1 - 14.0f / 960, float y1 = 1) {
    long n = 0;
    const int top = img.height - static_cast<int>(y1 * static_cast<float>(img.height));
    const int bottom = img.height - static_cast<int>(y0 * static_cast<float>(img.height));
    for (int y = std::max(0, top); y < std::min(img.height, bottom); ++y)
        for (int x = static_cast<int>(x0 * static_cast<float>(img.width)); x < img.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4;
            if (img.rgba[i] > 200 && img.rgba[i + 1] > 200 && img.rgba[i + 2] > 200) ++n;
        }
    return n;
}

TEST_F(MenuFlow, KeysAndThePadAloneLeadFromTheStartMenuIntoALevelAndBack) {
    // A new player: Start goes straight into level 1. Each line's comment is the focus expected.
    const std::string script =
        "expect Menu/Start\n" + Shot("start-no-keys") +   // 0: ""
        "wait 0.1\nkey Down\nwait 0.1\nexpect Menu/Start\n"  // 1: StartBtn (the first key shows it)
        "key Up\nwait 0.1\nexpect Menu/Start\n"              // 2: SettingsBtn, the one button above
        "key Down\nwait 0.1\nexpect Menu/Start\n" +          // 3: StartBtn
        Shot("start-focus") +
        "wait 0.1\nkey Return\nwait 1.8\nexpect Game\nwait 1.2\nexpect Game/Game\n"  // 4, 5: in level 1
        "keydown Right\nwait 0.5\nkeyup Right\nkey Space\nwait 2.5\nexpect Game\n" +  // 6: one shot to the right
        Shot("level-hints") +
        "wait 0.1\nkey Escape\nwait 0.5\nexpect Game\n"      // 7: the level's menu, on its close button
        "key Down\nkey Down\nkey Down\nwait 0.1\nexpect Game\n" +  // 8: ReturnBtn
        Shot("level-menu") +
        "wait 0.1\nkey Return\nwait 2.2\nexpect Menu/Level\n"  // 9: the level page, its guide over it
        "wait 1.2\nkey Return\nwait 1.2\nkey Return\nwait 0.2\nexpect Menu/Level\n"  // 10: Level_1
        "pad dpright\nwait 0.1\nexpect Menu/Level\n" +        // 11: Level_2
        Shot("map-pad") +
        "wait 0.1\npad b\nwait 2\nexpect Menu/Start\n";       // 12: Back is the page's return button
    const Result r = Play(script);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto s = Statuses(r.out);
    ASSERT_GE(s.size(), 13u) << r.out;
    const std::vector<std::pair<std::size_t, std::string>> focus{
        {0, ""}, {1, "StartBtn"}, {2, "SettingsBtn"}, {3, "StartBtn"}, {5, ""}, {6, ""}, {7, "MenuCloseBtn"},
        {8, "ReturnBtn"}, {10, "Level_1"}, {11, "Level_2"}};
    for (const auto& [i, want] : focus) EXPECT_EQ(s[i].value("focus", "?"), want) << "status " << i << ": " << s[i].dump();
    EXPECT_EQ(s[5]["level"], 1);
    EXPECT_EQ(s[6]["shots"], 1) << "Space shot once";
    EXPECT_NEAR(s[6]["aim"].get<double>(), 31, 1.0) << "half a second of Right at 60 degrees a second";
    EXPECT_EQ(s[8]["shots"], 1) << "with the menu open the arrows move the focus, not the aim";
    EXPECT_NEAR(s[8]["aim"].get<double>(), 31, 1.0);
    EXPECT_EQ(s[9]["panels"], Json::array({"Guide"}));
    EXPECT_EQ(s[12]["menu"], "Start");

    // The ring shows only once a key was used; the hint line shows with the keys too.
    const png::Image none = Picture("start-no-keys"), ring = Picture("start-focus");
    // Below the turning balls of the title, where the Start button is.
    const int buttons = none.height * 2 / 3;
    EXPECT_GT(RingPixels(ring, buttons, &none), 400) << "a ring around Start once a key was used";
    EXPECT_LT(HintPixels(none), 20) << "no key hint for a mouse player on the menus";
    EXPECT_GT(HintPixels(ring), 150);
    // The level's hint sits right of the item buttons, above the foot of the screen.
    EXPECT_GT(HintPixels(Picture("level-hints"), 260.0f / 720, 66.0f / 1280, 128.0f / 1280), 100) << "the level's key hint";
    EXPECT_GT(RingPixels(Picture("level-menu")), 400);
    EXPECT_GT(RingPixels(Picture("map-pad")), 400);
    EXPECT_GT(HintPixels(Picture("map-pad")), 150);
}

TEST_F(MenuFlow, EscapeOnTheStartMenuSavesAndQuits) {
    SeedProgress(2, 1);
    Seed([] { rs::Settings::SetInt("CurLevel", 0); });  // a damaged value, put right when loaded
    const Result r = Play("expect Menu/Start\nkey Escape\nwait 1\nexpect Menu/Level\n");
    EXPECT_EQ(r.status, 0) << r.out;  // the game quit before the last line
    Seed([] { EXPECT_EQ(rs::Settings::GetInt("CurLevel", -1), 1); });
}

}  // namespace
