// The store on files kept in memory behaves as it does on disk: saves reopen, a damaged file is
// set aside and the backup comes back, a file removed while open is written again. (The fuzz
// harness of the store runs on these files.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/settings/Settings.h"
#include "platform/settings/StoreFs.h"

using rs::Settings;
namespace fs = std::filesystem;
namespace store_fs = rs::store_fs;

namespace {

class SettingsMemoryFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::ResetStatics();
        store_fs::Use(&mFiles);
    }
    void TearDown() override {
        Settings::ResetStatics();
        store_fs::Use(nullptr);
    }
    void Put(const fs::path& p, const std::string& text) {
        mFiles.Put(p, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    int CountStartingWith(const std::string& prefix) {
        int n = 0;
        for (const std::string& name : mFiles.Names(kDb.parent_path())) n += name.rfind(prefix, 0) == 0;
        return n;
    }
    const fs::path kDb = "/memory/progress.db";
    store_fs::MemoryFiles mFiles;
};

TEST_F(SettingsMemoryFiles, SavesReopenAndDamageIsRepairedFromTheBackup) {
    ASSERT_TRUE(Settings::Open(kDb));
    Settings::SetInt("Gem", 7);
    Settings::SetString("SerialNumber", "123456");
    ASSERT_TRUE(Settings::Close());
    EXPECT_TRUE(mFiles.Get(Settings::BackupPathFor(kDb)));
    EXPECT_TRUE(mFiles.Get(Settings::KeyPathFor(kDb)));
    EXPECT_FALSE(fs::exists(kDb)) << "nothing reaches the disk";

    ASSERT_TRUE(Settings::Open(kDb));
    EXPECT_EQ(Settings::GetInt("Gem"), 7);
    EXPECT_EQ(Settings::GetString("SerialNumber"), "123456");
    Settings::ResetStatics();

    Put(kDb, "scribbled over, not a database");
    ASSERT_TRUE(Settings::Open(kDb));
    EXPECT_EQ(Settings::GetInt("Gem"), 7);
    EXPECT_EQ(CountStartingWith("progress.db.damaged-"), 1);
    EXPECT_TRUE(Settings::Problem().empty()) << Settings::Problem();
}

TEST_F(SettingsMemoryFiles, AFileRemovedWhileOpenIsWrittenAgain) {
    ASSERT_TRUE(Settings::Open(kDb));
    Settings::SetInt("Gem", 5);
    ASSERT_TRUE(Settings::Flush());
    mFiles.Remove(kDb);
    Settings::SetInt("StarCnt_1", 3);
    ASSERT_TRUE(Settings::Flush()) << Settings::SaveError();
    Settings::ResetStatics();
    ASSERT_TRUE(Settings::Open(kDb));
    EXPECT_EQ(Settings::GetInt("Gem"), 5);
    EXPECT_EQ(Settings::GetInt("StarCnt_1"), 3);
}

}  // namespace
