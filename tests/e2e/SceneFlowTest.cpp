// The program's ways between scenes, and how a run ends: a return from a level opens the level
// page, a level that cannot be played is never entered, a bot's demo stays on the result, pictures that cannot
// be written fail the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRunner.h"

namespace {

namespace fs = std::filesystem;
using e2e::Field;
using e2e::Result;
using e2e::RunProgram;
using e2e::StatusLines;
using SceneFlow = e2e::ProgramTest;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A string field of a status line, or "".
std::string Text(const std::string& line, const std::string& name) {
    const auto at = line.find("\"" + name + "\":\"");
    if (at == std::string::npos) return {};
    const auto from = at + name.size() + 4;
    return line.substr(from, line.find('"', from) - from);
}

// The shipped assets seen through links, with level 2's map left out and level 3's broken.
fs::path AssetsWithFaultyMaps(const fs::path& dir) {
    const fs::path shipped = std::getenv("REEFSPIN_ASSETS");
    const fs::path out = dir / "assets";
    fs::create_directories(out / "RingMaps");
    for (const auto& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "RingMaps") fs::create_directory_symlink(e.path(), out / e.path().filename());
    for (const auto& e : fs::directory_iterator(shipped / "RingMaps")) {
        const std::string stem = e.path().stem().string();
        if (stem == "2") continue;
        if (stem == "3") std::ofstream(out / "RingMaps" / e.path().filename()) << "{\"NumColors\":";
        else fs::create_symlink(e.path(), out / "RingMaps" / e.path().filename());
    }
    return out;
}

}  // namespace

TEST_F(SceneFlow, AReturnFromTheLevelOpensTheLevelPage) {
    // The level's folding menu, then its return button.
    const std::string script = Script(
        "wait 1.5\nexpect Game/Game\n"
        "tap 650 1194\nwait 0.8\n"
        "tap 650 834\nwait 2.5\n"
        "expect Menu/Level\n");
    auto args = Base();
    args.insert(args.end(), {"--level", "1", "--script", script, "--status"});
    const Result r = RunProgram(args);
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST_F(SceneFlow, ALevelWhoseMapIsMissingOrBrokenIsNeverEntered) {
    const fs::path assets = AssetsWithFaultyMaps(dir);
    struct Case {
        std::string level, reason;
    };
    for (const Case& c : {Case{"2", "its map file RingMaps/2 is missing"}, Case{"3", "its map file RingMaps/3 cannot be read"}}) {
        SCOPED_TRACE(c.level);
        // Opened at start: the menu shows with the message instead.
        const std::string script = Script("wait 0.5\nexpect Menu/Start\n");
        Result r = RunProgram({"--data-dir", Path("data"), "--assets", assets.string(), "play", "--fixed-dt", "--seed", "7",
                               "--level", c.level, "--script", script, "--status"});
        EXPECT_EQ(r.status, 0) << r.out;
        auto lines = StatusLines(r.out);
        ASSERT_FALSE(lines.empty()) << r.out;
        EXPECT_EQ(Text(lines.back(), "popup"), "Level " + c.level + " can't be played") << lines.back();
        EXPECT_TRUE(Has(r.out, "Level " + c.level + " cannot be played: " + c.reason)) << r.out;

        // The title's Play asks for it: the message, and the title stays.
        const std::string play = Script("wait 0.3\ntap 360 250\nwait 2.5\nexpect Title\n");
        r = RunProgram({"--data-dir", Path("data"), "--assets", assets.string(), "play", "--fixed-dt", "--seed", "7", "--scene",
                        "Title", "--level", c.level, "--script", play, "--status"});
        EXPECT_EQ(r.status, 0) << r.out;
        lines = StatusLines(r.out);
        ASSERT_FALSE(lines.empty()) << r.out;
        EXPECT_EQ(Text(lines.back(), "popup"), "Level " + c.level + " can't be played") << lines.back();
    }
    // Nothing of it was kept: level 1 is still the current level.
    const Result r = RunProgram({"--data-dir", Path("data"), "--assets", assets.string(), "play", "--fixed-dt", "--seed", "7",
                                 "--script", Script("wait 0.5\nexpect Menu/Start\n"), "--status"});
    EXPECT_EQ(r.status, 0) << r.out;
    const auto lines = StatusLines(r.out);
    ASSERT_FALSE(lines.empty()) << r.out;
    EXPECT_EQ(Field(lines.back(), "currentLevel"), 1) << lines.back();
}

TEST_F(SceneFlow, NextFromAWonLevelToAMissingMapStaysOnTheResult) {
    const fs::path assets = AssetsWithFaultyMaps(dir);
    const std::string script = Script(
        // Level 1 is won with two stars here: the ceremony takes a second more than with one.
        "wait 1.5\nbot 30\nwait 6\nexpect Game/Result\n"
        "tap 360 390\nwait 2.5\n"
        "expect Game/Result\n");
    const Result r = RunProgram({"--data-dir", Path("data"), "--assets", assets.string(), "play", "--fixed-dt", "--seed", "7",
                                 "--level", "1", "--script", script, "--status"});
    EXPECT_EQ(r.status, 0) << r.out;
    const auto lines = StatusLines(r.out);
    ASSERT_FALSE(lines.empty()) << r.out;
    EXPECT_EQ(Text(lines.back(), "result"), "Win") << lines.back();
    EXPECT_EQ(Text(lines.back(), "popup"), "Level 2 can't be played") << lines.back();
    EXPECT_EQ(Field(lines.back(), "currentLevel"), 1) << lines.back();
}

TEST_F(SceneFlow, ABotsDemoStaysOnTheResultUntilTheFrameLimit) {
    auto args = Base();
    args.insert(args.end(), {"--level", "1", "--bot", "greedy", "--frames", "1500", "--status"});
    const Result r = RunProgram(args);
    EXPECT_EQ(r.status, 0) << r.out;
    const auto lines = StatusLines(r.out);
    ASSERT_FALSE(lines.empty()) << r.out;
    EXPECT_EQ(Text(lines.back(), "result"), "Win") << lines.back();
    EXPECT_EQ(Text(lines.back(), "state"), "Result") << lines.back();
    EXPECT_GE(Field(lines.back(), "frame"), 1500) << lines.back();  // the run went on to its last frame
}

TEST_F(SceneFlow, APictureThatCannotBeWrittenFailsTheRun) {
    const std::string nowhere = Path("no-such-folder/shot.png");
    auto frames = Base();
    frames.insert(frames.end(), {"--scene", "Title", "--frames", "3", "--screenshot", nowhere});
    auto scripted = Base();
    scripted.insert(scripted.end(), {"--scene", "Title", "--script", Script("screenshot " + nowhere + "\nwait 0.1\n")});
    for (const auto& args : {frames, scripted}) {
        const Result r = RunProgram(args);
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_TRUE(Has(r.out, "cannot write the screenshot " + nowhere)) << r.out;
    }
}
