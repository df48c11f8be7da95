// The `reefspin data` commands, run as the real program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DataTestUtil.h"
#include "data/StaticDataMgr.h"

namespace rs {
namespace {

using Json = nlohmann::ordered_json;

// The environment variables name the program and its assets. Without both, SetUp skips the test
// before its body runs, so the bodies can use mBin and mXml unchecked. googletest builds a new
// fixture object per test, which gives each one its own mDir.
class DataCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("REEFSPIN_BIN");
        const char* assets = std::getenv("REEFSPIN_ASSETS");
        if (bin == nullptr || assets == nullptr) GTEST_SKIP() << "REEFSPIN_BIN and REEFSPIN_ASSETS are not set";
        mBin = bin;
        mXml = std::filesystem::path(assets) / "Xml";
        StaticDataMgr::ResetForTests();
    }
    // env goes in front of the program as shell assignments, so the variables reach this one
    // process and not the test itself. args is pasted in as it stands, so a path has to pass
    // through Q first. Each call overwrites the stdout.txt and stderr.txt that the previous one
    // left in mDir.
    test::RunResult Data(const std::string& args, const std::string& env = "") {
        return test::Run(env + " '" + mBin + "' data " + args, mDir.Path());
    }
    // Quotes a path for the shell, so blanks in it do no harm; the path must not hold a single
    // quote itself.
    std::string Q(const std::filesystem::path& p) const { return "'" + p.string() + "'"; }

    std::string mBin;
    std::filesystem::path mXml;
    test::TempDir mDir;
};

TEST_F(DataCommand, DumpPrintsEveryShippedFile) {
    // The numbers are lower bounds, so tables may grow without touching the test. Strings is
    // listed with 0, which the max below lifts to 1: an empty table fails too.
    const std::pair<const char*, std::size_t> files[] = {{"Guide.bytes", 6},  {"Item.bytes", 2},    {"Level.bytes", 110},
                                                         {"Lock.bytes", 11}, {"Strings.bytes", 0}, {"TaskStep.bytes", 2}};
    for (const auto& [name, atLeast] : files) {
        const auto r = Data("dump " + Q(mXml / name));
        ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
        const Json records = Json::parse(r.out);
        ASSERT_TRUE(records.is_array()) << name;
        EXPECT_GE(records.size(), std::max<std::size_t>(atLeast, 1)) << name;
        // The ordered Json keeps keys as they were printed, so begin() is the first field of the
        // record. The default nlohmann type would sort the keys by name.
        EXPECT_EQ(records[0].begin().key(), "mID") << name;
    }
    const Json levels = Json::parse(Data("dump " + Q(mXml / "Level.bytes")).out);
    EXPECT_EQ(levels[0]["mMapName"], "Reef01");
    EXPECT_EQ(levels[0]["mStarBallCntRatio"].size(), 3u);
}

TEST_F(DataCommand, DumpTakesTheTableFromTheOptionWhenTheNameSaysNothing) {
    // The copy keeps the content of Lock.bytes under a name that matches no table. The first dump
    // has to fail and point to --table, and the second then succeeds on the same bytes.
    std::filesystem::copy_file(mXml / "Lock.bytes", mDir / "mystery.bin");
    auto r = Data("dump " + Q(mDir / "mystery.bin"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("--table"), std::string::npos) << r.err;
    r = Data("dump " + Q(mDir / "mystery.bin") + " --table Lock");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Json::parse(r.out)[0]["mLockType"], "Item");
}

TEST_F(DataCommand, BadInputExitsNonZeroWithAMessageNamingTheFile) {
    // Each case pairs a command line with the fragments its error output must hold: the file or
    // the option at fault and, in some cases, the reason.
    struct Case {
        std::string args;
        std::vector<std::string> expect;
    } cases[] = {
        {"dump " + Q(mXml / "Level.bytes") + " --key 0000000000000000", {"Level.bytes", "padding"}},
        {"dump " + Q(mDir / "none.bytes"), {"none.bytes"}},
        {"dump " + Q(mXml / "Level.bytes") + " --key 123", {"--key", "16 hex digits"}},
        {"dump " + Q(mXml / "Level.bytes") + " --table Door", {"--table Door"}},
        {"build " + Q(mDir / "no-such-folder") + " " + Q(mDir / "out"), {"Guide.json", "missing"}},
        {"decrypt " + Q(mXml / "Item.bytes") + " " + Q(mDir / "item.bin") + " --key ffffffffffffffff", {"Item.bytes"}},
    };
    for (const Case& c : cases) {
        const auto r = Data(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        for (const auto& part : c.expect) EXPECT_NE(r.err.find(part), std::string::npos) << c.args << "\n" << r.err;
    }
    // The last case is the one that names item.bin as its output; a decrypt that fails must not
    // leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(mDir / "item.bin"));
}

TEST_F(DataCommand, EncryptAndDecryptRoundTripUnderAnotherKey) {
    test::WriteFile(mDir / "plain.bin", std::vector<std::uint8_t>{'r', 'e', 'e', 'f'});
    const std::string keys = " --key 0f1e2d3c4b5a6978 --iv 8877665544332211";
    // The four plain bytes are padded to one whole block, hence the size of 8 below. The source
    // may go only because --delete-source is given.
    auto r = Data("encrypt " + Q(mDir / "plain.bin") + " " + Q(mDir / "c.bytes") + keys + " --delete-source");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(mDir / "plain.bin"));
    EXPECT_EQ(std::filesystem::file_size(mDir / "c.bytes"), 8u);
    EXPECT_NE(Data("decrypt " + Q(mDir / "c.bytes") + " " + Q(mDir / "back.bin")).exitCode, 0);  // the game's key
    r = Data("decrypt " + Q(mDir / "c.bytes") + " " + Q(mDir / "back.bin") + keys);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(test::ReadFile(mDir / "back.bin"), (std::vector<std::uint8_t>{'r', 'e', 'e', 'f'}));
}

