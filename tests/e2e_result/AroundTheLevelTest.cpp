// What surrounds play, driven in the real program (SDL offscreen) by scripts: the win ceremony
// and the continue button, the loss and its spin offers, the item buttons, the guides and the
// folding in-level menu. Each test looks at the status lines, the pictures and the saved store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/Png.h"
#include "e2e/ProgramRunner.h"
#include "e2e/ScratchDataTest.h"
#include "platform/settings/Settings.h"

namespace {

namespace fs = std::filesystem;

// The two guides level 2 shows, one after the other.
const std::string kGuide = "引导-消除所有球提示";
const std::string kGuideNext = "引导-消除所有球提示-墙壁";

using Outcome = e2e::Result;
using e2e::RunProgram;
using e2e::Field;
using e2e::StatusLines;

bool Has(const std::string& line, const std::string& text) { return line.find(text) != std::string::npos; }


std::string State(const std::string& line) {
    const auto at = line.find("\"state\":\"");
    if (at == std::string::npos) return {};
    const auto from = at + 9;
    return line.substr(from, line.find('"', from) - from);
}

std::string ResultOf(const std::string& line) {
    const auto at = line.find("\"result\":\"");
    if (at == std::string::npos) return {};
    const auto from = at + 10;
    return line.substr(from, line.find('"', from) - from);
}

// A rectangle of the canvas (720x1280, origin bottom-left), as the scripts tap it.
struct Box {
    float x0, y0, x1, y1;
};

// Pixels whose colour differs between two pictures inside a canvas rectangle.
long Differing(const png::Image& a, const png::Image& b, Box c = {0, 0, 720, 1280}) {
    const float sx = static_cast<float>(a.width) / 720.0f, sy = static_cast<float>(a.height) / 1280.0f;
    const int x0 = static_cast<int>(c.x0 * sx), x1 = static_cast<int>(c.x1 * sx);
    const int y0 = static_cast<int>((1280.0f - c.y1) * sy), y1 = static_cast<int>((1280.0f - c.y0) * sy);
    long n = 0;
    for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x)
            if ((a.Pixel(x, y) >> 8) != (b.Pixel(x, y) >> 8)) ++n;
    return n;
}

// Mean brightness (0-255) of a canvas rectangle.
double Brightness(const png::Image& img, Box c = {0, 0, 720, 1280}) {
    const float sx = static_cast<float>(img.width) / 720.0f, sy = static_cast<float>(img.height) / 1280.0f;
    const int x0 = static_cast<int>(c.x0 * sx), x1 = static_cast<int>(c.x1 * sx);
    const int y0 = static_cast<int>((1280.0f - c.y1) * sy), y1 = static_cast<int>((1280.0f - c.y0) * sy);
    double sum = 0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const std::uint32_t p = img.Pixel(x, y);
            sum += ((p >> 24) & 255) + ((p >> 16) & 255) + ((p >> 8) & 255);
        }
    return n ? sum / (3.0 * static_cast<double>(n)) : 0;
}

// How many different colours a 4-pixel grid of the picture holds (a blank picture has one).
int DistinctColours(const png::Image& img) {
    std::vector<std::uint32_t> seen;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) seen.push_back(img.Pixel(x, y));
    std::sort(seen.begin(), seen.end());
    return static_cast<int>(std::unique(seen.begin(), seen.end()) - seen.begin());
}

// Where the level's buttons are on the canvas.
constexpr float kSpinBtn[] = {80, 120}, kLaserBtn[] = {200, 120};
constexpr float kMenuBtn[] = {650, 1194}, kMusicBtn[] = {650, 1074};
constexpr float kContinueBtn[] = {360, 390}, kOfferBtn[] = {360, 585};
constexpr Box kMusicBox{602, 1026, 698, 1122}, kMenuColumn{602, 780, 698, 1150};
constexpr Box kOfferBox{100, 530, 620, 810}, kGuideBox{60, 620, 660, 920};
constexpr Box kSpinBox{25, 65, 135, 175}, kLaserBox{145, 65, 255, 175};

std::string Tap(const float* at) { return "tap " + std::to_string(at[0]) + " " + std::to_string(at[1]) + "\n"; }

class AroundTheLevel : public e2e::ScratchDataTest {
protected:
    AroundTheLevel() : ScratchDataTest("reefspin-e2e-result-") {}
    // Reads the progress store the program left.
    template <class F>
    auto Saved(F read) const {
        rs::Settings::ResetStatics();
        EXPECT_TRUE(rs::Settings::Open(dir / "data" / "progress.db"));
        auto v = read();
        rs::Settings::ResetStatics();
        return v;
    }

