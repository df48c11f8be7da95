#pragma once
// An SQLite file system for tests that fails chosen writes or fsyncs of the process's stores,
// as a full disk or an I/O error would. Install() puts it in front of the default one (once per
// test program); gFaults says which call fails: the failAt-th (counted from when it was set),
// or, with sticky, every one from there on.
#include <sqlite3.h>

#include <cstring>

namespace rs::test {

struct Faults {
    sqlite3_vfs* real = nullptr;
    int failAt = -1;  // the call number that fails; -1: none
    int calls = 0;
    bool failSync = false;
    int error = SQLITE_FULL;
    bool sticky = false;
    bool Hit() { return failAt >= 0 && (sticky ? ++calls >= failAt : ++calls == failAt); }
    // Every write fails from now on (a disk that stays full); Clear() ends it.
    void FailEveryWrite(int code = SQLITE_FULL) {
        failAt = 1, calls = 0, failSync = false, error = code, sticky = true;
    }
    void Clear() { failAt = -1, calls = 0, sticky = false; }
};

inline Faults gFaults;

namespace fault_vfs {

struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};

inline sqlite3_io_methods gMethods;
inline sqlite3_vfs gVfs;

inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

inline int Close(sqlite3_file* f) {
    int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
    sqlite3_free(Real(f));
    return rc;
}
inline int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
inline int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (!gFaults.failSync && gFaults.Hit()) return gFaults.error == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); }
inline int Sync(sqlite3_file* f, int flags) {
    if (gFaults.failSync && gFaults.Hit()) return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
inline int Size(sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); }
inline int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
inline int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
inline int Check(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
inline int Control(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
inline int Sector(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
inline int Caps(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

inline int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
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

}  // namespace fault_vfs

inline void InstallFaultVfs() {
    using namespace fault_vfs;
    static bool done = false;
    if (done) return;
    done = true;
    gFaults.real = sqlite3_vfs_find(nullptr);
    // Version 1 methods: no shared memory, no memory mapping (the store uses a rollback journal).
    gMethods = {1,      Close, Read,    Write,  Truncate, Sync,    Size,    Lock,    Unlock,  Check,
                Control, Sector, Caps, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    gVfs = *gFaults.real;
    gVfs.szOsFile = sizeof(FaultFile);
    gVfs.zName = "reefspin-faults";
    gVfs.xOpen = Open;
    gVfs.pNext = nullptr;
    sqlite3_vfs_register(&gVfs, 1);
}

}  // namespace rs::test
