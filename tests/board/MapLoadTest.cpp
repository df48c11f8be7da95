/*
 * Checks how a board turns a map text into placed balls, and what stays standing when it can't.
 * Many tests write a text with WriteMap, seed Random where the draws matter, call LoadMap, then
 * look at the board's fields, its balls and the captured log; the others build a board in code
 * through InitEmptyMap and CreateANewBall. The draws depend on order: stones and Random balls take
 * their colour before the colour list is topped up to the level record, colour 0 balls after it.
 * Balls come back from a pool, so a later load can hand out an object a test already holds.
 */
#include <gtest/gtest.h>

#include <any>
#include <map>

#include "board/BallPhysics.h"
#include "board/BoardTestSupport.h"
#include "board/GameUtils.h"
#include "platform/Random.h"
#include "events/EventMgr.h"

namespace rs::test {
namespace {

using C = EColorType;
using T = EBallType;

// Builds a map text that is complete apart from its balls. The balls argument is a comma-joined
// run of objects and may be empty. The extra argument is spliced in front of BallList, so it has
// to end with its own comma, as in "IceProbability":1.5, with the key quoted.
std::string MapText(const std::string& balls, const std::string& extra = "") {
    return R"({"Center":{"Position":[0,0,0]},"PunishmentUpperLimit":4,"NumPunishmentBubbles":2,"NumColors":3,)" + extra +
           R"("BallList":[)" + balls + R"(],"NumberBallRandom":0})";
}
// Writes one list entry with its five keys as bare numbers. Nothing is range-checked, which lets
// the failure tests ask for layer -1, phase 6 or ball kind 9 through the same helper.
std::string BallJson(int type, int colour, int l, int p, int i) {
    return "{\"BallType\":" + std::to_string(type) + ",\"ColorType\":" + std::to_string(colour) + ",\"Layer\":" +
           std::to_string(l) + ",\"Phase\":" + std::to_string(p) + ",\"Index\":" + std::to_string(i) + "}";
}

// Gives each test a board and a small set of level records. Each pair is a level number and the
// number of colours that level asks for, so level 2 wants six and level 7 none. Level 9 is left
// out on purpose: the tests for a missing record load it.
class MapLoad : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        SetLevelRecords({{1, 3}, {2, 6}, {3, 3}, {7, 0}});
    }
};

TEST_F(MapLoad, ReadsSettingsAndPlacesBalls) {
    // Mixes bare and quoted values, as in "1.5", "5" and "TRUE", and puts the keys of the second
    // ball in another order. All of them must be read, and the key Unknown must pass without even
    // a warning, which the counts of zero below confirm.
    WriteMap("1", R"({"Center":{"Position":["1.5",-2,0]},"PunishmentUpperLimit":"5","NumPunishmentBubbles":3,
        "NumColors":2,"LowFriction":"TRUE","StartingNewBubbles":[2,"1"],"NumberBallRandom":0,"Unknown":{"x":1},
        "BallList":[{"BallType":0,"ColorType":1,"Layer":0,"Phase":0,"Index":0},
                    {"Layer":"2","Phase":3,"Index":1,"BallType":"0","ColorType":2}]})");
    LogCapture log;
    map->LoadMap("1");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(log.Contains("Map Loaded:1", LogLevel::Info));
    EXPECT_EQ(map->numberMaxBall, 5);
    EXPECT_EQ(map->numberBallPunish, 3);
    EXPECT_EQ(map->numberColorBall, 2);
    // The file gives 2 and then "1", so the list holds Red before Green: the order of the file is
    // kept, not sorted.
    EXPECT_EQ(map->colorStarting, (std::vector<C>{C::Red, C::Green}));
    // Taken from the balls placed: the second entry sits on layer 2.
    EXPECT_EQ(map->maxLayer, 2);
    EXPECT_EQ(map->GetCenter()->Position(), (Vec3{1.5f, -2, 0}));
    EXPECT_EQ(map->GetCenter()->Name(), "BallCenter");
    EXPECT_FLOAT_EQ(BallPhysics::GetAngularDrag(*map->GetCenter()), 0.5f);
    ASSERT_EQ(map->GetBallCount(), 2);
    // A ball's address is layer, phase and index joined by underscores, and its object carries the
    // same address after "Ball_".
    Ball* b = map->GetBall("2_3_1");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mColorType, C::Red);
    EXPECT_EQ(b->Object().Name(), "Ball_2_3_1");
    EXPECT_EQ(b->Object().Parent(), map->GetCenter());
    EXPECT_FALSE(b->mIsFlyBall);
}