    Outcome Play(const std::string& script, int level, int seed, const std::string& bot = {}) const {
        const std::string file = Path("script-" + std::to_string(++mRuns) + ".txt");
        std::ofstream(file) << script;
        std::vector<std::string> args{"--data-dir", Path("data"), "play", "--fixed-dt", "--seed", std::to_string(seed),
                                      "--level", std::to_string(level), "--script", file, "--status"};
        if (!bot.empty()) args.insert(args.end(), {"--bot-style", bot});
        return RunProgram(args);
    }

    png::Image Picture(const std::string& name) const {
        auto img = png::Read(Path(name + ".png"));
        EXPECT_TRUE(img) << name;
        if (!img) return {};
        EXPECT_EQ(img->width * 1280, img->height * 720) << name;
        return *img;
    }

    mutable int mRuns = 0;
};

}  // namespace

TEST_F(AroundTheLevel, WinCeremonyContinuesToLevelTwoWhoseGuidesCloseOnATapAfterASecond) {
    const std::string script =
        "wait 1.5\n"
        "expect Game/Game\n" +
        Shot("play") +
        "bot 30\n"
        "wait 1.0\n"
        "expect Game/Result\n" +
        Shot("swim") +  // the fish swim to their stars, the bars are gone
        "wait 2.5\n" +
        Shot("stars") +  // the stars (two on this run) have popped in; the backdrop darkens
        "wait 2\n" +
        Shot("panel") +  // the reward numbers and the buttons
        "expect Game/Result\n" +
        Tap(kContinueBtn) + "wait 0.8\n" + Shot("blackout") +
        "wait 1.5\n"  // level 2 opened behind the mask; its intro has just ended with the guide
        "tap 360 700\n"  // too early: the guide stays
        "wait 0.3\n"
        "expect Game/Game\n"
        "wait 0.9\n" +
        Shot("guide1") + "tap 360 700\n" + "wait 0.3\n" + Shot("guide2") +  // the chained guide
        "wait 1.1\n"
        "tap 360 700\n"
        "wait 0.3\n" +
        Shot("closed") + "expect Game/Game\n";
    const Outcome r = Play(script, 1, 4);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = StatusLines(r.out);
    ASSERT_GE(lines.size(), 5u) << r.out;
    EXPECT_TRUE(Has(lines[0], "\"level\":1") && State(lines[0]) == "Game") << lines[0];
    EXPECT_EQ(ResultOf(lines[1]), "Win") << lines[1];
    EXPECT_EQ(State(lines[1]), "Result") << lines[1];
    const int stars = Field(lines[1], "stars");
    EXPECT_GE(stars, 1);
    EXPECT_EQ(ResultOf(lines[2]), "Win") << lines[2];
    EXPECT_TRUE(Has(lines[3], "\"level\":2") && State(lines[3]) == "Game" && ResultOf(lines[3]) == "NotYet") << lines[3];
    EXPECT_TRUE(Has(lines[4], "\"level\":2") && State(lines[4]) == "Game") << lines[4];

    const auto play = Picture("play"), swim = Picture("swim"), starsShot = Picture("stars"), panel = Picture("panel"),
               blackout = Picture("blackout"), guide1 = Picture("guide1"), guide2 = Picture("guide2"),
               closed = Picture("closed");
    for (const auto* img : {&play, &swim, &starsShot, &panel, &guide1, &guide2, &closed})
        EXPECT_GT(DistinctColours(*img), 150);
    // The top bar and the item buttons leave with the win.
    EXPECT_GT(Differing(play, swim, {0, 1120, 560, 1280}), 8000);
    EXPECT_GT(Differing(play, swim, kSpinBox), 3000);
    // The backdrop darkens behind the stars; the reward panel stands out from it.
    EXPECT_LT(Brightness(starsShot), Brightness(swim) - 30);
    EXPECT_GT(Differing(starsShot, panel, {60, 300, 660, 1000}), 40000);
    // The mask covers everything in one dark blue.
    EXPECT_LE(DistinctColours(blackout), 3);
    const std::uint32_t mask = blackout.Pixel(blackout.width / 2, blackout.height / 2) >> 8;
    EXPECT_LT(((mask >> 16) & 255) + ((mask >> 8) & 255), mask & 255) << std::hex << mask;
    // Two different guide texts on the dimmed scene, then the scene alone.
    EXPECT_GT(Differing(guide1, guide2, kGuideBox), 1500);
    EXPECT_LT(Differing(guide1, guide2, {0, 0, 720, 200}), 3000);  // the same dimmed bottom bar
    EXPECT_GT(Brightness(closed), Brightness(guide2) + 15);
    EXPECT_GT(Differing(guide2, closed, kGuideBox), 60000);

    const auto [passed, gem, guide, guideNext, cur] = Saved([] {
        return std::tuple{rs::Settings::GetInt("CurPassedLevel"), rs::Settings::GetInt("Gem"),
                          rs::Settings::GetInt("guide:" + kGuide), rs::Settings::GetInt("guide:" + kGuideNext),
                          rs::Settings::GetInt("CurLevel")};
    });
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(cur, 2);
    EXPECT_GE(gem, 1);  // the win's gems were paid
    EXPECT_EQ(guide, 1);
    EXPECT_EQ(guideNext, 1);

    // Both guides show only once: level 2 opens plain next time.
    const Outcome again = Play("wait 1.5\n" + Shot("again") + "expect Game/Game\n", 2, 1);
    ASSERT_EQ(again.status, 0) << again.out;
    const auto replay = Picture("again");
    EXPECT_GT(Brightness(replay), Brightness(guide1) + 15);
}

