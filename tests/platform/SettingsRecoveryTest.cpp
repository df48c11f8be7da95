// What the store does when its file is missing, empty, damaged, read with another key, held by
// another instance, or removed or replaced while open: the newest whole backup comes back (or
// memory is written again), nothing is deleted, and what could not be recovered is said.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

#include <fstream>

#include "platform/Log.h"
#include "platform/settings/Settings.h"
#include "support/ScratchDir.h"

using rs::LogCapture;
using rs::LogLevel;
using rs::Settings;
namespace fs = std::filesystem;

namespace {

class SettingsRecovery : public ::testing::Test {
protected:
    void SetUp() override { Settings::ResetStatics(); }
    void TearDown() override { Settings::ResetStatics(); }
    fs::path Db() const { return mDir / "progress.db"; }

    // Saves `gems` with a level's stars and closes, as a session of the game would.
    void Session(int gems) {
        ASSERT_TRUE(Settings::Open(Db()));
        Settings::SetInt("Gem", gems);
        Settings::SetInt("StarCnt_" + std::to_string(gems), 3);
        ASSERT_TRUE(Settings::Close());
    }
    int CountStartingWith(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(mDir.Path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
        return n;
    }
    rs::test::ScratchDir mDir;
};

struct Loss {
    const char* name;
    void (*apply)(const fs::path& db);
};

void Truncate(const fs::path& db) { std::ofstream(db, std::ios::binary | std::ios::trunc); }
void Remove(const fs::path& db) { fs::remove(db); }

class SettingsLostStore : public SettingsRecovery, public ::testing::WithParamInterface<Loss> {};

TEST_P(SettingsLostStore, IsRestoredFromTheBackupAndNeverReplacesIt) {
    Session(7);
    GetParam().apply(Db());
    {
        LogCapture log;
        ASSERT_TRUE(Settings::Open(Db()));
        EXPECT_EQ(Settings::GetInt("Gem"), 7);
        EXPECT_EQ(Settings::GetInt("StarCnt_7"), 3);
        EXPECT_TRUE(log.Contains(Settings::BackupPathFor(Db()).string()));
        EXPECT_TRUE(Settings::Problem().empty());
        Settings::ResetStatics();
    }
    // The restored file is the store now, even if the process dies before any save.
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("Gem"), 7);
    Settings::ResetStatics();

    // An empty store opened and closed again (nothing saved) leaves the backup whole.
    GetParam().apply(Db());
    fs::rename(Settings::BackupPathFor(Db()), mDir / "kept.bak");
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::ResetStatics();
    fs::rename(mDir / "kept.bak", Settings::BackupPathFor(Db()));
    Truncate(Db());
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetBool("mMusicOn", true);  // one value: less than the backup holds
    ASSERT_TRUE(Settings::Close());
    Settings::ResetStatics();
    Remove(Db());
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("Gem"), 7);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsLostStore,
                         ::testing::Values(Loss{"EmptyFile", Truncate}, Loss{"Missing", Remove}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsRecovery, BackupsFollowTheSavesAndKeepThePreviousGeneration) {
    Session(1);
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("Gem", 2);
    ASSERT_TRUE(Settings::Flush());  // the first save after the start is backed up at once
    Settings::ResetStatics();        // killed: no closing backup
    std::ofstream(Db(), std::ios::binary | std::ios::trunc) << "scribbled over, not a database";
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("Gem"), 2) << "the damage cost more than the last few minutes";
    Settings::SetInt("Gem", 3);
    ASSERT_TRUE(Settings::Close());

    // The closing backup is the newest; the one before it is the previous generation.
    fs::remove(Db());
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("Gem"), 3);
    Settings::ResetStatics();
    fs::remove(Db());
    fs::remove(Settings::BackupPathFor(Db()));
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("Gem"), 2);
}