// With no LowFriction key the drag is 1.5, against the 0.5 that "TRUE" gives in the test above.
TEST_F(MapLoad, FrictionDefaultsToHigh) {
    WriteMap("1", MapText(""));
    map->LoadMap("1");
    EXPECT_FLOAT_EQ(BallPhysics::GetAngularDrag(*map->GetCenter()), 1.5f);
}

TEST_F(MapLoad, ColourListGrowsFromExplicitColoursThenTopsUp) {
    // NumColors 3, a Color ball of colour 9, then a stone; the record asks for 6 colours.
    WriteMap("2", MapText(BallJson(0, 9, 0, 0, 0) + "," + BallJson(2, 0, 0, 1, 0)));
    // NumColors 3 puts Green, Red and Purple in the list and the ball of colour 9 adds Pink. Only
    // after the stone has drawn do Yellow and DeepBlue bring the list up to the six of level 2. A
    // stone that came out Yellow or DeepBlue would mean the top-up had moved ahead of its draw.
    std::map<C, int> stoneColours;
    for (int seed = 0; seed < 60; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        map->LoadMap("2");
        EXPECT_EQ(map->mRandColorList, (std::vector<C>{C::Green, C::Red, C::Purple, C::Pink, C::Yellow, C::DeepBlue}));
        ++stoneColours[map->GetBall("0_1_0")->mColorType];
    }
    // Drawn while the list still held 1, 2, 3, 9 only.
    for (auto [c, n] : stoneColours) EXPECT_TRUE(c == C::Green || c == C::Red || c == C::Purple || c == C::Pink);
    // Exactly four keys over the sixty seeds: each colour of the short list turns up at least
    // once, so the draw is not stuck on a part of it.
    EXPECT_EQ(stoneColours.size(), 4u);
}

// The counterpart of the stone above. NumColors is 3 but level 2 asks for 6, and all six colours
// turn up over the seeds, so balls of colour 0 wait for the full list. Colour 0 itself must not be
// left on the board.
TEST_F(MapLoad, ColourZeroBallsDrawFromTheToppedUpList) {
    WriteMap("2", MapText(BallJson(0, 0, 0, 0, 0) + "," + BallJson(0, 0, 0, 0, 1)));
    std::set<C> seen;
    for (int seed = 0; seed < 80; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        map->LoadMap("2");
        seen.insert(map->GetBall("0_0_0")->mColorType);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_FALSE(seen.contains(C::Rand));
}

// The expected counts follow from rounding each share down and giving what is left over to the
// first kind. For Ice 0.7 and Stone 0.3 over 5 balls the shares are 3.5 and 1.5, cut to 3 and 1;
// the one ball still open becomes Ice, which makes 4 and 1.
TEST_F(MapLoad, RandomFillCountsAndShares) {
    struct Case {
        std::vector<T> kinds;
        std::vector<float> weights;
        int n;
        std::map<T, int> expect;
    };
    const Case cases[] = {
        {{T::Color, T::Ice, T::Stone}, {0.65f, 0.25f, 0.1f}, 10, {{T::Color, 7}, {T::Ice, 2}, {T::Stone, 1}}},
        // No remainder, so no Color entry; the fill-up uses the first kind.
        {{T::Ice, T::Stone}, {0.7f, 0.3f}, 10, {{T::Ice, 7}, {T::Stone, 3}}},
        {{T::Ice, T::Stone}, {0.7f, 0.3f}, 5, {{T::Ice, 4}, {T::Stone, 1}}},
        {{T::Color}, {1.0f}, 4, {{T::Color, 4}}},
        // Weights over 1 give a longer list; its tail is never used.
        {{T::Color, T::Bomb}, {1.0f, 0.5f}, 4, {{T::Color, 4}, {T::Bomb, 2}}},
    };
    for (const Case& c : cases) {
        const auto& list = GameUtils::GenerateBallType(c.kinds, c.weights, c.n);
        // Tallies by kind, so the order in which the list comes back is left unchecked here.
        std::map<T, int> got;
        for (T t : list) ++got[t];
        EXPECT_EQ(got, c.expect);
    }
}

TEST_F(MapLoad, ProbabilityKeysBuildTheKindList) {
    // Remainder 0.65 goes in front as Color; ice 0.25, rock 0.1: seven Color, two Ice, one Stone.
    std::string balls;
    // Ten different slots on layer 1: i / 3 is the phase and i % 3 the index, so i = 9 lands on
    // phase 3, index 0. A repeated address would be dropped and spoil the count of ten.
    for (int i = 0; i < 10; ++i) balls += (i ? "," : "") + BallJson(7, 0, 1, i / 3, i % 3);
    WriteMap("3", R"({"Center":{"Position":[0,0,0]},"PunishmentUpperLimit":4,"NumPunishmentBubbles":2,"NumColors":3,
        "IceProbability":0.25,"RockProbability":"0.1","NumberBallRandom":10,"BallList":[)" + balls + "]}");
    LogCapture log;
    map->LoadMap("3");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(map->GetTypedBallCount(T::Ice, C::Rand), 2);
    EXPECT_EQ(map->GetTypedBallCount(T::Stone, C::Rand), 1);
    EXPECT_EQ(map->GetBallCount(), 10);
    // Kind 7 in the file is just a placeholder; after the load each one must have been given a
    // real kind.
    EXPECT_EQ(map->GetTypedBallCount(T::Random, C::Rand), 0);
    EXPECT_TRUE(log.Contains("<color=cyan>"));
}

