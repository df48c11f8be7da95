// The map editor in the real program under SDL's offscreen driver: a map made for a level with
// no map yet, rings and a single ball placed, colours changed, undo and redo, saved, play-tested
// and back with its history, a quit that asks first; the map reopens as the same board and plays
// in `reefspin sim --maps`.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/ProgramRunner.h"

namespace e2e {
namespace {

using nlohmann::json;

// The JSON status lines of a run, in order.
std::vector<json> Statuses(const std::string& out) {
    std::vector<json> lines;
    std::size_t at = 0;
    while ((at = out.find("{\"", at)) != std::string::npos) {
        const std::size_t end = out.find('\n', at);
        auto j = json::parse(out.substr(at, end - at), nullptr, false);
        if (j.is_object() && j.contains("scene")) lines.push_back(j);
        at = end;
    }
    return lines;
}

// Levels 40 and 41 keep their records but ship no map in the test's asset folder: a copy of the
// build's made of links, without those two maps.
constexpr int kLevel = 40;

class EditorProgram : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        const char* built = std::getenv("REEFSPIN_ASSETS");
        if (!built) GTEST_SKIP() << "REEFSPIN_ASSETS is not set";
        const fs::path assets = dir / "assets";
        fs::create_directories(assets / "RingMaps");
        for (const auto& entry : fs::directory_iterator(built))
            if (entry.path().filename() != "RingMaps") fs::create_symlink(entry.path(), assets / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(fs::path(built) / "RingMaps")) {
            const std::string stem = entry.path().stem().string();
            if (stem != "40" && stem != "41") fs::create_symlink(entry.path(), assets / "RingMaps" / entry.path().filename());
        }
    }
    std::vector<std::string> Editor(const std::string& script) const {
        return {"--data-dir", Path("data"), "--assets", Path("assets"), "editor", "--maps", Path("maps"), "--fixed-dt",
                "--seed", "3", "--status", "--script", script};
    }
};

