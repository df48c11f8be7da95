/*
 * Turns level lists into ring maps through TestLevel and checks the results at three depths: the
 * grid arithmetic, the map text and the files a run leaves behind. Several tests build a level as
 * JSON around a small grid from Grid, complete it with Playable where the map has to pass the
 * game's checks, and hand it over either as one level to ConvertLevelText or as a list in
 * textLevel for ReadMap. ReadMap works from fields such as the output folder and the range, so
 * those are assigned before the call. The last tests load a written map on a board, number the
 * levels of a list and run the command-line program.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "authoring/TestLevel.h"
#include "board/BoardTestSupport.h"

namespace rs::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// An 11 x 11 grid with the centre at row 5, column 5 and the given cells set.
std::vector<int> Grid(std::initializer_list<std::tuple<int, int, int>> cells, int n = 11) {
    std::vector<int> g(static_cast<std::size_t>(n * n), 0);
    // The centre index is 5 * n + 5, which is the middle for the default n of 11: 5 * 11 + 5 = 60.
    // It is set before the cells, so an entry for row 5, column 5 would replace it.
    g[5 * n + 5] = -1;
    for (auto [r, j, code] : cells) g[static_cast<std::size_t>(r * n + j)] = code;
    return g;
}

// A level with the two punishment keys the game's map reader needs.
json Playable(json level) {
    // The level is a copy, so the caller's JSON stays as it was. Values already present under
    // these two names are replaced.
    level["punishmentUpperLimit"] = 4;
    level["numPunishmentBubbles"] = 2;
    return level;
}

json Convert(TestLevel& tl, const json& level) {
    // A refused level gives no text and becomes a null JSON here, so a test that goes on to look
    // for a ball fails at its own check instead of in the parser.
    auto text = tl.ConvertLevelText(level.dump(), 0);
    return text ? json::parse(*text) : json();
}

TEST(Importer, CellsFindTheirRingSlots) {
    TestLevel tl;
    struct Case {
        int dr, dj;
        const char* id;
    };
    // The offsets are row and column steps from the centre, and an id reads layer, phase, index.
    // Layer 0 starts two steps out: (-2, 0) is 0_0_0, and (-3, 0), one step further, is 1_0_0.
    // (-2, 2) is still layer 0, because a row up and a column right together make a single step on
    // this grid. Direct neighbours of the centre, such as (0, 1), have no slot and give an empty
    // id.
    const Case cases[] = {{0, 2, "0_2_0"},  {0, -2, "0_5_0"}, {-2, 0, "0_0_0"}, {-2, 1, "0_0_1"},
                          {-2, 2, "0_1_0"}, {2, -1, "0_3_1"}, {-3, 0, "1_0_0"}, {0, 3, "1_2_0"},
                          {0, 1, ""},       {-1, 0, ""}};
    for (const Case& c : cases) {
        ASSERT_TRUE(tl.ConvertLevel(Grid({{5 + c.dr, 5 + c.dj, 1}})));
        const TestLevel::Cell* cell = nullptr;
        // The grid holds a single 1, so the code alone picks out the cell under test.
        for (const auto& k : tl.Cells())
            if (k.code == 1) cell = &k;
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(tl.GetBallIDByPosition(cell->position, {}), c.id) << c.dr << "," << c.dj;
    }
}

// The slot lookup only tries the slots near a point; a walk over every slot of every layer in
// order must find the same one, for cells of a full grid and for points between the cells.
TEST(Importer, SlotLookupMatchesAWalkOverEverySlot) {
    TestLevel tl;
    // With 41 rows the centre is at row 20, column 20, index 20 * 41 + 20 = 840. A corner 20 rows
    // and 20 columns away in the same direction is 40 steps out, layer 38, so the 41 layers of the
    // walk reach past the farthest cell.
    const int n = 41;
    std::vector<int> grid(static_cast<std::size_t>(n * n), 1);
    grid[static_cast<std::size_t>(20 * n + 20)] = -1;
    ASSERT_TRUE(tl.ConvertLevel(grid));
    auto walk = [&](Vec3 at) -> std::string {
        // The slots are laid out turned by 30 degrees against the cell positions, so the point is
        // turned back before it is compared with them.
        const Vec2 o = Vec2{at.x, at.y}.Rotated(-30.0f);
        // A point this near the centre belongs to no slot. The limit grows with the spacing: at a
        // distance of 1 it is 1.5 * 0.15425, about 0.231.
        if (static_cast<double>(tl.distance) * 1.5 * 0.15425145626068115 > static_cast<double>(o.Length())) return {};
        const float h = tl.distance * 0.5f;
        // Layer l has six phases of l + 2 slots, so 12 in layer 0 and 18 in layer 1. The first box
        // that holds the point wins, which makes the order of these loops part of the expected
        // answer wherever boxes overlap.
        for (int l = 0; l < tl.NumberRow(); ++l)
            for (int p = 0; p < 6; ++p)
                for (int i = 0; i <= l + 1; ++i) {
                    const Vec3 q = tl.GetBallLocalPosition(l, p, i);
                    // The boxes are half open: the lower and right edges belong to the slot, the
                    // upper and left ones do not. A point on the edge between two boxes that just
                    // touch falls into one of them, not both.
                    if (q.y - h <= o.y && o.y < q.y + h && q.x - h < o.x && o.x <= q.x + h)
                        return TestLevel::BallID(l, p, i);
                }
        return {};
    };
    int found = 0;
    for (const auto& cell : tl.Cells()) {
        // The zero nudge asks for the cell centres. The other two move the point to either side,
        // where a lookup that tries only nearby slots could settle on a different box than the
        // full walk.
        for (const Vec3 nudge : {Vec3{0, 0, 0}, Vec3{0.19f, 0.07f, 0}, Vec3{-0.11f, 0.17f, 0}}) {
            const Vec3 at = cell.position + nudge;
            const std::string id = tl.GetBallIDByPosition(at, {});
            ASSERT_EQ(id, walk(at)) << "at " << at.x << "," << at.y;
            found += !id.empty();
        }
    }
    // At most 41 * 41 * 3 = 5043 points are asked for. Two empty ids also pass as equal above, so
    // this floor shows that the agreement covers real slots.
    EXPECT_GT(found, 3000);
}

TEST(Importer, EveryRingCellLandsOnItsLayerOnce) {
    TestLevel tl;
    std::vector<int> g(121, 5);
    g[5 * 11 + 5] = -1;
    ASSERT_TRUE(tl.ConvertLevel(g));
    std::set<std::string> ids;
    for (const auto& c : tl.Cells()) {
        const int dq = c.column - 5, dr = c.row - 5;
        // Steps from the centre on a grid with six neighbours: two columns right and one row up is
        // (2 + 1 + 1) / 2 = 2. Distance 1 has no slots, and beyond 5 the square cuts the rings
        // off, so the whole rings are those from 2 to 5.
        const int d = (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
        if (d < 2 || d > 5) continue;
        const std::string id = tl.GetBallIDByPosition(c.position, {});
        ASSERT_FALSE(id.empty()) << c.name;
        EXPECT_EQ(id.substr(0, id.find('_')), std::to_string(d - 2)) << c.name;
        // insert reports false for an id it already holds, which here would mean two cells sharing
        // one slot.
        EXPECT_TRUE(ids.insert(id).second) << id;
    }
    // A ring at distance d has 6 * d cells, so distances 2 to 5 must give 84 different ids. A
    // smaller set would mean that a slot was missed.
    EXPECT_EQ(ids.size(), 12u + 18u + 24u + 30u);
}

TEST(Importer, LaterColoursAndTheSplittingAndChangingBallsHaveCodes) {
    TestLevel tl;
    struct Case {
        int code, ballType, colorType;
    };
    // Codes 17 to 20 are plain balls whose colour is the code less 10: 17 gives colour 7, 20 gives
    // colour 10. The codes -5 and -6 choose the ball type instead and leave the colour at 0.
    const Case cases[] = {{17, 0, 7}, {18, 0, 8}, {19, 0, 9}, {20, 0, 10}, {-5, 5, 0}, {-6, 6, 0}};
    for (const Case& c : cases) {
        const json out = Convert(tl, {{"numColors", 8}, {"layout", Grid({{3, 5, c.code}})}});
        ASSERT_EQ(out["BallList"].size(), 1u) << c.code;
        EXPECT_EQ(out["BallList"][0]["BallType"], c.ballType) << c.code;
        EXPECT_EQ(out["BallList"][0]["ColorType"], c.colorType) << c.code;
    }
    // One unsupported code refuses the whole level: no text comes back, although the rest of the
    // grid is valid.
    for (int unsupported : {8, 10, 16, 21, -7})
        EXPECT_FALSE(tl.ConvertLevelText(json{{"numColors", 2}, {"layout", Grid({{3, 5, unsupported}})}}.dump(), 0))
            << unsupported;
}

TEST(Importer, GridSizeIsTheWholeSquareRoot) {
    TestLevel tl;
    // The row count comes from the length of the list alone. 400 entries make 20 x 20; 399 fall
    // one short of that and are read as 19 x 19 = 361, so index 361 is the first entry left out.
    std::vector<int> g(400, 0);
    g[0] = -1;
    tl.ConvertLevel(g);
    EXPECT_EQ(tl.NumberRow(), 20);
    g.resize(399);
    g[19 * 19] = 3;  // beyond 19 x 19: ignored
    tl.ConvertLevel(g);
    EXPECT_EQ(tl.NumberRow(), 19);
    for (const auto& c : tl.Cells()) EXPECT_NE(c.code, 3);
}

TEST(Importer, OutputKeysOrderAndKinds) {
    TestLevel tl;
    // json sorts its keys by name when it is dumped, so the order expected in the output below is
    // the converter's own and not taken over from the input.
    json level = {{"lowFriction", true},
                  {"numColors", 3},
                  {"startingNewBubbles", {1, 2}},
                  {"rockProbability", 0.2},
                  {"punishmentUpperLimit", 5},
                  {"numPunishmentBubbles", 2},
                  {"layout", Grid({{3, 5, 2}, {3, 6, 7}, {3, 7, 9}, {5, 7, -2}, {7, 4, -3}, {7, 3, -4}, {5, 3, -8}, {5, 2, -2}})}};
    LogCapture log;
    const auto text = tl.ConvertLevelText(level.dump(), 0);
    ASSERT_TRUE(text);
    // rfind from position 0 can match only at the very start, so a result of 0 means that the text
    // begins with this. The raw text is compared because parsing sorts the keys and loses their
    // order.
    EXPECT_EQ(text->rfind(R"({"Center":{"Position":[0,0,0]},"PunishmentUpperLimit":5,"NumPunishmentBubbles":2,)"
                          R"("RockProbability":0.2,"StartingNewBubbles":[1,2],"LowFriction":true,"NumColors":3,"BallList":[)"
                          R"({"BallType":0,"ColorType":2,"Layer":0,"Phase":0,"Index":0},)",
                          0),
              0u)
        << *text;
    const json out = json::parse(*text);
    std::vector<std::pair<int, int>> kinds;
    for (const auto& b : out["BallList"]) kinds.push_back({b["BallType"], b["ColorType"]});
    // Balls follow the grid row by row, whatever order Grid was given: row 3 holds 2, 7, 9, row 5
    // holds -2, -8, -2 and row 7 holds -4, -3. Code 2 becomes type 0 with colour 2, and both -2
    // cells become type 7, which makes the random count 2.
    EXPECT_EQ(kinds, (std::vector<std::pair<int, int>>{{0, 2}, {2, 0}, {3, 0}, {7, 0}, {4, 0}, {7, 0}, {8, 0}, {1, 0}}));
    EXPECT_EQ(out["NumberBallRandom"], 2);
    const std::string tail = "}],\"NumberBallRandom\":2}";
    EXPECT_EQ(text->substr(text->size() - tail.size()), tail);
    // A cell that finds no slot is dropped with a warning, so a count of 0 means that all eight
    // cells were placed.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(Importer, PlainColourLevelHasNoRandomKeys) {
    TestLevel tl;
    // The random count is written even when it is 0, while keys that the level does not give stay
    // out of the text instead of getting a default.
    const json out = Convert(tl, {{"numColors", 2}, {"layout", Grid({{3, 5, 1}, {3, 6, 1}})}});
    EXPECT_EQ(out["NumberBallRandom"], 0);
    EXPECT_FALSE(out.contains("IceProbability"));
    EXPECT_FALSE(out.contains("PunishmentUpperLimit"));
}

TEST(Importer, GeneratedGrids) {
    TestLevel tl;
    // A radius of r fills the rings at distances 2 to r with random balls, 6 * d in each: none for
    // 1, 12 for 2, 12 + 18 = 30 for 3 and 54 for 4. Layers start at distance 2, so the outermost
    // one is r - 2.
    for (auto [radius, randoms] : {std::pair{1, 0}, {2, 12}, {3, 30}, {4, 54}}) {
        const json out = Convert(tl, {{"numColors", 3}, {"numLayers", radius}});
        EXPECT_EQ(out["NumberBallRandom"], randoms) << radius;
        EXPECT_EQ(out["BallList"].size(), static_cast<std::size_t>(randoms));
        for (const auto& b : out["BallList"]) EXPECT_LE(b["Layer"].get<int>(), radius - 2);
        EXPECT_EQ(tl.NumberRow(), 20);
    }
    tl.numberLayer = 2;
    const auto g = tl.TestAutoGenLevel();
    // Two layers leave just the ring of twelve around the centre. The centre stands at row 2,
    // column 2, index 2 * 20 + 2 = 42, which is just far enough from the edge for that ring to
    // fit.
    EXPECT_EQ(std::count(g.begin(), g.end(), -2), 12);
    EXPECT_EQ(g[2 * 20 + 2], -1);
}

TEST(Importer, LevelFailuresNameTheLevelAndTheOthersAreWritten) {
    const fs::path out = FixtureRoot() / "import_out";
    fs::remove_all(out);
    TestLevel tl;
    tl.outputFolder = out;
    // Messages name a level by its position in this list, counted from 0, while the files count
    // from 1: position 4 becomes 5.txt.
    json levels = json::array();
    levels.push_back(Playable({{"numColors", 2}, {"layout", Grid({{3, 5, 1}})}}));
    levels.push_back(Playable({{"numColors", 2}, {"layout", Grid({{3, 5, 8}})}}));  // 8 is no cell code
    levels.push_back(Playable({{"layout", Grid({{3, 5, 1}})}}));
    levels.push_back(Playable({{"numColors", 2}}));
    levels.push_back(Playable({{"numColors", 2}, {"layout", Grid({{4, 5, 1}})}}));  // touches the centre
    levels.push_back(Playable({{"numColors", 2}, {"layout", std::vector<int>(9, 1)}}));  // no centre
    levels.push_back("level");
    tl.textLevel = json{{"levels", levels}}.dump();
    LogCapture log;
    const TestLevel::Result r = tl.ReadMap();
    // Positions 0 and 4 are written and the other five fail. A failure does not end the run, or
    // 5.txt would be missing behind the three bad levels before it.
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(r.failed, 5);
    EXPECT_FALSE(r.Ok());
    EXPECT_TRUE(fs::exists(out / "1.txt"));
    EXPECT_FALSE(fs::exists(out / "2.txt"));
    EXPECT_TRUE(fs::exists(out / "5.txt"));
    EXPECT_TRUE(log.Contains("position 1: row 3, column 5 has the unsupported cell code 8", LogLevel::Error));
    EXPECT_TRUE(log.Contains("position 2 has no \"numColors\"", LogLevel::Error));
    EXPECT_TRUE(log.Contains("position 3 has neither \"layout\" nor \"numLayers\"", LogLevel::Error));
    EXPECT_TRUE(log.Contains("position 5 has no centre cell", LogLevel::Error));
    EXPECT_TRUE(log.Contains("cell 7,4,1 (row 4, column 5) finds no ring slot", LogLevel::Warning));  // by its name
    // The cell beside the centre was dropped, yet its level counts as written, so the result is a
    // valid map with no balls.
    EXPECT_EQ(json::parse(std::ifstream(out / "5.txt"))["BallList"].size(), 0u);

    // A range and a first number.
    fs::remove_all(out);
    // The range includes both ends, so 4 to 4 is a single level. The file number is numberFrom
    // plus the position in the whole list, 12 + 4 = 16, and does not restart at the beginning of
    // the range.
    tl.indexStart = 4;
    tl.indexEnd = 4;
    tl.numberFrom = 12;
    EXPECT_TRUE(tl.ReadMap().Ok());
    EXPECT_TRUE(fs::exists(out / "16.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);

    // listOk reports on the list as a whole, apart from the failures of single levels: here an
    // empty text, an array with no object around it, a value that is no array and a text that is
    // cut off.
    for (const char* bad : {"", "[]", "{\"levels\":3}", "{\"levels\":[1,"}) {
        tl.textLevel = bad;
        EXPECT_FALSE(tl.ReadMap().listOk) << bad;
    }
}

TEST(Importer, EveryWrittenMapReadsInTheGameAndARefusedOneIsNotWritten) {
    const fs::path out = FixtureRoot() / "import_checked";
    fs::remove_all(out);
    const json grid = Grid({{3, 5, 1}, {3, 6, -2}});
    struct Case {
        json level;
        const char* reason;  // empty: written
    } cases[] = {
        {Playable({{"numColors", 2}, {"layout", grid}}), ""},
        {{{"numColors", 2}, {"layout", grid}}, "\"PunishmentUpperLimit\" is missing"},
        {{{"numColors", 2}, {"punishmentUpperLimit", 4}, {"layout", grid}}, "\"NumPunishmentBubbles\" is missing"},
        {Playable({{"numColors", "three"}, {"layout", grid}}), "\"NumColors\""},
        {[&] {
             // Playable would overwrite a bad limit with 4, so the bad value goes in after it.
             json level = Playable({{"numColors", 2}, {"layout", grid}});
             level["punishmentUpperLimit"] = "many";
             return level;
         }(),
         "\"PunishmentUpperLimit\""},
        {Playable({{"numColors", 2}, {"iceProbability", "lots"}, {"layout", grid}}), "\"IceProbability\" value \"lots\""},
        // Read by the checks even where this map has no random ball to use it.
        {Playable({{"numColors", 2}, {"rockProbability", "some"}, {"layout", Grid({{3, 5, 1}})}}), "\"RockProbability\""},
        {Playable({{"numColors", 2}, {"lowFriction", "slippery"}, {"layout", grid}}), "\"LowFriction\""},
        {Playable({{"numColors", 2}, {"startingNewBubbles", {1, "red"}}, {"layout", grid}}), "\"StartingNewBubbles\""},
        {Playable({{"numColors", 12}, {"layout", grid}}), "more than the 10 ball colours"},
    };
    int position = 0;
    for (const Case& c : cases) {
        TestLevel tl;
        tl.outputFolder = out;
        // Each case sits at its own position, so its message and its file name have their own
        // numbers too. The strings in front of it would fail as levels; the failed count of 1
        // below shows that the range passes over them.
        tl.indexStart = tl.indexEnd = position;
        json levels = json::array();
        for (int k = 0; k < position; ++k) levels.push_back("skipped");
        levels.push_back(c.level);
        tl.textLevel = json{{"levels", levels}}.dump();
        LogCapture log;
        const TestLevel::Result r = tl.ReadMap();
        const fs::path file = out / (std::to_string(position + 1) + ".txt");
        if (*c.reason == '\0') {
            EXPECT_TRUE(r.Ok()) << c.level.dump();
            ASSERT_TRUE(fs::exists(file));
            std::ifstream in(file);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // An empty string from CheckMapText means no objection, so the file as written passes
            // the same check on its own.
            EXPECT_EQ(TestLevel::CheckMapText(position + 1, text), "");
        } else {
            EXPECT_FALSE(r.Ok()) << c.level.dump();
            EXPECT_EQ(r.failed, 1) << c.level.dump();
            EXPECT_FALSE(fs::exists(file)) << c.level.dump();
            // For position 1 this reads "position 1: the game would not load its map 2.txt: ", and
            // the reason follows it.
            const std::string expected = "position " + std::to_string(position) + ": the game would not load its map " +
                                         std::to_string(position + 1) + ".txt: ";
            EXPECT_TRUE(log.Contains(expected, LogLevel::Error)) << c.level.dump();
            EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error)) << c.level.dump();
        }
        ++position;
    }
}

TEST(Importer, ACellSpacingOfZeroOrLessConvertsNothing) {
    const fs::path out = FixtureRoot() / "import_spacing";
    // NaN compares false with everything, so a test for "zero or less" would let it through; only
    // a test that demands "above 0" turns it away.
    for (float d : {0.0f, -0.38f, std::nanf("")}) {
        fs::remove_all(out);
        TestLevel tl;
        tl.outputFolder = out;
        tl.distance = d;
        tl.textLevel = json{{"levels", {Playable({{"numColors", 2}, {"layout", Grid({{3, 5, 1}})}})}}}.dump();
        LogCapture log;
        const TestLevel::Result r = tl.ReadMap();
        EXPECT_FALSE(r.Ok()) << d;
        EXPECT_EQ(r.written, 0) << d;
        EXPECT_FALSE(fs::exists(out / "1.txt")) << d;
        EXPECT_TRUE(log.Contains("must be a number above 0", LogLevel::Error)) << d;
    }
}

TEST(Importer, AListThatIsNotJsonIsNamedWithLineColumnAndProblem) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"levels\": [\n  {\"numColors\": 2, levx}\n]}", "list.json: line 2, column 20: unexpected \"levx\""},
        {"{\"levels\": [1,", "list.json: line 1, column 15: the text ends before the JSON is complete"},
        {"  \n", "list.json: the file is empty"},
        {"{\"levels\": 3}", "list.json has no \"levels\" array"},
    };
    // Lines and columns count from 1. In the first text levx follows 19 characters of its line, so
    // it is at column 20. A text that stops early is reported one past its end: 14 characters give
    // column 15. Blanks alone count as an empty file.
    for (const Case& c : cases) {
        TestLevel tl;
        tl.sourceName = "list.json";
        tl.textLevel = c.text;
        LogCapture log;
        EXPECT_FALSE(tl.ReadMap().listOk) << c.text;
        EXPECT_TRUE(log.Contains(c.message, LogLevel::Error)) << c.text;
        EXPECT_FALSE(log.Contains("json.exception")) << c.text;
        EXPECT_FALSE(log.Contains("parse_error")) << c.text;
    }
}

TEST(Importer, ImportedMapLoadsOnTheBoard) {
    FreshWorld();
    StaticDataMgr::ResetForTests();
    Paths::SetAssetDir(MakeAssets(64));
    SetLevelRecords({{1, 3}});
    TestLevel tl;
    // The importer writes straight into the RingMaps folder of the assets, so LoadMap below reads
    // the 1.txt made here.
    tl.outputFolder = Paths::AssetDir() / "RingMaps";
    tl.textLevel = json{{"levels", {{{"numColors", 3}, {"punishmentUpperLimit", 4}, {"numPunishmentBubbles", 2},
                                     {"iceProbability", 0.5}, {"numLayers", 3}}}}}.dump();
    ASSERT_TRUE(tl.ReadMap().Ok());
    SceneObject& obj = World::Create("GameMap");
    GameMap& map = obj.Add<GameMap>();
    LogCapture log;
    map.LoadMap("1");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(map.GetBallCount(), 30);
    // Three layers make 12 + 18 = 30 random balls, and a probability of 0.5 turns exactly 15 of
    // them into ice. The share is a fixed count, not a separate draw for each ball.
    EXPECT_EQ(map.GetTypedBallCount(EBallType::Ice, EColorType::Rand), 15);
    FreshWorld();
    StaticDataMgr::ResetForTests();
}

TEST(Importer, NumberingInsertsLevelLabels) {
    const std::string in = "[\n{\n\"nTimes\":1,\"a\":\"xxxxxxxxxxxxxxxxxxxxxxxxxx\"},\n{\n\"nTimes\":1}]";
    LogCapture log;
    const std::string out = TestLevelData::LoadFile(in);
    // The label goes two characters before the marker.
    EXPECT_EQ(out, "[\n\"Level_\":1,\n{\n\"nTimes\":1,\"a\":\"xxxxxxxxxxxxxxxxxxxxxxxxxx\"},\n\"Level_\":2,\n{\n\"nTimes\":1}]");
    // These are the marker positions in the text as it was given: the opening quote of nTimes is
    // at index 4 and again at 52. The labels put in between do not shift them.
    EXPECT_TRUE(log.Contains("4-52"));
    EXPECT_EQ(TestLevelData::LoadFile("no marker"), "no marker");
    // Past 999 levels the label outgrows the 15-character step; every marker is still numbered once.
    std::string many = "[";
    for (int k = 0; k < 1200; ++k) many += "\n{\n\"nTimes\":1,\"layout\":[" + std::string(60, '0') + "]},";
    const std::string numbered = TestLevelData::LoadFile(many);
    EXPECT_NE(numbered.find("\"Level_\":1200,"), std::string::npos);
    EXPECT_EQ(numbered.find("\"Level_\":1201,"), std::string::npos);
}

TEST(Importer, CommandLine) {
    const char* bin = std::getenv("REEFSPIN_BIN");
    if (!bin) GTEST_SKIP() << "REEFSPIN_BIN is not set";
    const fs::path dir = FixtureRoot() / "cli";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "list.json") << json{{"levels", {Playable({{"numColors", 2}, {"layout", Grid({{3, 5, 1}})}}),
                                                         Playable({{"numColors", 2}, {"layout", Grid({{3, 5, 99}})}})}}}.dump();
    const std::string base = std::string(bin) + " import " + (dir / "list.json").string() + " --out " + (dir / "out").string();
    // The second level has the unsupported code 99. That alone makes the exit status non-zero,
    // while the good level before it is still written.
    EXPECT_NE(std::system((base + " > /dev/null 2>&1").c_str()), 0);
    EXPECT_TRUE(fs::exists(dir / "out" / "1.txt"));
    // Ending the range at position 0 leaves the bad level out, so the run succeeds, and the file
    // number is 7 + 0.
    EXPECT_EQ(std::system((base + " --to 0 --number-from 7 > /dev/null 2>&1").c_str()), 0);
    EXPECT_TRUE(fs::exists(dir / "out" / "7.txt"));
    std::ofstream(dir / "n.json") << "[\n{\n\"nTimes\":1}]";
    EXPECT_EQ(std::system((std::string(bin) + " import number " + (dir / "n.json").string() + " " +
                           (dir / "n2.json").string() + " > /dev/null 2>&1").c_str()),
              0);
    EXPECT_TRUE(fs::exists(dir / "n2.json"));

    // A file that is not JSON, and a cell spacing of 0: named in words, non-zero, nothing written.
    auto stderrOf = [&](const std::string& command) {
        // The status from system is used only as zero or not zero. The next command overwrites
        // err.txt, so it holds the messages of one run.
        const int status = std::system((command + " > /dev/null 2> " + (dir / "err.txt").string()).c_str());
        std::ifstream in(dir / "err.txt");
        return std::pair{status, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
    };
    std::ofstream(dir / "bad.json") << "{\"levels\": [\n  {\"numColors\": 2,, }\n]}";
    auto [status, err] = stderrOf(std::string(bin) + " import " + (dir / "bad.json").string() + " --out " + (dir / "bad").string());
    EXPECT_NE(status, 0);
    // Two spaces and 16 characters put the first comma at column 18, so the unexpected one is at
    // 19.
    EXPECT_NE(err.find("reefspin import: " + (dir / "bad.json").string() + ": line 2, column 19: unexpected \",\""), std::string::npos) << err;
    EXPECT_EQ(err.find("TestLevel:"), std::string::npos) << err;
    EXPECT_EQ(err.find("json.exception"), std::string::npos) << err;
    // The range leaves only the good level of list.json, so the spacing of 0 is the one thing left
    // that can fail.
    std::tie(status, err) = stderrOf(std::string(bin) + " import " + (dir / "list.json").string() + " --to 0 --out " +
                                     (dir / "flat").string() + " --distance 0");
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("must be a number above 0"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "flat" / "1.txt"));
}

}  // namespace
}  // namespace rs::test