TEST_F(MapLoad, SameSeedSameBoardOtherSeedOtherDraws) {
    std::string balls;
    // Twelve Random balls, two to a phase on layer 0, then eighteen colour 0 balls, three to a
    // phase on layer 1. Both kinds and colours are thus drawn, which gives two seeds plenty of
    // room to differ.
    for (int i = 0; i < 12; ++i) balls += (i ? "," : "") + BallJson(7, 0, 0, i / 2, i % 2);
    for (int i = 0; i < 18; ++i) balls += "," + BallJson(0, 0, 1, i / 3, i % 3);
    WriteMap("3", R"({"Center":{"Position":[0,0,0]},"PunishmentUpperLimit":4,"NumPunishmentBubbles":2,"NumColors":3,
        "SkullProbability":0.3,"NumberBallRandom":12,"BallList":[)" + balls + "]}");
    auto board = [&](std::uint64_t seed) {
        // Seeding has to come right before the load, since the load takes its draws from this one
        // shared generator.
        Random::Seed(seed);
        map->LoadMap("3");
        std::vector<std::pair<std::string, std::pair<T, C>>> out;
        // Copies the values in the order ForEach visits them. Keeping the Ball pointers instead
        // would not do, as the next load changes what stands on the board.
        map->mBallDic.ForEach([&](const std::string& id, Ball* b) { out.push_back({id, {b->mBallType, b->mColorType}}); });
        return out;
    };
    const auto a = board(11);
    EXPECT_EQ(a, board(11));
    const auto b = board(12);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].first, b[i].first);  // same slots, same order
    EXPECT_NE(a, b);
}

TEST_F(MapLoad, ARandomBallResolvedToColorIgnoresTheFileColour) {
    WriteMap("1", R"({"Center":{"Position":[0,0,0]},"PunishmentUpperLimit":4,"NumPunishmentBubbles":2,"NumColors":2,
        "NumberBallRandom":1,"BallList":[{"BallType":7,"ColorType":9,"Layer":0,"Phase":0,"Index":0}]})");
    for (int seed = 0; seed < 20; ++seed) {
        Random::Seed(static_cast<std::uint64_t>(seed));
        map->LoadMap("1");
        // The file says colour 9 for this ball, yet Pink must not appear. Purple must not either,
        // although level 1 asks for three colours: the ball draws while the list holds just the
        // two from NumColors.
        const C c = map->GetBall("0_0_0")->mColorType;
        EXPECT_TRUE(c == C::Green || c == C::Red);
    }
}

