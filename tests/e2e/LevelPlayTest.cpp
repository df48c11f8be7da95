// Plays shipped levels in the real program (SDL offscreen) from scripts, and looks at the status
// lines and the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Png.h"
#include "ProgramRunner.h"

namespace {

using e2e::DistinctColours;
using e2e::Result;
using e2e::RunProgram;
using e2e::Field;
using e2e::StatusLines;
using LevelPlay = e2e::ProgramTest;
namespace fs = std::filesystem;


bool Has(const std::string& line, const std::string& text) { return line.find(text) != std::string::npos; }

// Pixels that differ between two pictures of one size.
long Differing(const png::Image& a, const png::Image& b) {
    long n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
    return n;
}

// Pixels that differ within a rectangle.
long DifferingIn(const png::Image& a, const png::Image& b, int x0, int y0, int x1, int y1) {
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((a.Pixel(x, y) >> 8) != (b.Pixel(x, y) >> 8)) ++n;
    return n;
}

}  // namespace

TEST_F(LevelPlay, LevelOnePlayedToAWinWithPicturesOfAimBurstAndEnd) {
    const std::string script = Script(
        "wait 1.5\n"
        "expect Game/Game\n"
        "screenshot " + Path("idle.png") + "\n"
        "wait 0.05\n"  // a screenshot shows its frame after the commands run in it
        "press 300 900\n"
        "wait 0.2\n"
        "screenshot " + Path("aim.png") + "\n"
        "wait 0.05\n"
        "release 300 900\n"
        "wait 0.35\n"
        "screenshot " + Path("burst.png") + "\n"
        "wait 1\n"
        "expect Game/Game\n"
        "bot 30\n"
        "wait 3\n"
        "screenshot " + Path("end.png") + "\n"
        "expect Game/Result\n");
    const Result r = RunProgram({"--data-dir", Path("data"), "play", "--fixed-dt", "--seed", "1", "--level", "1", "--script",
                                 script, "--status"});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = StatusLines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_TRUE(Has(lines[0], "\"state\":\"Game\"") && Has(lines[0], "\"level\":1")) << lines[0];
    EXPECT_TRUE(Has(lines[0], "\"launch\":[")) << lines[0];
    const int ballsAtStart = Field(lines[0], "balls");
    EXPECT_GT(ballsAtStart, 0);
    // The aimed shot burst a group.
    EXPECT_LT(Field(lines[1], "balls"), ballsAtStart) << lines[1];
    EXPECT_TRUE(Has(lines[2], "\"result\":\"Win\"") && Has(lines[2], "\"state\":\"Result\"")) << lines[2];
    EXPECT_GE(Field(lines[2], "stars"), 1);

    const auto idle = png::Read(Path("idle.png")), aim = png::Read(Path("aim.png")), burst = png::Read(Path("burst.png")),
               end = png::Read(Path("end.png"));
    ASSERT_TRUE(idle && aim && burst && end);
    for (const auto* img : {&*idle, &*aim, &*burst, &*end}) {
        EXPECT_EQ(img->width, 540);
        EXPECT_GT(DistinctColours(*img), 200);
    }
    // The aiming arrow, in the ball's colour, reaches from the launch point to the top wall.
    EXPECT_GT(DifferingIn(*idle, *aim, 195, 150, 250, 360), 800);
    // The burst and the result panel each change a good part of the picture.
    EXPECT_GT(Differing(*aim, *burst), 2000);
    EXPECT_GT(Differing(*burst, *end), 100000);
}

TEST_F(LevelPlay, LevelTwoPlayedRecklesslyIsLostAtAWall) {
    const std::string script = Script(
        "wait 1.5\n"
        "expect Game/Game\n"
        "tap 360 1000\n"  // closes the level's guide
        "wait 0.5\n"
        "bot 80\n"
        "wait 3\n"
        "screenshot " + Path("end.png") + "\n"
        "expect Game/Result\n");
    // The bot only avoids bursts; the cluster's turning decides how soon a ball meets a wall, so
    // a few seeds are tried (each replays exactly).
    Result r;
    std::string seed;
    for (const char* s : {"5", "4", "6", "7"}) {
        seed = s;
        fs::remove_all(Path("data"));
        r = RunProgram({"--data-dir", Path("data"), "play", "--fixed-dt", "--seed", seed, "--level", "2", "--bot-style",
                        "reckless", "--script", script, "--status"});
        if (r.status == 0) break;
    }
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = StatusLines(r.out);
    ASSERT_GE(lines.size(), 2u) << r.out;
    EXPECT_TRUE(Has(lines[0], "\"level\":2") && Has(lines[0], "\"result\":\"NotYet\"")) << lines[0];
    EXPECT_TRUE(Has(lines[1], "\"result\":\"Lose\"") && Has(lines[1], "\"state\":\"Result\"")) << lines[1];
    // Punishment waves grew the cluster before it touched the wall.
    EXPECT_GT(Field(lines[1], "balls"), Field(lines[0], "balls")) << "seed " << seed;
    const auto end = png::Read(Path("end.png"));
    ASSERT_TRUE(end);
    EXPECT_GT(DistinctColours(*end), 200);
}