TEST_F(SettingsRecovery, AChangedKeyFileSetsTheStoreAsideWithItsKeyAndSaysProgressIsLost) {
    Session(9);
    const fs::path key = Settings::KeyPathFor(Db());
    std::ofstream(key, std::ios::binary | std::ios::trunc) << std::string(32, 'k');
    const std::string oldKey(32, 'k');

    LogCapture log;
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_FALSE(Settings::HasKey("Gem"));
    EXPECT_NE(Settings::Problem().find("could not be recovered"), std::string::npos) << Settings::Problem();
    ASSERT_EQ(CountStartingWith("progress.db.unreadable-"), 2);  // the store and its key
    for (const auto& e : fs::directory_iterator(mDir.Path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("progress.db.unreadable-", 0) == 0 && name.ends_with(".key")) {
            std::ifstream in(e.path(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), oldKey);
        }
    }
    // A new save starts the file afresh and leaves the copy alone.
    Settings::SetInt("Gem", 1);
    ASSERT_TRUE(Settings::Close());
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::Keys(), std::vector<std::string>{"Gem"});
    EXPECT_TRUE(Settings::Problem().empty());
    EXPECT_EQ(CountStartingWith("progress.db.unreadable-"), 2);
}

TEST_F(SettingsRecovery, ScrambledValuesComeBackFromTheBackup) {
    Session(4);
    // Scramble the back half of the file, where the values sit.
    {
        Settings::ResetStatics();
        ASSERT_TRUE(Settings::Open(Db()));
        Settings::ResetStatics();
    }
    std::string db;
    {
        std::ifstream in(Db(), std::ios::binary);
        db.assign(std::istreambuf_iterator<char>(in), {});
    }
    bool flipped = false;
    for (std::size_t i = db.size() / 2; i < db.size(); ++i)
        if (db[i] != 0) {
            db[i] = static_cast<char>(db[i] ^ 0x55);
            flipped = true;
        }
    ASSERT_TRUE(flipped);
    std::ofstream(Db(), std::ios::binary | std::ios::trunc) << db;

    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("Gem"), 4);
    EXPECT_EQ(Settings::GetInt("StarCnt_4"), 3);
    EXPECT_TRUE(Settings::Problem().empty()) << Settings::Problem();
}

TEST_F(SettingsRecovery, ASecondInstanceWaitsBrieflyThenFailsClearly) {
    Session(5);
    // Another instance: an exclusive lock on the data folder's lock file from another descriptor.
    int fd = ::open(Settings::LockPathFor(Db()).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    LogCapture log;
    EXPECT_FALSE(Settings::Open(Db(), std::chrono::milliseconds(100)));
    EXPECT_EQ(Settings::LastOpenFailure(), Settings::OpenFailure::Locked);
    EXPECT_NE(Settings::Problem().find("already running"), std::string::npos) << Settings::Problem();
    EXPECT_FALSE(Settings::IsOpen());
    ::close(fd);
    ASSERT_TRUE(Settings::Open(Db(), std::chrono::milliseconds(100)));
    EXPECT_EQ(Settings::GetInt("Gem"), 5);
}

struct Vanishing {
    const char* name;
    void (*apply)(const fs::path& db);
    bool keptAside;  // something else sat at the store's name
};

// The file the store has open loses its name while the game runs.
void RemoveTheFolder(const fs::path& db) { fs::remove_all(db.parent_path()); }
void RemoveTheFile(const fs::path& db) { fs::remove(db); }
void RenameAnotherFileOverIt(const fs::path& db) {
    const fs::path other = db.parent_path() / "other";
    std::ofstream(other, std::ios::binary) << "someone else's file";
    fs::rename(other, db);
}

class SettingsOpenFileLost : public SettingsRecovery, public ::testing::WithParamInterface<Vanishing> {};

TEST_P(SettingsOpenFileLost, TheNextSaveWritesEveryValueToANewFileWithItsKeyAndBackup) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("Gem", 5);
    Settings::SetInt("StarCnt_1", 3);
    ASSERT_TRUE(Settings::Flush());
    GetParam().apply(Db());
    Settings::SetInt("Gem", 6);
    {
        LogCapture log;
        ASSERT_TRUE(Settings::Flush()) << Settings::SaveError();
        EXPECT_TRUE(log.Contains("every value is written to a new one", LogLevel::Warning));
    }
    EXPECT_EQ(CountStartingWith("progress.db.replaced-"), GetParam().keptAside ? 1 : 0);
    Settings::ResetStatics();  // killed: no closing save

    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("Gem"), 6);
    EXPECT_EQ(Settings::GetInt("StarCnt_1"), 3) << "a value saved before the file went is written again";
    EXPECT_TRUE(Settings::Problem().empty()) << Settings::Problem();
    Settings::ResetStatics();
    // The save was backed up at once.
    fs::remove(Db());
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("Gem"), 6);
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingsOpenFileLost,
                         ::testing::Values(Vanishing{"FolderRemoved", RemoveTheFolder, false},
                                           Vanishing{"FileRemoved", RemoveTheFile, false},
                                           Vanishing{"AnotherFileRenamedOverIt", RenameAnotherFileOverIt, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsRecovery, AFolderRemovedAndTakenByAnotherInstanceIsLeftToIt) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("Gem", 5);
    ASSERT_TRUE(Settings::Flush());
    fs::remove_all(mDir.Path());
    fs::create_directories(mDir.Path());
    int fd = ::open(Settings::LockPathFor(Db()).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    Settings::SetInt("Gem", 6);
    EXPECT_FALSE(Settings::Flush());
    EXPECT_NE(Settings::SaveError().find("already running"), std::string::npos) << Settings::SaveError();
    EXPECT_FALSE(fs::exists(Db()));
    ::close(fd);
    // Once the folder is free again, the pending values go out.
    ASSERT_TRUE(Settings::Close());
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("Gem"), 6);
}