TEST_F(MapLoad, FailuresAreLoggedAndNeverCrash) {
    struct Case {
        const char* name;
        std::string text;  // "" leaves the file out
        // Part of the error that LoadMap logs. The same words must also be in the answer of
        // CheckMap, except for the row without a file.
        const char* message;
        bool centre;  // the centre is set up before the failure
    };
    const std::string okBall = BallJson(0, 1, 0, 0, 0);
    // Rows that fail before the centre exists stand first, the others after them. The replace
    // counts 21 and 20 are the lengths of the NumberBallRandom entry with and without its leading
    // comma, so they must follow any change to that part of MapText.
    const Case cases[] = {
        {"404", "", "Didn't find resource at:RingMaps/404", false},
        {"1", " ", "is not JSON", false},
        {"1", "{\"a\":", "is not JSON", false},
        {"1", "[1,2]", "not a JSON object", false},
        {"1", R"({"PunishmentUpperLimit":4,"NumPunishmentBubbles":2})", "\"NumColors\" is missing", false},
        {"1", R"({"PunishmentUpperLimit":"4x","NumPunishmentBubbles":2,"NumColors":3})", "\"PunishmentUpperLimit\" value \"4x\" is not an integer", false},
        {"1", R"({"PunishmentUpperLimit":4,"NumPunishmentBubbles":2,"NumColors":3,"Center":{"Position":[0,0]}})", "\"Position\"", false},
        {"1", R"({"PunishmentUpperLimit":4,"NumPunishmentBubbles":2,"NumColors":3,"LowFriction":"yes","Center":{"Position":[0,0,0]}})", "\"LowFriction\"", false},
        {"1", R"({"PunishmentUpperLimit":4,"NumPunishmentBubbles":2,"NumColors":12,"Center":{"Position":[0,0,0]}})", "\"NumColors\" is 12", false},
        {"1", MapText(okBall).replace(MapText(okBall).find(",\"NumberBallRandom\":0"), 21, ""), "\"NumberBallRandom\" is missing", true},
        {"1", MapText(BallJson(0, 1, 20, 0, 0)), "slot 20_0_0 is not on the board", true},
        {"1", MapText(BallJson(0, 1, 0, 6, 0)), "slot 0_6_0", true},
        {"1", MapText(BallJson(0, 1, 1, 0, 3)), "slot 1_0_3", true},
        {"1", MapText(BallJson(0, 1, -1, 0, 0)), "slot -1_0_0", true},
        {"1", MapText(BallJson(9, 1, 0, 0, 0)), "\"BallType\" 9 is not a ball kind", true},
        {"1", MapText(BallJson(0, 11, 0, 0, 0)), "\"ColorType\" 11", true},
        {"1", MapText("{\"BallType\":0,\"Layer\":0,\"Phase\":0,\"Index\":0}"), "BallList[0] \"ColorType\" is missing", true},
        {"1", MapText(okBall + ",7"), "BallList[1] is not an object", true},
        {"1", MapText(BallJson(7, 0, 0, 0, 0)), "one Random ball more than \"NumberBallRandom\" (0)", true},
        {"1", MapText(okBall, "\"IceProbability\":1.5,").replace(MapText(okBall, "\"IceProbability\":1.5,").find("\"NumberBallRandom\":0"), 20, "\"NumberBallRandom\":2"), "\"IceProbability\" value \"1.5\"", true},
        {"abc", MapText(okBall), "the map name is not a level number", true},
        {"70000", MapText(okBall), "the map name is not a level number", true},
        {"9", MapText(okBall), "Can't find LevelData with map name:9", true},
        // NumColors 0, a stone first: no colour to draw from at that point.
        {"7", R"({"Center":{"Position":[0,0,0]},"PunishmentUpperLimit":4,"NumPunishmentBubbles":2,"NumColors":0,"NumberBallRandom":0,"BallList":[{"BallType":2,"Layer":0,"Phase":0,"Index":0}]})", "needs a random colour", true},
        {"7", R"({"Center":{"Position":[0,0,0]},"PunishmentUpperLimit":4,"NumPunishmentBubbles":2,"NumColors":0,"NumberBallRandom":0,"BallList":[{"BallType":0,"ColorType":0,"Layer":0,"Phase":0,"Index":0}]})", "has no colour to draw from", true},
    };
    for (const Case& c : cases) {
        // Many rows share the name "1", and the row without text needs to find no file, so the map
        // of the row before has to go first.
        std::filesystem::remove_all(Paths::AssetDir() / "RingMaps");
        if (!c.text.empty()) WriteMap(c.name, c.text);
        LogCapture log;
        // The check finds the same fault in the reader's words, before anything is built.
        const std::string why = GameMap::CheckMap(c.name);
        // For a file that isn't there the check says "is missing", while the load names the
        // resource it looked for; hence the different words for an empty text.
        EXPECT_NE(why.find(c.text.empty() ? "is missing" : c.message), std::string::npos) << c.text << " -> " << why;
        map->LoadMap(c.name);
        EXPECT_TRUE(log.Contains(c.message, LogLevel::Error)) << c.name << ": " << c.text;
        EXPECT_FALSE(log.Contains("Map Loaded:"));
        // Holds even where a good ball comes before the bad entry, as in the row that appends ",7"
        // to okBall. A load that fails leaves no part of its ball list on the board.
        EXPECT_EQ(map->GetBallCount(), 0) << c.text;
        // Since the rows expecting no centre come first in the table, none of them can meet a
        // centre set up by an earlier row. Keep that order when adding rows.
        EXPECT_EQ(map->GetCenter() != nullptr, c.centre) << c.text;
        // Failures name the map.
        if (std::string(c.message).find("LevelData") == std::string::npos && !c.text.empty()) {
            EXPECT_TRUE(log.Contains(std::string("LoadMap:") + c.name + ":")) << c.text;
        }
    }
    // With the folder gone, the load of a missing map must also report the path it tried, besides
    // the resource message checked in the table.
    std::filesystem::remove_all(Paths::AssetDir() / "RingMaps");
    LogCapture log;
    map->LoadMap("404");
    // The folder is named with the platform's separator.
    EXPECT_TRUE(log.Contains("Map file not found:" + (std::filesystem::path("Map") / "404").string(), LogLevel::Error));
}