TEST_F(AroundTheLevel, LossOffersTheOwnedSpinThenTheFreeOneThenNothingAndEachSpinResumesTheLevel) {
    // A player on level 10 has passed level 9, where the spin opens.
    Seed([] { rs::Settings::SetInt("CurPassedLevel", 9); });
    // The reckless bot pushes level 10's cluster into a wall within a few shots.
    const std::string script =
        "wait 1.5\n"
        "expect Game/Game\n"
        "bot 40\n"
        "wait 1.5\n" +
        Shot("owned") +  // the reason and "Use Spin"
        "expect Game/Result\n" + Tap(kOfferBtn) +
        "wait 0.5\n"
        "expect Game/Game\n" +
        Shot("spun") +
        "bot 40\n"
        "wait 1.5\n" +
        Shot("free") +  // no spin left: the free one
        "expect Game/Result\n" + Tap(kOfferBtn) +
        "wait 0.5\n"
        "expect Game/Game\n"
        "bot 40\n"
        "wait 1.5\n" +
        Shot("none") +  // two spins used in this level: only return and retry
        "expect Game/Result\n" + Tap(kOfferBtn) +  // nothing there
        "wait 0.3\n"
        "expect Game/Result\n";
    // A seed on which the reckless bot loses level 10 each time (it can hit the centre after a burst).
    const Outcome r = Play(script, 10, 7, "reckless");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(Has(r.out, "Routine couldn't be started")) << r.out;
    const auto lines = StatusLines(r.out);
    ASSERT_GE(lines.size(), 7u) << r.out;
    const std::vector<std::pair<std::string, std::string>> want{{"Game", "NotYet"}, {"Result", "Lose"}, {"Game", "NotYet"},
                                                                {"Result", "Lose"}, {"Game", "NotYet"}, {"Result", "Lose"},
                                                                {"Result", "Lose"}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(State(lines[i]), want[i].first) << i << ": " << lines[i];
        EXPECT_EQ(ResultOf(lines[i]), want[i].second) << i << ": " << lines[i];
        EXPECT_TRUE(Has(lines[i], "\"level\":10")) << lines[i];
    }
    const auto owned = Picture("owned"), spun = Picture("spun"), free = Picture("free"), none = Picture("none");
    for (const auto* img : {&owned, &spun, &free, &none}) EXPECT_GT(DistinctColours(*img), 150);
    // The offers differ in their text; without an offer its panel is gone.
    EXPECT_GT(Differing(owned, free, {120, 600, 600, 680}), 1500);
    EXPECT_GT(Differing(free, none, kOfferBox), 20000);
    EXPECT_LT(Differing(free, none, {0, 1020, 720, 1120}), 12000);  // the same panel title above
    // The lose panel is gone after the spin; the bars are back.
    EXPECT_GT(Differing(owned, spun, kOfferBox), 40000);

    const auto [items, freeUsed] =
        Saved([] { return std::pair{rs::Settings::GetString("ItemData"), rs::Settings::GetBool("UseFreeSpin")}; });
    EXPECT_TRUE(freeUsed);
    EXPECT_NE(items.find("1,0"), std::string::npos) << items;  // the owned spin was used
}

TEST_F(AroundTheLevel, WithoutAFreeSpinTheLossSellsOneForTwentyGems) {
    Seed([] {
        rs::Settings::SetInt("CurPassedLevel", 9);  // the spin is open
        rs::Settings::SetString("ItemData", "1,0|2,1");
        rs::Settings::SetBool("UseFreeSpin", true);
        rs::Settings::SetInt("Gem", 25);
    });
    const std::string script =
        "wait 1.5\n"
        "bot 40\n"
        "wait 1.5\n" +
        Shot("offer") + "expect Game/Result\n" + Tap(kOfferBtn) +
        "wait 0.5\n"
        "expect Game/Game\n";
    // A seed on which the reckless bot loses level 10 within its shots.
    const Outcome r = Play(script, 10, 2, "reckless");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = StatusLines(r.out);
    ASSERT_GE(lines.size(), 2u) << r.out;
    EXPECT_EQ(ResultOf(lines[0]), "Lose") << lines[0];
    EXPECT_EQ(ResultOf(lines[1]), "NotYet") << lines[1];
    const auto offer = Picture("offer");
    EXPECT_GT(DistinctColours(offer), 150);
    EXPECT_EQ(Saved([] { return rs::Settings::GetInt("Gem"); }), 5);
}