// Byte 18 of an SQLite file is the format version needed to write it; above 2 SQLite only reads it.
TEST_F(SettingsRecovery, AStoreSqliteWouldOnlyReadIsKeptAsideAndItsValuesGoToANewFile) {
    for (const char version : {3, 33}) {
        SCOPED_TRACE(int(version));
        fs::remove_all(mDir.Path());
        fs::create_directories(mDir.Path());
        Session(4);
        std::string bytes;
        {
            std::ifstream in(Db(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        ASSERT_GT(bytes.size(), 18u);
        bytes[18] = version;
        std::ofstream(Db(), std::ios::binary | std::ios::trunc) << bytes;

        ASSERT_TRUE(Settings::Open(Db()));
        EXPECT_EQ(Settings::GetInt("Gem"), 4);
        Settings::SetInt("Gem", 5);
        ASSERT_TRUE(Settings::Flush()) << Settings::SaveError();
        Settings::ResetStatics();
        ASSERT_TRUE(Settings::Open(Db()));
        EXPECT_EQ(Settings::GetInt("Gem"), 5);
        EXPECT_EQ(Settings::GetInt("StarCnt_4"), 3) << "a value only the old file held";
        Settings::ResetStatics();
        ASSERT_EQ(CountStartingWith("progress.db.readonly-"), 1);
        for (const auto& e : fs::directory_iterator(mDir.Path())) {
            if (e.path().filename().string().rfind("progress.db.readonly-", 0) != 0) continue;
            std::ifstream in(e.path(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << "kept as it was";
        }
    }
}

// Sound SQLite files whose tables would refuse the store's writes: every save would fail.
TEST_F(SettingsRecovery, AStoreWithOtherTablesIsSetAsideAndTheBackupComesBack) {
    const char* changes[] = {
        "CREATE TRIGGER no BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END",
        // The table's entry damaged in two places that still pass the integrity check.
        "PRAGMA writable_schema=ON; UPDATE sqlite_master SET name = 'prEfs', sql = replace(sql, 'value', 'va1ue') "
        "WHERE type = 'table'",
    };
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        fs::remove_all(mDir.Path());
        fs::create_directories(mDir.Path());
        Session(4);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, change, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);

        ASSERT_TRUE(Settings::Open(Db()));
        EXPECT_EQ(Settings::GetInt("Gem"), 4);
        EXPECT_EQ(CountStartingWith("progress.db.damaged-"), 1);
        Settings::SetInt("Gem", 5);
        ASSERT_TRUE(Settings::Flush()) << Settings::SaveError();
        Settings::ResetStatics();
    }
}

TEST_F(SettingsRecovery, WritingBackWhatWasReadIsNoChange) {
    Session(6);
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("Gem", 6);
    Settings::SetInt("StarCnt_6", 3);
    EXPECT_FALSE(Settings::HasUnflushedChanges());
    Settings::SetInt("StarCnt_6", 2);
    EXPECT_TRUE(Settings::HasUnflushedChanges());
}

}  // namespace
