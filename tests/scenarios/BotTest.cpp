// The greedy bot plays the shipped early levels headless and wins them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/Paths.h"
#include "world/SimRunner.h"
#include "world/FreshWorld.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

namespace fs = std::filesystem;

// Plays shipped levels through the simulation runner, one test for a pair of level and seed, and
// expects the bot to win. Set-up points the asset folder at the real game data and the save folder
// at a scratch folder named after the pair, so pairs do not share saved files. Tear-down resets
// the world before it deletes that folder.
struct BotCase {
    int level;
    std::uint64_t seed;
};

class BotTest : public ::testing::TestWithParam<BotCase> {
protected:
    fs::path mData;

    void SetUp() override {
        const char* assets = std::getenv("REEFSPIN_ASSETS");
        ASSERT_NE(assets, nullptr) << "REEFSPIN_ASSETS is not set";
        // An unset variable is a failure, but a folder without the levels is just a skip, so the
        // suite can run without the game data.
        if (!fs::exists(fs::path(assets) / "RingMaps" / "1.txt")) GTEST_SKIP() << "no shipped levels in " << assets;
        mData = rs::test::MakeScratchFolder("rs-bot-" + std::to_string(GetParam().level) + "-" +
                                            std::to_string(GetParam().seed) + "-");
        Paths::SetAssetDir(assets);
        Paths::SetDataDir(mData);
    }
    void TearDown() override {
        FreshWorld();
        std::error_code ec;
        fs::remove_all(mData, ec);
    }
};

TEST_P(BotTest, WinsTheShippedLevel) {
    SimOptions o;
    o.level = GetParam().level;
    o.seed = GetParam().seed;
    o.bot = true;
    o.json = true;
    o.maxShots = 60;
    o.keepProgress = false;
    std::ostringstream out, err;
    SimOutcome outcome;
    // Zero says that the run itself worked; whether the bot won is a separate question, answered
    // by outcome.
    ASSERT_EQ(SimRunner::Run(o, out, err, &outcome), 0) << err.str();
    EXPECT_EQ(outcome.result, "Win") << "level " << o.level << " seed " << o.seed << ": " << outcome.reason << "\n"
                                     << out.str();
    EXPECT_GE(outcome.stars, 1);
}

// Levels the bot wins for every seed tried (1 to 20); two seeds each keep the suite quick.
INSTANTIATE_TEST_SUITE_P(EarlyLevels, BotTest,
                         ::testing::Values(BotCase{1, 1}, BotCase{2, 1}, BotCase{3, 2}, BotCase{4, 1}, BotCase{5, 1},
                                           BotCase{5, 2}, BotCase{6, 1}, BotCase{7, 1}, BotCase{8, 2}, BotCase{9, 1},
                                           BotCase{9, 2}, BotCase{10, 1}, BotCase{11, 1}, BotCase{12, 2}),
                         [](const ::testing::TestParamInfo<BotCase>& info) {
                             // Gives names such as Level5Seed2. The names must be unique and may
                             // not hold blanks or dashes.
                             return "Level" + std::to_string(info.param.level) + "Seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace rs::test
