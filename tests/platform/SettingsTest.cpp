/*
 * Drives the persistent key-value store through its static interface: typed reads, flushing,
 * deletion, the key file and recovery from damage. Tests write values, end the session with Close
 * or ResetStatics, sometimes alter the files directly through SQLite or file streams, and then
 * open the store again to see what is read back. Close saves pending changes, while ResetStatics
 * drops them, so the choice between the two decides what is on disk. Recovery is judged by the
 * values, by Problem() and by the captured log lines.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "platform/settings/Settings.h"
#include "support/ScratchDir.h"

using rs::LogCapture;
using rs::LogLevel;
using rs::Settings;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The store keeps its state in statics. Resetting on both sides stops values leaking between
    // tests, even when a failed ASSERT leaves a test early.
    void SetUp() override { Settings::ResetStatics(); }
    void TearDown() override { Settings::ResetStatics(); }

    // Builds the path only; the file appears once Open or a test writes it.
    fs::path Db() const { return mDir / "progress.db"; }

    // Runs one statement on the file behind the store's back.
    void RawExec(const std::string& sql) {
        sqlite3* db = nullptr;
        // A failed ASSERT returns from this helper alone, so the calling test would carry on with
        // the file unaltered.
        ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        // SQLite allocated the message, so it must be released with sqlite3_free, which accepts
        // the null left by a successful statement.
        sqlite3_free(err);
        sqlite3_close(db);
    }

    // Binary mode keeps the bytes as stored. A file that cannot be opened yields an empty string,
    // since the iterators meet at once.
    static std::string ReadAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // gtest builds a new fixture object for each test, so this member is new every time and is
    // destroyed only after TearDown has reset the store.
    rs::test::ScratchDir mDir;
};

// Open is not called in this test, so values are set and read back without any file behind them.
TEST_F(SettingsTest, TypedValuesAndDefaultsWithoutAFile) {
    EXPECT_EQ(Settings::GetInt("CurLevel", 1), 1);
    EXPECT_EQ(Settings::GetString("LastTimeLogin"), "");
    Settings::SetInt("CurLevel", 7);
    Settings::SetFloat("TimeDelayAds", 60.5f);
    Settings::SetBool("mMusicOn", true);
    Settings::SetString("ItemData", "1,3|2,0");
    // Far above 2147483647, the largest 32-bit int, so a store that narrowed it would return
    // another number.
    Settings::SetInt64("Clock", 1'700'000'000'123);
    EXPECT_EQ(Settings::GetInt("CurLevel", 1), 7);
    EXPECT_FLOAT_EQ(Settings::GetFloat("TimeDelayAds"), 60.5f);
    EXPECT_TRUE(Settings::GetBool("mMusicOn"));
    EXPECT_EQ(Settings::GetString("ItemData"), "1,3|2,0");
    EXPECT_EQ(Settings::GetInt64("Clock"), 1'700'000'000'123);
    // A value read as another type gives the default, as a missing one does.
    EXPECT_EQ(Settings::GetInt("ItemData", -4), -4);
    EXPECT_EQ(Settings::GetString("CurLevel", "x"), "x");
    EXPECT_EQ(Settings::GetInt64("CurLevel"), 7);  // a 32-bit value widens
    EXPECT_FALSE(Settings::Flush());               // nothing to write to
}

TEST_F(SettingsTest, OnlyFlushedValuesSurviveReopening) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("Gem", 15);
    Settings::SetString("SerialNumber", "123456");
    // -0.25 has an exact binary form, so the round trip adds no rounding of its own.
    Settings::SetFloat("f", -0.25f);
    Settings::SetBool("b", true);
    // -(2^40) is -1099511627776, which needs more than 32 bits and a sign; both must survive the
    // file.
    Settings::SetInt64("big", -(std::int64_t(1) << 40));
    ASSERT_TRUE(Settings::Flush());
    Settings::SetInt("Gem", 99);  // never flushed: lost with the process
    // Stands for the process ending without a Close: the 99 set after the flush is discarded and
    // the file still holds 15.
    Settings::ResetStatics();

    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("Gem"), 15);
    EXPECT_EQ(Settings::GetString("SerialNumber"), "123456");
    EXPECT_FLOAT_EQ(Settings::GetFloat("f"), -0.25f);
    EXPECT_TRUE(Settings::GetBool("b"));
    EXPECT_EQ(Settings::GetInt64("big"), -(std::int64_t(1) << 40));
    // Loading values from the file must not count as changing them.
    EXPECT_FALSE(Settings::HasUnflushedChanges());
}

TEST_F(SettingsTest, DeletionsReachTheFile) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("a", 1);
    Settings::SetInt("b", 2);
    Settings::SetInt("c", 3);
    ASSERT_TRUE(Settings::Flush());
    Settings::DeleteKey("a");
    EXPECT_FALSE(Settings::HasKey("a"));
    // No Flush precedes this Close, so the reopened key list also shows that Close writes pending
    // deletions.
    Settings::Close();
    ASSERT_TRUE(Settings::Open(Db()));
    // The vector comparison depends on order: Keys() has to list b before c.
    EXPECT_EQ(Settings::Keys(), (std::vector<std::string>{"b", "c"}));

    Settings::DeleteAll();
    Settings::SetInt("d", 4);  // a write after DeleteAll survives it
    Settings::Close();
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::Keys(), (std::vector<std::string>{"d"}));
}

TEST_F(SettingsTest, ValuesAreNotStoredInTheClearAndTheKeyIsPrivate) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetString("SerialNumber", "plain-text-marker-1234");
    // Closing first puts the value on disk, so the raw search looks at a file that has been
    // written.
    Settings::Close();
    EXPECT_EQ(ReadAll(Db()).find("plain-text-marker-1234"), std::string::npos);

    struct stat st {};
    ASSERT_EQ(::stat(Settings::KeyPathFor(Db()).c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries; 0600 is read and write for the
    // owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
}

TEST_F(SettingsTest, TamperedValuesComeFromTheBackupOrAreReportedNamingTheKey) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("Gem", 5);
    Settings::SetInt("CurLevel", 40);
    Settings::SetInt("CurPassedLevel", 39);
    Settings::Close();

    // Flip a byte of one value; copy another value under a different key.
    RawExec("UPDATE prefs SET value = substr(value, 1, 20) || x'ff' || substr(value, 22) WHERE key = 'Gem'");
    // CurLevel's stored bytes are intact, only in the wrong row. If the check ignored the key
    // name, CurPassedLevel would read as 40 instead of falling back to the backup's 39.
    RawExec("UPDATE prefs SET value = (SELECT value FROM prefs WHERE key = 'CurLevel') WHERE key = 'CurPassedLevel'");
    // This row never went through the store, so no backup can supply it.
    RawExec("INSERT INTO prefs (key, value) VALUES ('Short', x'01')");

    {
        // The inner scope ends this capture before the second Open, so warnings from the two opens
        // are not mixed.
        LogCapture log;
        ASSERT_TRUE(Settings::Open(Db()));
        EXPECT_EQ(Settings::GetInt("Gem", -1), 5);  // the backup's
        EXPECT_EQ(Settings::GetInt("CurPassedLevel", -1), 39);
        EXPECT_EQ(Settings::GetInt("CurLevel"), 40);
        EXPECT_FALSE(Settings::HasKey("Short"));  // in no backup: reported
        EXPECT_NE(Settings::Problem().find("\"Short\""), std::string::npos) << Settings::Problem();
        EXPECT_TRUE(log.Contains("\"Gem\"", LogLevel::Warning));
        EXPECT_TRUE(log.Contains("\"CurPassedLevel\"", LogLevel::Warning));
        EXPECT_TRUE(log.Contains("\"Short\"", LogLevel::Warning));
        // CurLevel was only read as the source of the copy. Its own row is unchanged, so it must
        // not be reported.
        EXPECT_FALSE(log.Contains("\"CurLevel\"", LogLevel::Warning));
        // Resetting without a flush leaves the damaged Gem row in the file. Had the recovered 5
        // been saved, the second half would read 5 and not -1.
        Settings::ResetStatics();
    }

    // Without backups, a value that fails its check reads as absent, and the loss is told.
    fs::remove(Settings::BackupPathFor(Db()));
    // Both backup generations have to go, since either could still supply Gem. fs::remove returns
    // false for a file that does not exist, so this works whether or not an older one was made.
    fs::remove(Settings::PreviousBackupPathFor(Db()));
    LogCapture log;
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("Gem", -1), -1);
    EXPECT_EQ(Settings::GetInt("CurLevel"), 40);
    EXPECT_NE(Settings::Problem().find("\"Gem\""), std::string::npos) << Settings::Problem();
    EXPECT_TRUE(log.Contains("\"Gem\"", LogLevel::Warning));
}

TEST_F(SettingsTest, AFileFromAnotherInstallIsUnreadableButNotDestroyed) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("Gem", 5);
    Settings::Close();
    // Without its key file the database is in the state of one copied from another install: the
    // rows are there but cannot be read.
    fs::remove(Settings::KeyPathFor(Db()));

    LogCapture log;
    // Open still succeeds. The lost key is logged as an error, and the value it makes unreadable
    // as a warning naming it.
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_FALSE(Settings::HasKey("Gem"));
    EXPECT_TRUE(log.Contains("key file", LogLevel::Error));
    EXPECT_TRUE(log.Contains("\"Gem\"", LogLevel::Warning));
}

// One way to ruin a database file. The name becomes the suffix of the test's name, and apply gets
// the path while the store is closed.
struct Damage {
    const char* name;
    void (*apply)(const fs::path& db);
};

// Truncation replaces the whole file, SQLite header included. The temporary stream closes at the
// end of the statement, so the bytes are written before the function returns.
void WriteText(const fs::path& db) { std::ofstream(db, std::ios::binary | std::ios::trunc) << "hello, not a database"; }

void ScribbleOverPages(const fs::path& db) {
    // Keep the header, ruin the b-tree pages behind it.
    std::fstream f(db, std::ios::binary | std::ios::in | std::ios::out);
    // SQLite's file header is 100 bytes long. The junk covers bytes 100 to 3099, so the file still
    // looks like a database until its pages are read.
    f.seekp(100);
    std::string junk(3000, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// Adds the damage parameter to the common fixture, so each TEST_P body runs once for every kind of
// damage.
class SettingsDamageTest : public SettingsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(SettingsDamageTest, DamagedFileIsMovedAsideAndTheBackupTakesItsPlace) {
    ASSERT_TRUE(Settings::Open(Db()));
    Settings::SetInt("CurPassedLevel", 12);
    // 200 strings of 40 characters put 8000 characters in the store, so recovery has to bring back
    // a whole table and not just one row.
    for (int i = 0; i < 200; ++i) Settings::SetString("Filler_" + std::to_string(i), std::string(40, 'x'));
    Settings::Close();
    ASSERT_TRUE(Settings::Open(Db()));  // this open backs up the flushed values
    Settings::ResetStatics();
    // Taken before the damage, as the reference that the file moved aside must differ from.
    std::string before = ReadAll(Db());
    GetParam().apply(Db());

    LogCapture log;
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt("CurPassedLevel"), 12);
    EXPECT_EQ(Settings::GetString("Filler_199"), std::string(40, 'x'));

    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(mDir.Path())) {
        // find() == 0 is a prefix test; the rest of the name after the dash is left open.
        if (e.path().filename().string().find("progress.db.damaged-") == 0) aside.push_back(e.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(ReadAll(aside[0]), before);  // the damaged bytes are kept, not deleted
    // With exactly one error logged, the three checks below must all match that one line: it names
    // the damaged file, where it went and the backup used.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(Db().string(), LogLevel::Error));
    EXPECT_TRUE(log.Contains(aside[0].string(), LogLevel::Error));
    EXPECT_TRUE(log.Contains(Settings::BackupPathFor(Db()).string(), LogLevel::Error));

    // The restored store is a working one.
    Settings::SetInt("Gem", 3);
    EXPECT_TRUE(Settings::Flush());
}

// The last argument turns the parameter into a test name suffix, which gtest limits to letters,
// digits and underscores and requires to be unique.
INSTANTIATE_TEST_SUITE_P(Kinds, SettingsDamageTest,
                         ::testing::Values(Damage{"NotADatabase", WriteText}, Damage{"BrokenPages", ScribbleOverPages}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, DamagedFileWithoutBackupStartsEmptyAndSaysSo) {
    // The file is ruined before the store has ever been opened, so no backup exists to restore
    // from.
    WriteText(Db());
    LogCapture log;
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_TRUE(Settings::Keys().empty());
    EXPECT_TRUE(log.Contains("no backup", LogLevel::Error));
    Settings::SetInt("Gem", 1);
    EXPECT_TRUE(Settings::Flush());
}

TEST_F(SettingsTest, KeysWithQuotesAndSqlAreJustKeys) {
    ASSERT_TRUE(Settings::Open(Db()));
    // Pasted into a statement as text, this key would end the literal and drop the table.
    // Reopening makes it pass through both the write and the read.
    const std::string odd = "x'); DROP TABLE prefs; --";
    Settings::SetInt(odd, 1);
    Settings::SetInt("Task:mState:\"quoted\"", 2);
    Settings::Close();
    ASSERT_TRUE(Settings::Open(Db()));
    EXPECT_EQ(Settings::GetInt(odd), 1);
    EXPECT_EQ(Settings::GetInt("Task:mState:\"quoted\""), 2);
}

}  // namespace