TEST_F(EditorProgram, CreateEditSavePlayTestAndReopen) {
    const std::string shots = Path("");
    const auto run = RunProgram(Editor(Script(R"(wait 0.2
screenshot )" + shots + R"(start.png
click Create
wait 0.1
type 40
key Return
wait 0.1
expect Editor/Edit
key L
wait 0.1
click AddLayer
wait 0.1
expect Editor/Edit
key /
wait 0.1
type red
key Return
wait 0.1
drag 360 640 520 640 0.3
key C
wait 0.1
expect Editor/Edit
key /
wait 0.1
type ib
key Return
wait 0.1
key A
wait 0.1
tap 360 1027
wait 0.1
expect Editor/Edit
screenshot )" + shots + R"(edited.png
key Ctrl+Z
wait 0.1
expect Editor/Edit
key Ctrl+Shift+Z
wait 0.1
expect Editor/Edit
key Ctrl+Z
wait 0.1
key Ctrl+Y
wait 0.1
expect Editor/Edit
key Ctrl+S
wait 0.1
expect Editor/Edit
key F5
wait 1.5
expect Game
screenshot )" + shots + R"(playtest.png
click BackToEditor
wait 0.2
expect Editor/Edit
key Escape
click SelectAll
key Delete
wait 0.1
click Quit
wait 0.1
expect Editor/Unsaved
screenshot )" + shots + R"(ask.png
click UnsavedCancel
wait 0.1
expect Editor/Edit
click Quit
wait 0.1
click UnsavedDiscard
wait 0.2
)")));
    ASSERT_EQ(run.status, 0) << run.out;
    const auto st = Statuses(run.out);
    ASSERT_GE(st.size(), 13u) << run.out;
    // Created: an empty board of level 40, changed and not saved.
    EXPECT_EQ(st[0]["map"], "40");
    EXPECT_EQ(st[0]["mapLine"], "当前地图:40");
    EXPECT_EQ(st[0]["balls"], 0);
    EXPECT_TRUE(st[0]["dirty"]);
    // Two rings: 12 + 18 balls, two undo steps.
    EXPECT_EQ(st[1]["balls"], 30);
    EXPECT_EQ(st[1]["undo"], 2);
    // The drag selected balls of the first ring; C made them red.
    EXPECT_EQ(st[2]["color"], 2);
    EXPECT_GE(st[2]["selected"], 1);
    EXPECT_EQ(st[2]["undo"], 3);
    EXPECT_EQ(st[2]["colorLine"], "当前颜色数量: 1  数据表填写颜色数量：" + std::to_string(st[2]["colorLine"].get<std::string>().back() - '0'));
    // The icy bomb placed into an empty slot of the third ring.
    EXPECT_EQ(st[3]["kind"], 4);
    EXPECT_EQ(st[3]["balls"], 31) << st[3];
    EXPECT_EQ(st[3]["undo"], 4);
    EXPECT_FALSE(st[3]["holding"]);
    // Undo, redo (Ctrl+Shift+Z), undo and redo (Ctrl+Y).
    EXPECT_EQ(st[4]["balls"], 30);
    EXPECT_EQ(st[4]["redo"], 1);
    EXPECT_EQ(st[5]["balls"], 31);
    EXPECT_EQ(st[5]["redo"], 0);
    EXPECT_EQ(st[6]["balls"], 31);
    EXPECT_EQ(st[6]["undo"], 4);
    // Saved.
    EXPECT_FALSE(st[7]["dirty"]);
    EXPECT_TRUE(fs::exists(dir / "maps" / "40.bytes"));
    // The play-test is the real level 40, and the board comes back with its history.
    EXPECT_EQ(st[8]["scene"], "Game");
    EXPECT_EQ(st[8]["level"], kLevel);
    EXPECT_EQ(st[9]["scene"], "Editor");
    EXPECT_EQ(st[9]["balls"], 31);
    EXPECT_EQ(st[9]["undo"], 4);
    EXPECT_FALSE(st[9]["dirty"]);
    // Deleting everything, then quitting, asks first; cancel keeps the editor open.
    EXPECT_EQ(st[10]["state"], "Unsaved");
    EXPECT_EQ(st[10]["balls"], 0);
    EXPECT_EQ(st[11]["state"], "Edit");
    // The pictures: the panel and the board, the level, the question.
    for (const char* name : {"start.png", "edited.png", "playtest.png", "ask.png"}) {
        const auto img = png::Read(Path(name));
        ASSERT_TRUE(img) << name;
        EXPECT_GT(DistinctColours(*img), 20) << name;
    }

    // The discarded deletion never reached the file: the map reopens as it was saved.
    const auto reopen = RunProgram(Editor(Script(R"(wait 0.1
click Open
wait 0.1
type 40
key Return
wait 0.1
expect Editor/Edit
)")));
    ASSERT_EQ(reopen.status, 0) << reopen.out;
    const auto st2 = Statuses(reopen.out);
    ASSERT_GE(st2.size(), 1u);
    EXPECT_EQ(st2[0]["balls"], 31);
    EXPECT_EQ(st2[0]["colorLine"], st[7]["colorLine"]);
    EXPECT_FALSE(st2[0]["dirty"]);
    EXPECT_EQ(st2[0]["undo"], 0);

    // The saved map plays in the headless game from the designer's folder; without it level 40
    // has no map.
    const auto sim = RunProgram({"--data-dir", Path("sim"), "--assets", Path("assets"), "sim", "--level", "40", "--maps", Path("maps"), "--bot",
                                 "greedy", "--seed", "1", "--json", "--max-shots", "30"});
    ASSERT_EQ(sim.status, 0) << sim.out;
    bool played = false;
    for (std::size_t at = 0; (at = sim.out.find("{\"frames\"", at)) != std::string::npos; ++at) {
        const auto j = json::parse(sim.out.substr(at, sim.out.find('\n', at) - at), nullptr, false);
        played = played || (j.is_object() && j["level"] == kLevel && j["shots"].get<int>() > 0);
    }
    EXPECT_TRUE(played) << sim.out;
    const auto shipped = RunProgram({"--data-dir", Path("sim"), "--assets", Path("assets"), "sim", "--level", "40", "--json"});
    EXPECT_NE(shipped.status, 0);
    EXPECT_NE(shipped.out.find("has no map file"), std::string::npos) << shipped.out;
}

TEST_F(EditorProgram, NameErrorsAndTheCommandBoxInTheWindow) {
    const auto run = RunProgram(Editor(Script(R"(wait 0.1
click Create
wait 0.1
type abc
key Return
wait 0.1
expect Editor/NoMap
click Create
wait 0.1
type 12
key Return
wait 0.1
expect Editor/NoMap
click Open
wait 0.1
type 41
key Return
wait 0.1
expect Editor/NoMap
click Open
wait 0.1
key Escape
wait 0.1
expect Editor/NoMap
click Create
wait 0.1
type 41
key Return
wait 0.1
key /
wait 0.1
expect Editor/Input
type xyz
key Return
wait 0.1
expect Editor/Edit
key /
wait 0.1
type Red
key Return
wait 0.1
expect Editor/Edit
)")));
    ASSERT_EQ(run.status, 0) << run.out;
    const auto st = Statuses(run.out);
    ASSERT_GE(st.size(), 7u);
    EXPECT_EQ(st[0]["error"], "Map name must be equal with map id. Number only");
    EXPECT_EQ(st[1]["error"], "Name already exists");
    EXPECT_EQ(st[2]["error"], "File Not exist:Resources/Map/41.bytes");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(st[i]["mapLine"], "未打开关卡");
        EXPECT_EQ(st[i]["balls"], 0);
        EXPECT_FALSE(st[i]["inputBox"]);  // Escape cancelled the last box
    }
    EXPECT_TRUE(st[4]["inputBox"]);
    EXPECT_EQ(st[5]["error"], "Undefined command");
    EXPECT_EQ(st[5]["color"], 0);
    EXPECT_EQ(st[6]["color"], 2);
    EXPECT_EQ(st[6]["kind"], 0);
    EXPECT_NE(run.out.find("Name already exists"), std::string::npos);
}

}  // namespace
}  // namespace e2e