TEST_F(LevelPlay, ColourBlindModeIsToggledByCAndKept) {
    const std::string shots = Script(
        "wait 1.5\n"
        "screenshot " + Path("plain.png") + "\n"
        "key C\n"
        "wait 0.1\n"
        "screenshot " + Path("symbols.png") + "\n"
        "expect Game/Game\n");
    Result r = RunProgram({"--data-dir", Path("data"), "play", "--fixed-dt", "--seed", "2", "--level", "1", "--script", shots, "--status"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"colorBlind\":true"), std::string::npos) << r.out;
    const auto plain = png::Read(Path("plain.png")), symbols = png::Read(Path("symbols.png"));
    ASSERT_TRUE(plain && symbols);
    EXPECT_GT(Differing(*plain, *symbols), 1500);  // a symbol on each of the balls

    // The next start remembers it.
    r = RunProgram({"--data-dir", Path("data"), "play", "--fixed-dt", "--level", "1", "--script", Script("wait 0.2\nexpect Game\n"), "--status"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"colorBlind\":true"), std::string::npos) << r.out;
}

TEST_F(LevelPlay, WithoutADisplayTheBotPlaysADemo) {
    const Result r = RunProgram({"--data-dir", Path("data"), "play"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("shot 1:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("level 1: "), std::string::npos) << r.out;
    const auto at = r.out.find("screenshots:");
    ASSERT_NE(at, std::string::npos) << r.out;
    const auto file = Path("data") + "/demo/level-end.png";
    EXPECT_NE(r.out.find(file, at), std::string::npos) << r.out;
    const auto img = png::Read(file);
    ASSERT_TRUE(img);
    EXPECT_GT(DistinctColours(*img), 100);
}

namespace {

// Keys that turn the aim from `from` to `to` at the game's rates under --fixed-dt (one degree a
// frame, a quarter with Shift), then shoot with Space. A held key counts its keydown frame too.
std::string KeyShot(float from, float to) {
    std::string s;
    const float d = to - from;
    const std::string key = d > 0 ? "Right" : "Left";
    const int coarse = static_cast<int>(std::abs(d) + 1e-4f);
    const int fine = static_cast<int>(std::lround((std::abs(d) - static_cast<float>(coarse)) / 0.25f));
    const auto hold = [&](int frames) { return "wait " + std::to_string(static_cast<double>(frames - 1) / 60.0) + "\n"; };
    if (coarse > 0) s += "keydown " + key + "\n" + hold(coarse) + "keyup " + key + "\n";
    if (fine > 0) s += "keydown Shift\nkeydown " + key + "\n" + hold(fine) + "keyup " + key + "\nkeyup Shift\n";
    return s + "key Space\nwait 2.5\nexpect Game\n";
}

}  // namespace

TEST_F(LevelPlay, LevelOneWonWithTheKeysAlone) {
    // Aims that clear level 1 with seed 1.
    const std::vector<float> aims{0, 56, -54, -16, -73.25f, -49.75f, -27, -26, -57};
    std::string text = "wait 1.5\nexpect Game/Game\n";
    float aim = 0;
    for (float a : aims) {
        text += KeyShot(aim, a);
        aim = a;
    }
    // Then on with the keys: the ring waits on a button of the result (keys were used), Left
    // leads to Map, Return opens the level page on the level to play next, and Return starts it.
    text += "wait 1\nexpect Game/Result\nkey Left\nwait 0.1\nexpect Game/Result\nkey Return\nwait 2.2\nexpect Menu/Level\n"
            "key Return\nwait 1.8\nexpect Game\n";
    const Result r = RunProgram({"--data-dir", Path("data"), "play", "--fixed-dt", "--seed", "1", "--level", "1", "--script",
                                 Script(text), "--status"});
    ASSERT_EQ(r.status, 0) << r.out;
    auto lines = StatusLines(r.out);
    ASSERT_EQ(lines.size(), aims.size() + 6) << r.out;
    const std::vector<std::string> after(lines.end() - 5, lines.end());
    lines.resize(aims.size() + 2);
    EXPECT_TRUE(Has(after[0], "\"focus\":\"ContinueBtn\"") || Has(after[0], "\"focus\":\"WinReturnBtn\"") ||
                Has(after[0], "\"focus\":\"WinRestartBtn\""))
        << after[0];
    EXPECT_TRUE(Has(after[1], "\"focus\":\"WinReturnBtn\"")) << after[1];
    EXPECT_TRUE(Has(after[2], "\"menu\":\"Level\"") && Has(after[2], "\"focus\":\"Level_2\"")) << after[2];
    EXPECT_TRUE(Has(after[3], "\"scene\":\"Game\"") && Field(after[3], "level") == 2) << after[3];
    EXPECT_EQ(Field(lines[0], "shots"), 0) << lines[0];
    for (std::size_t i = 0; i < aims.size(); ++i) {
        const std::string& line = lines[i + 1];
        EXPECT_EQ(Field(line, "shots"), static_cast<int>(i) + 1) << "one shot per Space: " << line;
        const auto at = line.find("\"aim\":");
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_NEAR(std::atof(line.c_str() + at + 6), aims[i], 0.01) << line;
        if (i + 1 < aims.size()) {
            EXPECT_TRUE(Has(line, "\"result\":\"NotYet\"")) << line;
        }
    }
    EXPECT_TRUE(Has(lines.back(), "\"result\":\"Win\"") && Has(lines.back(), "\"state\":\"Result\"")) << lines.back();
    EXPECT_EQ(Field(lines.back(), "balls"), 0) << lines.back();
}
