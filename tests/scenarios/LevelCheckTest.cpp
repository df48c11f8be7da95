// The level validator on the shipped levels (quick form: the maps, and a few bot runs) and on a
// folder of maps with one fault of each kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Paths.h"
#include "support/ScratchDir.h"
#include "world/FreshWorld.h"
#include "world/LevelCheck.h"

namespace rs::test {
namespace {

namespace fs = std::filesystem;

// Runs the level validator in its two forms, reading the maps without play and letting the bot
// play them, and compares the reports with what the level data must hold. One test damages a copy
// of the shipped maps, so the originals stay as they are. Reports list levels in ascending order,
// which is why tests find a level at its number minus one. The fixture sets the asset and data
// folders, which are shared static state, before a check runs.
class LevelCheckTest : public ::testing::Test {
protected:
    fs::path mAssets;
    ScratchDir mData;

    void SetUp() override {
        const char* assets = std::getenv("REEFSPIN_ASSETS");
        ASSERT_NE(assets, nullptr) << "REEFSPIN_ASSETS is not set";
        mAssets = assets;
        if (!fs::exists(mAssets / "RingMaps" / "1.txt")) GTEST_SKIP() << "no shipped levels in " << assets;
        Paths::SetAssetDir(mAssets);
        Paths::SetDataDir(mData.Path());
    }
    void TearDown() override { FreshWorld(); }

