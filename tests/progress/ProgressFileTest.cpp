/*
 * Checks that saved progress can be exported, imported and reset without loss, working on a real
 * settings store in a scratch directory. Most tests seed the store through SeedProgress, run one
 * ProgressFile operation, then compare settings or snapshots with those taken beforehand. Import
 * and reset are also checked for the backup they leave. The last test drives the built program
 * through a shell, so it sees only what has been flushed to disk.
 */
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/Paths.h"
#include "platform/settings/Settings.h"
#include "progress/ProgressFile.h"
#include "progress/ProgressFixture.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

class ProgressFileTest : public ProgressTest {
protected:
    // The order matters: the base class clears old state, then the data directory is set, and only
    // then is the store opened, since Open is given no path.
    void SetUp() override {
        ProgressTest::SetUp();
        Paths::SetDataDir(dir.Path());
        ASSERT_TRUE(Settings::Open());
    }
    void TearDown() override {
        ProgressTest::TearDown();
        Paths::Reset();
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller's next line reads the file.
    static void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }
    // Writes a small save with two played levels. Level 2 has stars but no score key, and its 2
    // stars read back as 200 points. The final flush leaves no pending changes, which the
    // malformed import test relies on, and makes the data visible to another process.
    void SeedProgress() {
        Settings::SetInt("CurLevel", 14);
        Settings::SetInt("CurPassedLevel", 13);
        Settings::SetInt("StarCnt_1", 3);
        Settings::SetInt("LevelScore_1", 345);
        Settings::SetInt("StarCnt_2", 2);  // old save: score 200
        Settings::SetInt("Gem", 25);
        Settings::SetString("ItemData", "1,4|2,0");
        Settings::SetString("SerialNumber", "007605");
        ASSERT_TRUE(Settings::Flush());
    }
    ScratchDir dir;
};

TEST_F(ProgressFileTest, ExportThenImportOnAnotherMachineGivesTheSameProgress) {
    SeedProgress();
    std::string error;
    ASSERT_TRUE(ProgressFile::Export(dir / "moved.json", error)) << error;
    // Taken before the store is switched, as FromSettings reads whichever store is open. The
    // argument 110 is the number of levels to read.
    ProgressSnapshot before = ProgressFile::FromSettings(110);
    EXPECT_EQ(before.levels, (std::vector<LevelProgress>{{1, 3, 345}, {2, 2, 200}}));

    ScratchDir other;
    // Drops the first store's state so that the second, empty store stands for another machine.
    Settings::ResetStatics();
    ASSERT_TRUE(Settings::Open(other / "progress.db"));
    std::filesystem::path backup;
    ASSERT_TRUE(ProgressFile::Import(dir / "moved.json", backup, error)) << error;
    EXPECT_EQ(ProgressFile::FromSettings(110), before);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Settings::GetInt("StarCnt_50", -1), 0);  // every level is written
    EXPECT_TRUE(std::filesystem::exists(backup));
}

TEST_F(ProgressFileTest, ImportKeepsABackupOfWhatItReplaces) {
    SeedProgress();
    // Captured before the import, since afterwards the settings hold the new progress. The backup
    // must match this text exactly.
    std::string original = ProgressFile::ToJson(ProgressFile::FromSettings(110));
    Write(dir / "new.json",
          R"({"format":"reefspin-progress","version":1,"curLevel":2,"curPassedLevel":1,"gems":0,)"
          R"("levels":[{"level":1,"stars":1,"score":100}],"items":[],"serialNumber":""})");
    std::filesystem::path backup;
    std::string error;
    ASSERT_TRUE(ProgressFile::Import(dir / "new.json", backup, error)) << error;
    EXPECT_EQ(Read(backup), original);
    EXPECT_EQ(Settings::GetInt("CurLevel"), 2);
    // Level 2 had 2 stars and is not in the imported file. It must go to 0, as an import replaces
    // progress and does not merge it.
    EXPECT_EQ(Settings::GetInt("StarCnt_2", -1), 0);
    EXPECT_FALSE(Settings::HasKey("ItemData"));  // the starting stock comes at the next start
    // An empty serial number in the file removes the key; it is not stored as an empty string.
    EXPECT_FALSE(Settings::HasKey("SerialNumber"));
}