TEST_F(AroundTheLevel, ItemButtonsUseTheSpinAndTheLaserWithTheirCoolDownAndLimit) {
    // Level 10 with both items unlocked (levels 8 and 9 passed) and three of each.
    Seed([] {
        rs::Settings::SetInt("CurPassedLevel", 9);
        rs::Settings::SetInt("CurLevel", 10);
        rs::Settings::SetString("ItemData", "1,3|2,3");
    });
    const std::string script = "wait 1.5\n" + Shot("ready") + "expect Game/Game\n" + Tap(kSpinBtn) + "wait 0.5\n" +
                               Shot("spin") + Tap(kSpinBtn) +  // during the cool-down: nothing
                               "wait 0.3\n" + Tap(kLaserBtn) + "wait 0.5\n" + Shot("laser") +
                               Tap(kLaserBtn) +  // one laser a level: the limit tip
                               "wait 0.6\n" + Shot("limit") + "expect Game/Game\n";
    const Outcome r = Play(script, 10, 2);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto ready = Picture("ready"), spin = Picture("spin"), laser = Picture("laser"), limit = Picture("limit");
    for (const auto* img : {&ready, &spin, &laser, &limit}) EXPECT_GT(DistinctColours(*img), 150);
    // The spin button turns grey with its cool-down count; the cluster turns.
    EXPECT_GT(Differing(ready, spin, kSpinBox), 2000);
    EXPECT_LT(Brightness(spin, kSpinBox), Brightness(ready, kSpinBox) - 10);
    EXPECT_GT(Differing(ready, spin, {0, 300, 720, 1100}), 20000);
    EXPECT_GT(Differing(spin, laser, kLaserBox), 1500);
    // The limit tip shows above the buttons.
    EXPECT_GT(Differing(laser, limit, {40, 420, 460, 500}), 3000);

    const std::string items = Saved([] { return rs::Settings::GetString("ItemData"); });
    EXPECT_EQ(items, "1,2|2,2");
}

TEST_F(AroundTheLevel, MenuFoldsOutAndInAndTheMusicSwitchIsKept) {
    const std::string first = "wait 1.5\n" + Shot("folded") + Tap(kMenuBtn) + "wait 0.8\n" + Shot("open") + Tap(kMusicBtn) +
                              "wait 0.2\n" + Shot("musicOff") + Tap(kMusicBtn) + "wait 0.2\n" + Shot("musicOn") +
                              Tap(kMusicBtn) + "wait 0.2\n" + Tap(kMenuBtn) + "wait 0.8\n" + Shot("refolded") +
                              "expect Game/Game\n";
    Outcome r = Play(first, 1, 1);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto folded = Picture("folded"), open = Picture("open"), musicOff = Picture("musicOff"),
               musicOn = Picture("musicOn"), refolded = Picture("refolded");
    for (const auto* img : {&folded, &open, &musicOff, &musicOn, &refolded}) EXPECT_GT(DistinctColours(*img), 150);
    EXPECT_GT(Differing(folded, open, kMenuColumn), 2500);  // the switches and the return button
    EXPECT_GT(Differing(open, musicOff, kMusicBox), 500);
    EXPECT_GT(Differing(musicOff, musicOn, kMusicBox), 500);
    EXPECT_LT(Differing(open, musicOn, kMusicBox), 200);
    EXPECT_LT(Differing(folded, refolded, kMenuColumn), 1500);  // folded away again
    EXPECT_EQ(Saved([] { return rs::Settings::GetInt("mMusicOn", -1); }), 0);

    // The next start keeps the music off until it is switched on again.
    const std::string second = "wait 1.5\n" + Tap(kMenuBtn) + "wait 0.8\n" + Shot("offAgain") + Tap(kMusicBtn) +
                               "wait 0.2\n" + Shot("onAgain") + "expect Game/Game\n";
    r = Play(second, 1, 1);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto offAgain = Picture("offAgain"), onAgain = Picture("onAgain");
    EXPECT_LT(Differing(musicOff, offAgain, kMusicBox), 200);
    EXPECT_GT(Differing(offAgain, onAgain, kMusicBox), 500);
    EXPECT_EQ(Saved([] { return rs::Settings::GetInt("mMusicOn", -1); }), 1);
}