    static bool HasError(const LevelReport& l, const std::string& text) {
        return std::any_of(l.errors.begin(), l.errors.end(),
                           [&](const std::string& e) { return e.find(text) != std::string::npos; });
    }
};

TEST_F(LevelCheckTest, EveryShippedLevelHasOneMapThatLoadsAndKeepsToItsRecord) {
    LevelCheckOptions o;
    const LevelCheckReport r = LevelCheck::CheckMaps(o);
    std::ostringstream table;
    LevelCheck::PrintTable(r, table);
    EXPECT_EQ(r.ErrorCount(), 0) << table.str();
    ASSERT_EQ(r.levels.size(), 110u);
    for (const LevelReport& l : r.levels) {
        EXPECT_GE(l.balls, 12) << "level " << l.level;
        // Eleven levels make a zone: 11 gives 10 / 11 + 1 = 1, 12 gives 2 and 110 gives 10.
        EXPECT_EQ(l.zone, (l.level - 1) / 11 + 1);
        // Each special waits for the level whose tip explains it.
        for (const std::string& s : l.specials) EXPECT_LE(LevelCheck::TipLevelOf(s), l.level) << s;
    }
    // The tip levels use their special plainly.
    auto has = [&](int level, const char* special) {
        // Level 34 is at index 33. The size asserted above keeps the index in range.
        const auto& s = r.levels[static_cast<std::size_t>(level - 1)].specials;
        return std::find(s.begin(), s.end(), special) != s.end();
    };
    EXPECT_TRUE(has(34, "ice"));
    EXPECT_TRUE(has(45, "stone"));
    EXPECT_TRUE(has(56, "bomb"));
    EXPECT_TRUE(has(89, "poison"));
    // Each kind of ball, and the loose cluster, has a level of its own where it first turns up.
    std::map<std::string, int> first;
    // emplace leaves an existing entry alone, so with levels in ascending order the lowest level
    // of a special is the one kept.
    for (const LevelReport& l : r.levels)
        for (const std::string& s : l.specials) first.emplace(s, l.level);
    const std::map<std::string, int> expected = {{"lowfriction", 10}, {"random", 25}, {"ice", 34},
                                                 {"split", 40},       {"stone", 45},  {"change", 51},
                                                 {"bomb", 56},        {"icybomb", 62}, {"poison", 89}};
    // Whole maps are compared, so a kind that is missing, unexpected or too early fails alike.
    EXPECT_EQ(first, expected);
}

TEST_F(LevelCheckTest, EachFaultOfAMapFolderIsAnErrorNamingItsLevel) {
    ScratchDir maps;
    for (const auto& e : fs::directory_iterator(mAssets / "RingMaps")) fs::copy_file(e.path(), maps / e.path().filename());
    fs::remove(maps / "2.txt");                                  // a record without its map
    fs::copy_file(maps / "1.txt", maps / "111.txt");             // a map without its record
    std::ofstream(maps / "3.txt") << "{\"NumColors\": 3, \"BallList\": [";  // does not parse
    auto edit = [&](int level, auto change) {
        std::ifstream in(maps / (std::to_string(level) + ".txt"));
        nlohmann::json j = nlohmann::json::parse(in);
        // The reader lets go of the file before it is written again. The temporary output stream
        // below closes at the end of its own statement, so the map is complete when the check
        // reads it.
        in.close();
        change(j);
        std::ofstream(maps / (std::to_string(level) + ".txt")) << j.dump();
    };
    edit(4, [](nlohmann::json& j) { j["NumColors"] = 9; });  // more colours than the record's 3
    edit(5, [](nlohmann::json& j) { j["BallList"][0]["BallType"] = 1; });  // ice before its tip
    edit(6, [](nlohmann::json& j) { j.erase("PunishmentUpperLimit"); });    // the reader stops
    edit(7, [](nlohmann::json& j) {  // a corner of the fourth ring reaches over the shooter's ball
        j["BallList"].push_back({{"BallType", 0}, {"ColorType", 1}, {"Layer", 3}, {"Phase", 3}, {"Index", 0}});
    });

    LevelCheckOptions o;
    o.maps = maps.Path();
    const LevelCheckReport r = LevelCheck::CheckMaps(o);
    // The 110 shipped levels plus a row for 111, which has a map but no record; level 2 keeps its
    // row though its map is gone.
    ASSERT_EQ(r.levels.size(), 111u);
    auto level = [&](int n) -> const LevelReport& { return r.levels[static_cast<std::size_t>(n - 1)]; };
    EXPECT_TRUE(HasError(level(2), "level 2: no map file 2.txt"));
    EXPECT_TRUE(HasError(level(111), "level 111: map file 111.txt has no level record"));
    EXPECT_TRUE(HasError(level(3), "level 3: map file 3.txt: not JSON"));
    EXPECT_TRUE(HasError(level(4), "level 4: the map uses 9 colours, its level record allows 3"));
    EXPECT_TRUE(HasError(level(5), "level 5: has ice balls before level 34"));
    EXPECT_TRUE(HasError(level(6), "level 6: the map does not load"));
    EXPECT_TRUE(HasError(level(7), "level 7: the ball at 3_3_0 comes down onto the shooter as the cluster turns"));
    // Seven levels were damaged, so a fault must give one error without follow-up errors, and the
    // untouched levels must give none.
    EXPECT_EQ(r.ErrorCount(), 7);
    EXPECT_FALSE(r.Ok());
    // The asset folder is the shipped one again.
    EXPECT_EQ(Paths::AssetDir(), mAssets);
}

TEST_F(LevelCheckTest, WorkersPlayEachLevelOverItsSeedsAndTheReportSumsThemUp) {
    LevelCheckOptions o;
    o.from = 1;
    o.to = 3;
    o.seeds = 2;
    o.jobs = 2;
    const LevelCheckReport r = LevelCheck::Run(o);
    ASSERT_EQ(r.levels.size(), 3u);
    for (const LevelReport& l : r.levels) {
        EXPECT_EQ(l.seeds, 2) << "level " << l.level;
        // The message is evaluated just when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(l.errors.empty()) << l.errors.front();
        EXPECT_GE(l.wins, 1) << "level " << l.level;
        // The average is cut to a whole number first. The worst run cannot lie below the average:
        // 7.5 shots on average means a worst of at least 8.
        EXPECT_GE(l.worstShots, static_cast<int>(l.avgShots));
        // A win earns at least one star, so with 1 win in 2 seeds the average over the seeds is at
        // least 0.5.
        EXPECT_GE(l.avgStars, 1.0 * l.wins / l.seeds);
    }
    // Levels 1 to 3 lie in the first zone. Its first and last are the levels that were played, not
    // the limits of the whole zone.
    ASSERT_EQ(r.zones.size(), 1u);
    EXPECT_EQ(r.zones[0].first, 1);
    EXPECT_EQ(r.zones[0].last, 3);
    const nlohmann::json j = nlohmann::json::parse(LevelCheck::ToJson(r));
    EXPECT_EQ(j["levels"].size(), 3u);
    EXPECT_EQ(j["levels"][0]["seeds"], 2);
    for (const char* key : {"level", "wins", "seeds", "avgShots", "worstShots", "avgStars", "errors"})
        EXPECT_TRUE(j["levels"][0].contains(key)) << key;
    EXPECT_EQ(j["zones"][0]["zone"], 1);
}

TEST_F(LevelCheckTest, AnotherSampleOfSeedsStartsAtTheFirstSeedAsked) {
    LevelCheckOptions o;
    o.from = 1;
    o.to = 1;
    o.seeds = 1;
    o.firstSeed = 4;
    o.jobs = 1;
    const LevelCheckReport r = LevelCheck::Run(o);
    ASSERT_EQ(r.levels.size(), 1u);
    // The same level, seed and shot limit played directly must match a report of one seed, whose
    // average is that single run.
    const LevelRun alone = LevelCheck::PlayOne(1, 4, o.maxShots);
    ASSERT_TRUE(alone.win) << alone.reason;
    EXPECT_EQ(r.levels[0].wins, 1);
    EXPECT_EQ(r.levels[0].avgShots, alone.shots);
}

TEST_F(LevelCheckTest, LaterLevelsPlayToAnEndWithTheBot) {
    // One run on the tip level of each special and on the last level.
    for (int level : {34, 45, 56, 89, 110}) {
        // The run is given a limit of 200 shots. A loss is accepted here as long as it comes with
        // a reason.
        const LevelRun run = LevelCheck::PlayOne(level, 1, 200);
        EXPECT_GT(run.shots, 0) << "level " << level;
        EXPECT_TRUE(run.win || !run.reason.empty()) << "level " << level;
        EXPECT_EQ(run.reason.find("no run"), std::string::npos) << run.reason;
    }
}

// Builds reports by hand without the fixture, so it needs no level files. A level without a win
// and a level with an error must each spoil the result, and the two are tried one at a time.
TEST(LevelCheckReport, ALevelWonByNoSeedFailsTheCheck) {
    auto line = [](int level, int wins) {
        LevelReport l;
        l.level = level;
        l.zone = 1;
        l.seeds = 3;
        l.wins = wins;
        return l;
    };
    LevelCheckReport r;
    r.levels.push_back(line(1, 3));
    r.levels.push_back(line(2, 1));
    EXPECT_TRUE(r.Ok());
    r.levels.push_back(line(3, 0));
    EXPECT_FALSE(r.Ok());
    r.levels.back().wins = 1;
    r.levels.back().errors.push_back("level 3: broken");
    EXPECT_FALSE(r.Ok());
    LevelCheck::SumUpZones(r);
    ASSERT_EQ(r.zones.size(), 1u);
    // The zone's rate is the mean of its levels' rates: 3/3, 1/3 and 1/3 give 5/9, about 0.556.
    EXPECT_NEAR(r.zones[0].winRate, (1.0 + 1.0 / 3 + 1.0 / 3) / 3, 1e-9);
}

}  // namespace
}  // namespace rs::test