TEST_F(ProgressFileTest, MalformedImportsChangeNothing) {
    SeedProgress();
    // A valid beginning shared by most cases, so that the rejection comes from the part appended
    // after it.
    const std::string head = R"({"format":"reefspin-progress","version":1,"curLevel":2,"curPassedLevel":1,"gems":0,)";
    struct Case {
        std::string text;
        const char* problem;
    } cases[] = {
        {"not json", "not valid JSON"},
        {"[1,2]", "not a JSON object"},
        {R"({"format":"other","version":1})", "not a reefspin progress file"},
        {head + R"("levels":[],"items":[],"extra":1})", "unknown field \"extra\""},
        {head + R"("levels":[{"level":111,"stars":1,"score":1}],"items":[]})", "\"level\" is 111"},
        {head + R"("levels":[{"level":1,"stars":4,"score":1}],"items":[]})", "\"stars\" is 4"},
        {head + R"("levels":[{"level":1,"stars":1,"score":-1}],"items":[]})", "\"score\" is -1"},
        {head + R"("levels":[{"level":1,"stars":1,"score":1},{"level":1,"stars":1,"score":1}],"items":[]})",
         "appears twice"},
        {head + R"("levels":[{"level":1,"stars":1}],"items":[]})", "\"score\" is missing"},
        {head + R"("levels":[],"items":[{"id":1,"count":1.5}]})", "not a whole number"},
        {head + R"("levels":[],"items":[{"id":70000,"count":1}]})", "\"id\" is 70000"},
        {head + R"("levels":[],"items":[],"serialNumber":"123"})", "not a valid invite code"},
        {head + R"("levels":{},"items":[]})", "\"levels\" must be a list"},
        {R"({"format":"reefspin-progress","version":2})", "\"version\" is 2"},
        {head + R"("levels":[],"items":[{"id":1,"count":99999999999999999999}]})", "\"count\""},
    };
    std::string before = ProgressFile::ToJson(ProgressFile::FromSettings(110));
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a file name of its own, so the path check below shows that the message
        // names the file just imported.
        auto file = dir / ("bad" + std::to_string(n++) + ".json");
        Write(file, c.text);
        std::filesystem::path backup;
        std::string error;
        EXPECT_FALSE(ProgressFile::Import(file, backup, error)) << c.text;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        // A value written before the problem was found would show up here as a pending change.
        EXPECT_FALSE(Settings::HasUnflushedChanges());
    }
    EXPECT_EQ(ProgressFile::ToJson(ProgressFile::FromSettings(110)), before);
}

TEST_F(ProgressFileTest, ResetDeletesAfterKeepingACopy) {
    SeedProgress();
    // A key that is not progress: the reset must leave it alone while it deletes CurLevel.
    Settings::SetInt64("Clock:LastSeen", 1234);
    std::filesystem::path backup;
    std::string error;
    ASSERT_TRUE(ProgressFile::Reset(backup, error)) << error;
    EXPECT_FALSE(Settings::HasKey("CurLevel"));
    EXPECT_EQ(Settings::GetInt64("Clock:LastSeen"), 1234);
    EXPECT_NE(Read(backup).find("\"gems\": 25"), std::string::npos);
}

// The program itself: reset asks first, and declining deletes nothing.
TEST_F(ProgressFileTest, ProgramResetAsksFirst) {
    const char* bin = std::getenv("REEFSPIN_BIN");
    if (!bin) GTEST_SKIP() << "REEFSPIN_BIN not set";
    SeedProgress();
    // Lets go of the store in this process before the program opens the same data directory.
    Settings::ResetStatics();
    // The single quotes keep the directory one shell word even if it contains spaces.
    std::string base = std::string(bin) + " --data-dir '" + dir.Path().string() + "' progress ";
    // Runs a shell command, collects its standard output in out and returns its exit code. Reading
    // to the end before pclose keeps the child from blocking on a full pipe.
    auto run = [](const std::string& cmd, std::string& out) {
        FILE* p = ::popen(cmd.c_str(), "r");
        char buf[4096];
        out.clear();
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        return WEXITSTATUS(::pclose(p));
    };
    std::string out;
    // The exit status of a pipeline is that of its last command, so this is the program's own
    // code: declining counts as not done.
    EXPECT_NE(run("echo n | " + base + "reset", out), 0);
    EXPECT_EQ(run(base + "show", out), 0);
    EXPECT_NE(out.find("\"gems\": 25"), std::string::npos) << out;
    // With --yes there is no question to answer, so nothing is piped in.
    EXPECT_EQ(run(base + "reset --yes", out), 0);
    EXPECT_EQ(run(base + "show", out), 0);
    EXPECT_NE(out.find("\"gems\": 0"), std::string::npos) << out;
}

}  // namespace
}  // namespace rs::test
