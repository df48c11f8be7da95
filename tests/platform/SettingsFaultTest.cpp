// Disk faults during a save: an SQLite file system that fails the N-th write or fsync with a
// full disk or an I/O error, for every N a save uses. Each time the save must say it failed, and
// the store reopened afterwards holds the old values or the new ones, never a mix.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

#include "platform/Log.h"
#include "platform/settings/Settings.h"
#include "support/ScratchDir.h"

using rs::Settings;

namespace {

struct Faults {
    sqlite3_vfs* real = nullptr;
    int failAt = -1;  // the call number that fails; -1: none
    int calls = 0;
    bool failSync = false;
    int error = SQLITE_FULL;
    bool Hit() { return failAt >= 0 && ++calls == failAt; }
} gFaults;

struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_io_methods gMethods;

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int FaultClose(sqlite3_file* f) {
    int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
    sqlite3_free(Real(f));
    return rc;
}
int FaultRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int FaultWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (!gFaults.failSync && gFaults.Hit()) return gFaults.error == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int FaultTruncate(sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); }
int FaultSync(sqlite3_file* f, int flags) {
    if (gFaults.failSync && gFaults.Hit()) return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FaultSize(sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); }
int FaultLock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int FaultUnlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int FaultCheck(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int FaultControl(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int FaultSector(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int FaultCaps(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

int FaultOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ff = reinterpret_cast<FaultFile*>(file);
    ff->real = static_cast<sqlite3_file*>(sqlite3_malloc(gFaults.real->szOsFile));
    std::memset(ff->real, 0, static_cast<std::size_t>(gFaults.real->szOsFile));
    int rc = gFaults.real->xOpen(gFaults.real, name, ff->real, flags, outFlags);
    ff->base.pMethods = rc == SQLITE_OK ? &gMethods : nullptr;
    if (rc != SQLITE_OK) {
        sqlite3_free(ff->real);
        ff->real = nullptr;
    }
    return rc;
}

sqlite3_vfs gVfs;

void InstallFaultVfs() {
    static bool done = false;
    if (done) return;
    done = true;
    gFaults.real = sqlite3_vfs_find(nullptr);
    // Version 1 methods: no shared memory, no memory mapping (the store uses a rollback journal).
    gMethods = {1,         FaultClose,  FaultRead,  FaultWrite,   FaultTruncate, FaultSync, FaultSize, FaultLock,
                FaultUnlock, FaultCheck, FaultControl, FaultSector, FaultCaps, nullptr,  nullptr,   nullptr,
                nullptr,     nullptr,    nullptr};
    gVfs = *gFaults.real;
    gVfs.szOsFile = sizeof(FaultFile);
    gVfs.zName = "reefspin-faults";
    gVfs.xOpen = FaultOpen;
    gVfs.pNext = nullptr;
    sqlite3_vfs_register(&gVfs, 1);
}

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
    InstallFaultVfs();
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
        gFaults = {gFaults.real, n, 0, GetParam().sync, GetParam().error};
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