TEST_F(DataCommand, TheEnvironmentGivesTheToolsTheirKeyAndAMalformedOneIsAnError) {
    test::WriteFile(mDir / "plain.bin", std::vector<std::uint8_t>{'f', 'i', 's', 'h'});
    const std::string env = "REEFSPIN_DATA_KEY=0f1e2d3c4b5a6978 REEFSPIN_DATA_IV=8877665544332211";
    // Encrypting with the key from the environment and decrypting with the same digits as options
    // shows that both routes lead to one key and one vector.
    auto r = Data("encrypt " + Q(mDir / "plain.bin") + " " + Q(mDir / "c.bytes"), env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(Data("decrypt " + Q(mDir / "c.bytes") + " " + Q(mDir / "back.bin")).exitCode, 0);  // the game's key
    r = Data("decrypt " + Q(mDir / "c.bytes") + " " + Q(mDir / "back.bin") + " --key 0f1e2d3c4b5a6978 --iv 8877665544332211");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(test::ReadFile(mDir / "back.bin"), (std::vector<std::uint8_t>{'f', 'i', 's', 'h'}));

    // A value of the wrong length or with a non-hex digit stops the tool; it is never printed.
    struct Case {
        // The values have 14 digits, 18 digits, and 16 characters ending in a z, so both the
        // length and the digits are checked.
        std::string env, named;
    } cases[] = {{"REEFSPIN_DATA_KEY=0f1e2d3c4b5a69", "$REEFSPIN_DATA_KEY"},
                 {"REEFSPIN_DATA_IV=0f1e2d3c4b5a697800", "$REEFSPIN_DATA_IV"},
                 {"REEFSPIN_DATA_KEY=0f1e2d3c4b5a697z", "$REEFSPIN_DATA_KEY"}};
    for (const Case& c : cases) {
        r = Data("dump " + Q(mXml / "Level.bytes"), c.env);
        EXPECT_NE(r.exitCode, 0) << c.env;
        EXPECT_NE(r.err.find(c.named + " must be 16 hex digits"), std::string::npos) << c.env << "\n" << r.err;
        // Cuts out what follows the equals sign, for example 0f1e2d3c4b5a69 in the first case, and
        // requires that the message does not repeat it.
        EXPECT_EQ(r.err.find(c.env.substr(c.env.find('=') + 1)), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << c.env;
    }
    // The option wins over the environment.
    r = Data("dump " + Q(mXml / "Item.bytes") + " --key 5265656653706" "96e --iv 1f2e3d4c5b6a7988", "REEFSPIN_DATA_KEY=123");
    // A three-digit key in the environment would stop the tool if it were used, so exit code 0
    // shows that it is not even checked when the options are given.
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(DataCommand, AStrayKeyInTheEnvironmentDoesNotChangeHowTheGameReadsItsTables) {
    // The data tools would refuse the vector zz for its length. The two SDL drivers let the game
    // run without a display or a sound device.
    const std::string env = "REEFSPIN_DATA_KEY=0000000000000000 REEFSPIN_DATA_IV=zz SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";
    const auto r = test::Run(env + " '" + mBin + "' --data-dir " + Q(mDir / "progress") + " play --fixed-dt --level 1 --frames 150 --status",
                             mDir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Reaching the Game scene without a word about padding shows that the tables were still
    // deciphered with the built-in key.
    EXPECT_NE(r.out.find("\"scene\":\"Game\""), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("padding"), std::string::npos) << r.err;
}

TEST_F(DataCommand, BuildFailsOnAMalformedTableNamingRecordAndField) {
    // Only this test needs the source folder, so the fixture does not check for it, and a missing
    // variable is a failure here instead of a skip.
    const char* src = std::getenv("REEFSPIN_SOURCE");
    ASSERT_NE(src, nullptr);
    const auto tables = std::filesystem::path(src) / "content" / "tables";
    std::filesystem::create_directories(mDir / "src");
    // Copies all the source tables, so that the Item.json written below is the only broken one.
    for (const auto& entry : std::filesystem::directory_iterator(tables)) {
        std::filesystem::copy_file(entry.path(), mDir / "src" / entry.path().filename());
    }
    // Every field is present and well typed except mItemType, whose name is unknown.
    const std::string bad = R"([{"mID": 1, "mDispName": 1, "mDesc": 2, "mItemType": "Hammer",
        "mMaxUseCntPerLevel": 1, "mCDTime": 1, "mfParam1": 0}])";
    test::WriteFile(mDir / "src" / "Item.json", std::vector<std::uint8_t>(bad.begin(), bad.end()));
    const auto r = Data("build " + Q(mDir / "src") + " " + Q(mDir / "out"));
    EXPECT_NE(r.exitCode, 0);
    // Records are counted from 1 in messages, and the mID is added to find the record in the
    // source.
    EXPECT_NE(r.err.find("Item.json: record 1 (mID 1): field mItemType unknown value \"Hammer\""), std::string::npos)
        << r.err;
    // Guide.json is sound, yet its output must be absent as well: one bad table keeps the whole
    // build from writing.
    EXPECT_FALSE(std::filesystem::exists(mDir / "out" / "Guide.bytes"));
}

}  // namespace
}  // namespace rs