TEST_F(MapLoad, CheckReadsAPlayableMapWithoutBuildingOrDrawing) {
    // A random ball and a stone: a load would draw their kinds and colours.
    WriteMap("1", R"({"Center":{"Position":[0,0,0]},"PunishmentUpperLimit":4,"NumPunishmentBubbles":2,"NumColors":3,
        "NumberBallRandom":1,"IceProbability":0.5,"BallList":[)" + BallJson(7, 0, 0, 0, 0) + "," + BallJson(2, 0, 1, 0, 0) + "]}");
    // Notes the first number of seed 5 and then rewinds to it. If CheckMap drew even once, the
    // Range call after it would give the second number of the sequence instead of firstDraw.
    Random::Seed(5);
    const int firstDraw = Random::Range(0, 1000000);
    Random::Seed(5);
    const std::size_t objects = World::AllObjects().size();
    EXPECT_EQ(GameMap::CheckMap("1"), "");
    EXPECT_EQ(World::AllObjects().size(), objects);
    EXPECT_EQ(Random::Range(0, 1000000), firstDraw);
    map->LoadMap("1");
    EXPECT_EQ(map->GetBallCount(), 2);  // and the same text loads
}

TEST_F(MapLoad, MissingLevelRecordKeepsTheCentreAndAddsRed) {
    WriteMap("9", MapText(BallJson(0, 1, 0, 0, 0)));
    map->LoadMap("9");
    ASSERT_NE(map->GetCenter(), nullptr);
    EXPECT_EQ(map->GetBallCount(), 0);
    // NumColors 3 gives the first three colours. With no record to say how many are wanted, one
    // more Red is appended, so Red stands in the list twice.
    EXPECT_EQ(map->mRandColorList, (std::vector<C>{C::Green, C::Red, C::Purple, C::Red}));
}

TEST_F(MapLoad, DuplicateAddressKeepsTheFirst) {
    WriteMap("1", MapText(BallJson(0, 1, 0, 0, 0) + "," + BallJson(0, 2, 0, 0, 0)));
    LogCapture log;
    map->LoadMap("1");
    EXPECT_TRUE(log.Contains("Ball already exists:0_0_0", LogLevel::Warning));
    EXPECT_EQ(map->GetBallCount(), 1);
    // The second entry, Red at the same address, is dropped with a warning; it neither replaces
    // the first nor fails the load.
    EXPECT_EQ(map->GetBall("0_0_0")->mColorType, C::Green);
}

