// Disk faults during a save: an SQLite file system that fails the N-th write or fsync with a
// full disk or an I/O error, for every N a save uses. Each time the save must say it failed, and
// the store reopened afterwards holds the old values or the new ones, never a mix.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

#include "platform/Log.h"
#include "platform/settings/Settings.h"
#include "support/FaultVfs.h"
#include "support/ScratchDir.h"

using rs::Settings;

namespace {

using rs::test::gFaults;

void Generation(int gen) {
    Settings::SetInt("Generation", gen);
    for (int k = 1; k <= 30; ++k) Settings::SetInt("StarCnt_" + std::to_string(k), gen * 10 + k);
    Settings::SetString("ItemData", std::string(600, static_cast<char>('a' + gen % 26)));
}

void ExpectWhole(int gen) {
    ASSERT_EQ(Settings::GetInt("Generation", -1), gen);
    for (int k = 1; k <= 30; ++k) ASSERT_EQ(Settings::GetInt("StarCnt_" + std::to_string(k)), gen * 10 + k);
    ASSERT_EQ(Settings::GetString("ItemData"), std::string(600, static_cast<char>('a' + gen % 26)));
}

struct Fault {
    const char* name;
    bool sync;
    int error;
};

class SettingsFault : public ::testing::TestWithParam<Fault> {};

TEST_P(SettingsFault, EveryFailingCallOfASaveIsReportedAndLeavesOldOrNew) {
    rs::test::InstallFaultVfs();
    rs::test::ScratchDir dir;
    const auto db = dir / "progress.db";
    rs::Log::SetConsoleEnabled(false);
    Settings::ResetStatics();
    ASSERT_TRUE(Settings::Open(db));
    Generation(1);
    ASSERT_TRUE(Settings::Close());

    int failed = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 200) << "a save that never ends its calls";
        ASSERT_TRUE(Settings::Open(db));
        const int before = Settings::GetInt("Generation");
        Generation(before + 1);
        gFaults = {gFaults.real, n, 0, GetParam().sync, GetParam().error, false};
        const bool saved = Settings::Flush();
        const bool hit = gFaults.calls >= n;
        gFaults.failAt = -1;
        if (saved) {
            EXPECT_TRUE(Settings::SaveError().empty());
        } else {
            EXPECT_FALSE(Settings::SaveError().empty());
            ++failed;
        }
        Settings::ResetStatics();
        ASSERT_TRUE(Settings::Open(db));
        const int now = Settings::GetInt("Generation");
        if (saved) {
            ASSERT_EQ(now, before + 1) << "reported saved but lost, call " << n;
        }
        ASSERT_TRUE(now == before || now == before + 1) << "call " << n;
        ExpectWhole(now);
        Settings::ResetStatics();
        if (!hit) break;  // the save used fewer calls than n: every one has failed once
    }
    rs::Log::SetConsoleEnabled(true);
    EXPECT_GT(failed, 0);
    std::printf("%s: %d failing calls, each reported\n", GetParam().name, failed);
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFault,
                         ::testing::Values(Fault{"WriteDiskFull", false, SQLITE_FULL},
                                           Fault{"WriteIoError", false, SQLITE_IOERR},
                                           Fault{"FsyncIoError", true, SQLITE_IOERR}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