TEST_F(MapLoad, EditorModeReadsTheEditorFolder) {
    // The scene is opened before the GameMap is added, and the flag is asserted at once because
    // the folder and the handling of colour 0 below both depend on editor mode.
    World::RegisterScene("MapEditor", [] {});
    World::OpenSceneNow("MapEditor");
    SceneObject& obj = World::Create("EditorBoard");
    GameMap& editorMap = obj.Add<GameMap>();
    ASSERT_TRUE(editorMap.mIsInEditorMode);
    LogCapture log;
    editorMap.LoadMap("5");
    EXPECT_TRUE(log.Contains("File Not exist:Resources/Map/5", LogLevel::Error));
    editorMap.LoadMap("../5");
    EXPECT_TRUE(log.Contains("File Not exist:Resources/Map/../5", LogLevel::Error));

    // A board saved by the editor reads back the same, colour 0 kept in the editor.
    SetLevelRecords({{5, 3}});
    editorMap.InitEmptyMap("5", {0, 1, 0}, true);
    editorMap.numberMaxBall = 6;
    editorMap.numberBallPunish = 2;
    editorMap.numberColorBall = 3;
    editorMap.colorStarting = {C::Blue};
    editorMap.CreateANewBall(T::Color, C::Rand, 0, 0, 0);
    editorMap.CreateANewBall(T::Color, C::Yellow, 0, 1, 1);
    editorMap.CreateANewBall(T::Ice, C::Red, 1, 2, 2);
    EXPECT_EQ(editorMap.GetBall("0_0_0")->mColorType, C::Rand);
    ASSERT_TRUE(editorMap.SaveMap());
    const std::string saved = editorMap.ToMapText();
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // text begins with these keys, in this order.
    EXPECT_EQ(saved.rfind("{\"Center\":{\"Position\":[0.0,1.0,0.0]},\"PunishmentUpperLimit\":6,", 0), 0u) << saved;
    // The two failed loads above left errors in the capture, which would spoil the count of zero
    // below.
    log.Clear();
    editorMap.LoadMap("5");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // The first 60 characters hold the centre and the key PunishmentUpperLimit, and end just
    // before its value. The balls and starting colours are compared one by one below.
    EXPECT_EQ(editorMap.ToMapText().substr(0, 60), saved.substr(0, 60));
    EXPECT_EQ(editorMap.GetBallCount(), 3);
    EXPECT_EQ(editorMap.GetBall("0_0_0")->mColorType, C::Rand);
    EXPECT_EQ(editorMap.GetBall("0_1_1")->mColorType, C::Yellow);
    EXPECT_EQ(editorMap.GetBall("1_2_2")->mBallType, T::Ice);
    EXPECT_EQ(editorMap.colorStarting, (std::vector<C>{C::Blue}));
    EXPECT_FLOAT_EQ(BallPhysics::GetAngularDrag(*editorMap.GetCenter()), 0.5f);
}

TEST_F(MapLoad, CollisionAlertAtTheWallCircle) {
    EventMgr::mInstance = &World::Create("EventMgr").Add<EventMgr>();
    std::vector<Ball*> warned;
    // The payload has to be exactly a Ball*, because any_cast throws on any other type. The
    // callback writes to a local vector, so it must not be called after this test ends.
    EventMgr::AddEventHandler("BallWillCollide", EventCallBack::Of(this, "t", [&](const std::any& p) {
        warned.push_back(std::any_cast<Ball*>(p));
    }));
    SceneObject& alertTemplateUser = World::Create("x");
    (void)alertTemplateUser;
    Templates::Register("Effects/BallCollisionAlert", [](SceneObject&) {});
    map->InitEmptyMap("1", {}, false);  // centre scale 0.85
    // Set after InitEmptyMap, which works out a distance of its own. A ball's centre lies at 0.85
    // times its layer plus 2, and its edge 0.425 further out: layer 2 reaches 3.825 and stays
    // inside 4, layer 3 reaches 4.675 and does not.
    map->mMinCenterWallDistance = 4;
    Ball* b1 = map->CreateANewBall(T::Color, C::Red, 1, 0, 0);  // 2.55, edge 2.975
    Ball* b2 = map->CreateANewBall(T::Color, C::Red, 2, 0, 0);  // 3.4, edge 3.825
    Ball* b3 = map->CreateANewBall(T::Color, C::Red, 3, 0, 0);  // 4.25, edge 4.675
    EXPECT_FALSE(b1->IsCollisionAlert());
    EXPECT_FALSE(b2->IsCollisionAlert());
    EXPECT_TRUE(b3->IsCollisionAlert());
    EXPECT_EQ(warned, (std::vector<Ball*>{b3}));
    EXPECT_TRUE(map->HasCollisionAlert());
    SceneObject* mark = b3->mCollisionAlert.Get();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->Parent(), &b3->Object());
    EXPECT_FLOAT_EQ(mark->LocalPosition().z, -0.01f);
    // The mark stays with the ball object; a reused ball placed inside hides it.
    map->DeleteBall(*b3, false);
    EXPECT_FALSE(map->HasCollisionAlert());
    Ball* again = map->CreateANewBall(T::Color, C::Red, 0, 0, 0);
    EXPECT_EQ(again, b3);
    EXPECT_FALSE(again->IsCollisionAlert());
    EXPECT_EQ(again->mCollisionAlert.Get(), mark);
}

TEST_F(MapLoad, WallDistanceTakesTheNearestOfTopLeftRight) {
    // A stand of fixed screen edges: top at y 9, left at x -3, right at x 5. From a centre at x 1
    // the distances are 9, 4 and 4, so the nearest is 4.
    BoardServices::screenEdges = [](Vec3 p) { return ScreenEdgePoints{{p.x, 9, 0}, {-3, p.y, 0}, {5, p.y, 0}}; };
    map->InitEmptyMap("1", {1, 0, 0}, false);
    EXPECT_FLOAT_EQ(map->mMinCenterWallDistance, 4.0f);
    // A wall object 2.5 above the centre is nearer than any screen edge and takes over. Moving it
    // out to 8 later doesn't raise the distance again, even though the map is set up anew.
    SceneObject& wall = World::Create("Wall_Top");
    wall.SetTag("Wall");
    wall.SetPosition({1, 2.5f, 0});
    map->InitEmptyMap("1", {1, 0, 0}, false);
    EXPECT_FLOAT_EQ(map->mMinCenterWallDistance, 2.5f);
    wall.SetPosition({1, 8, 0});
    map->InitEmptyMap("1", {1, 0, 0}, false);
    EXPECT_FLOAT_EQ(map->mMinCenterWallDistance, 2.5f);  // only ever lowered
}

TEST_F(MapLoad, NewLayerShells) {
    map->InitEmptyMap("1", {}, false);
    map->CreateANewLayerBalls(T::Color, C::Red);
    // A layer has six phases of layer + 2 slots: 12 on layer 0, 18 on layer 1 and 24 on layer 2,
    // which gives the running totals 12, 30 and 54.
    EXPECT_EQ(map->GetBallCount(), 12);
    map->CreateANewLayerBalls(T::Color, C::Red);
    EXPECT_EQ(map->GetBallCount(), 30);
    map->CreateANewLayerBalls(T::Color, C::Red);
    EXPECT_EQ(map->GetBallCount(), 54);
    for (int i = 0; i <= 3; ++i) EXPECT_NE(map->GetBall(2, 4, i), nullptr);

    map->DeleteAllBalls(false);
    map->CreateANewBall(T::Color, C::Red, 0, 0, 0);
    map->CreateANewLayerBalls(T::Stone, C::Red);
    // One ball stood before the call. It adds the eleven free slots of layer 0 and the slot 1_0_0
    // outside the old ball: 1 + 11 + 1 = 13.
    EXPECT_EQ(map->GetBallCount(), 13);
    EXPECT_NE(map->GetBall("1_0_0"), nullptr);
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i < 2; ++i) EXPECT_NE(map->GetBall(0, p, i), nullptr);
    EXPECT_EQ(map->GetBall("1_0_1"), nullptr);  // held by 0_0_0 and 0_0_1, but 0_0_1 is new
}

TEST_F(MapLoad, ReloadRebuildsReusedBallsCompletely) {
    WriteMap("1", MapText(BallJson(0, 1, 0, 0, 0)));
    map->LoadMap("1");
    Ball* first = map->GetBall("0_0_0");
    // Scale, selection, kind and colour are all spoiled here, so a value that the reload forgets
    // to reset shows up in the checks below.
    first->Object().SetLocalScale(0.0f);
    first->mSelected = true;
    first->SetBallType(T::Spliting, C::Red);
    map->LoadMap("1");
    Ball* again = map->GetBall("0_0_0");
    EXPECT_EQ(again, first);  // from the pool
    EXPECT_EQ(again->Object().LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_FALSE(again->mSelected);
    EXPECT_EQ(again->mBallType, T::Color);
    EXPECT_FALSE(again->m_MaskLayer->Object().ActiveSelf());
    EXPECT_EQ(again->Object().Parent(), map->GetCenter());
    // One child, the ball itself: the reload must not leave anything from the first load hanging
    // on the centre.
    EXPECT_EQ(map->GetCenter()->Children().size(), 1u);
}

}  // namespace
}  // namespace rs::test
