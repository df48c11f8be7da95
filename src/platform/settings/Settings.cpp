#include "platform/settings/Settings.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <thread>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/settings/KeyFile.h"
#include "platform/settings/StoreDb.h"
#include "platform/settings/StoreFiles.h"
#include "platform/settings/StoreFs.h"

namespace rs {
namespace fs = std::filesystem;
using store_db::Scan;
using store_db::Value;
using store_db::Values;
using store_fs::Files;

namespace {

struct State {
    Values values;
    std::set<std::string, std::less<>> dirty;  // changed or deleted since the last flush
    bool clearAll = false;
    sqlite3* db = nullptr;
    fs::path path;
    // The files beside it, named once at Open.
    fs::path keyPath, lockPath, backupPath, previousBackupPath;
    SealKey key{};
    int lockFd = -1;
    Settings::OpenFailure openFailure = Settings::OpenFailure::None;
    std::string problem;
    std::string saveError;
    bool backedUpSinceOpen = false;
    int flushesSinceBackup = 0;
    bool allowSmallerBackup = false;
};

State& S() {
    static State s;
    return s;
}

Settings::SaveFailedHook& SaveFailed() {
    static Settings::SaveFailedHook hook;
    return hook;
}

void ReleaseLock(State& s) {
    if (s.lockFd >= 0) Files().CloseLock(s.lockFd);
    s.lockFd = -1;
}

// An exclusive lock on the data folder's lock file, tried until `wait` has passed.
Settings::OpenFailure AcquireLock(const fs::path& lockPath, std::chrono::milliseconds wait, int& fd,
                                  std::string& error) {
    fd = Files().OpenLock(lockPath, error);
    if (fd < 0) return Settings::OpenFailure::Unusable;
    auto result = Settings::OpenFailure::Unusable;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int rc = Files().TryLock(fd);
        if (rc == 0) return Settings::OpenFailure::None;
        if (rc != EWOULDBLOCK && rc != EINTR) {
            error = "cannot lock " + lockPath.string() + ": " + std::strerror(rc);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = "Reefspin is already running with the data folder " + lockPath.parent_path().string();
            result = Settings::OpenFailure::Locked;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    Files().CloseLock(fd);
    fd = -1;
    return result;
}

// Temporaries of the store's own files (".progress.db.bak.tmp-…", ".progress.key.tmp-…") left by
// a process killed half-way through writing them; only this process, holding the lock, can be
// writing one now.
void RemoveStaleTemporaries(const fs::path& dbPath, const fs::path& keyPath) {
    const std::string db = "." + dbPath.filename().string();
    const std::string key = "." + keyPath.filename().string() + ".tmp-";
    for (const std::string& name : Files().Names(dbPath.parent_path())) {
        if ((name.rfind(db, 0) == 0 && name.find(".tmp-") != std::string::npos) || name.rfind(key, 0) == 0)
            Files().Remove(dbPath.parent_path() / name);
    }
}

// Messages for the player name the store's files, not the folders they sit in.
std::string Name(const fs::path& p) { return p.filename().string(); }

struct Found {
    fs::path path;
    Scan scan;
};

// The newest backup whose every value opens, when it holds something. An empty one is the
// player's own reset: older generations then stay where they are.
std::optional<Found> WholeBackup(const State& s) {
    for (const fs::path* p : {&s.backupPath, &s.previousBackupPath}) {
        Scan scan = store_db::ScanFile(*p, s.key, true);
        if (!scan.Whole()) continue;
        if (scan.Rows() == 0) return std::nullopt;
        return Found{*p, std::move(scan)};
    }
    return std::nullopt;
}

// Puts the backup in place of the store; when the copy cannot be made its values are still used
// and written at the next flush.
std::string Restore(State& s, const Found& backup) {
    std::string error;
    s.values = backup.scan.values;
    if (store_files::CopyDurably(backup.path, s.path, error)) return "restored the backup " + backup.path.string();
    for (const auto& [k, v] : s.values) s.dirty.insert(k);
    s.clearAll = true;
    return "took the values of the backup " + backup.path.string() + " (it could not be copied: " + error + ")";
}

// Keeps a copy of the store and of the key it was read with beside it, for good.
fs::path KeepCopyWithKey(const fs::path& dbPath, const fs::path& keyPath) {
    fs::path aside = store_files::AsideName(dbPath, "unreadable");
    std::string error;
    if (!store_files::CopyDurably(dbPath, aside, error)) {
        Log::Error("Settings: could not keep a copy of " + dbPath.string() + ": " + error);
        return {};
    }
    if (Files().Exists(keyPath) && !store_files::CopyDurably(keyPath, aside.string() + ".key", error))
        Log::Error("Settings: could not keep a copy of " + keyPath.string() + ": " + error);
    return aside;
}

// Chooses what the store opens with. Fills s.values (and s.dirty for values to write again).
// False when the store cannot be used at all.
bool Recover(State& s, bool freshKey) {
    const fs::path& path = s.path;
    const fs::path& keyPath = s.keyPath;
    Scan main = store_db::ScanFile(path, s.key, false);
    if (freshKey && main.Rows() > 0) {
        Log::Error("Settings: key file " + keyPath.string() + " is missing; the values saved in " + path.string() +
                   " cannot be read with the new key");
    }
    for (const std::string& k : main.failed) Log::Warning("Settings: value of key \"" + k + "\" failed its check");

    if (main.Whole() && main.Rows() > 0) {
        s.values = std::move(main.values);
        return true;
    }
    if (main.verdict != Scan::Verdict::Unreadable && main.failed.empty()) {
        // Missing or empty: a fresh start, unless a backup holds progress.
        if (auto backup = WholeBackup(s)) {
            const bool exists = Files().Exists(path);
            Log::Warning("Settings: " + path.string() + (exists ? " is empty" : " is missing") + "; " +
                         Restore(s, *backup));
        }
        return true;
    }
    if (main.verdict == Scan::Verdict::Unreadable) {
        const fs::path aside = store_files::AsideName(path, "damaged");
        std::string error;
        if (!store_files::MoveAside(path, aside, error)) {
            Log::Error("Settings: " + path.string() + " is damaged (" + main.error + ") and " + error +
                       "; progress is kept in memory only");
            return false;
        }
        std::string what;
        if (auto backup = WholeBackup(s)) {
            what = "; " + Restore(s, *backup);
        } else {
            what = "; no backup " + s.backupPath.string() + " to restore; starting empty";
            s.problem = "Saved progress could not be recovered: " + Name(path) + " is damaged (" + main.error +
                        "); it is kept as " + Name(aside);
        }
        Log::Error("Settings: " + path.string() + " is not a sound database (" + main.error + "); moved it to " +
                   aside.string() + what);
        return true;
    }

    // A sound file with values that do not open: a changed key, or damage to single values.
    const fs::path aside = KeepCopyWithKey(path, keyPath);
    const std::string kept = aside.empty() ? std::string("no copy could be kept")
                                           : "a copy and its key are kept as " + Name(aside);
    auto backup = WholeBackup(s);
    if (main.values.empty()) {
        s.clearAll = true;  // nothing of it can be read; the next flush starts the file anew
        if (backup) {
            Log::Error("Settings: no value of " + path.string() + " opens with the key " + keyPath.string() + "; " +
                       kept + "; " + Restore(s, *backup));
        } else {
            s.problem = "Saved progress could not be recovered: the values in " + Name(path) +
                        " do not open with the key " + Name(keyPath) + "; " + kept;
            Log::Error("Settings: " + s.problem + " (in " + path.parent_path().string() + ")");
        }
        return true;
    }
    s.values = std::move(main.values);
    std::vector<std::string> lost;
    for (const std::string& k : main.failed) {
        s.dirty.insert(k);  // written again from the backup, or deleted
        const Value* v = nullptr;
        if (backup) {
            auto it = backup->scan.values.find(k);
            if (it != backup->scan.values.end()) v = &it->second;
        }
        if (v) s.values.emplace(k, *v);
        else lost.push_back(k);
    }
    if (lost.empty()) {
        Log::Error("Settings: damaged values in " + path.string() + " were taken from the backup " +
                   backup->path.string() + "; " + kept);
        return true;
    }
    std::string names;
    for (const auto& k : lost) names += (names.empty() ? "\"" : ", \"") + k + "\"";
    s.problem = "Saved progress could not be fully recovered: the saved value of " + names + " in " + Name(path) +
                " is damaged; " + kept;
    Log::Error("Settings: " + s.problem + " (in " + path.parent_path().string() + ")");
    return true;
}

// The backups follow the saves; a store holding fewer values than the backup never replaces it
// unless the player asked.
void MakeBackup(State& s) {
    if (!s.db || s.flushesSinceBackup == 0) return;
    const fs::path& bak = s.backupPath;
    if (!s.allowSmallerBackup) {
        Scan old = store_db::ScanFile(bak, s.key, true);
        if (old.Whole() && old.Rows() > s.values.size()) {
            Log::Warning("Settings: the backup " + bak.string() + " holds more values than " + s.path.string() +
                         "; it is kept as it is");
            return;
        }
    }
    std::string error;
    if (!store_db::Backup(s.db, bak, s.previousBackupPath, error)) {
        Log::Warning("Settings: could not make the backup " + bak.string() + ": " + error);
        return;
    }
    s.flushesSinceBackup = 0;
    s.allowSmallerBackup = false;
}

// The file under the store's name is no longer the one open: removed (with its folder, say) or
// replaced while the game ran. SQLite refuses to write to a file that lost its name ("attempt to
// write a readonly database"), and what went into it would be lost with it; so a new file is made
// at the name and every value held is written to it, whatever now sits there kept aside, the key
// file written again and the folder's lock taken again where they went too.
bool OwnFileAtItsName(State& s, std::string& error) {
    if (!store_db::HasMoved(s.db)) return true;
    const fs::path& path = s.path;
    const bool replaced = Files().Exists(path);
    Files().MakeFolders(path.parent_path());
    // A lock on a lock file that lost its name keeps no second instance out.
    const fs::path& lockPath = s.lockPath;
    if (!Files().IdOf(lockPath) || Files().IdOf(lockPath) != Files().IdOfLock(s.lockFd)) {
        int fd = -1;
        std::string why;
        if (AcquireLock(lockPath, std::chrono::milliseconds(0), fd, why) != Settings::OpenFailure::None) {
            error = Name(path) + (replaced ? " was replaced" : " was removed") + " while the game ran, and " + why;
            return false;
        }
        ReleaseLock(s);
        s.lockFd = fd;
    }
    std::string what = "removed";
    if (replaced) {
        const fs::path aside = store_files::AsideName(path, "replaced");
        if (!store_files::MoveAside(path, aside, error)) return false;
        what = "replaced (that file is kept as " + aside.string() + ")";
    }
    if (!KeyFile::Keep(s.keyPath, s.key, error)) return false;
    sqlite3* fresh = store_db::OpenForWriting(path, error);
    if (!fresh) return false;
    store_db::CloseDb(s.db);
    s.db = fresh;
    s.clearAll = true;
    for (const auto& [k, v] : s.values) s.dirty.insert(k);
    s.backedUpSinceOpen = false;  // the backups may have gone with it: one follows this save
    Log::Warning("Settings: " + path.string() + " was " + what +
                 " while the store was open; every value is written to a new one");
    return true;
}

// A store SQLite will only read (its header names a later format for writing, or the file may
// not be written) would fail every flush. Its values are read already: the file is kept aside as
// it is and they go to a new one at the next flush. When it cannot be moved, it stays in use and
// each flush says why it failed.
void WriteAnewIfUnwritable(State& s) {
    const fs::path aside = store_files::AsideName(s.path, "readonly");
    std::string error;
    sqlite3* fresh = nullptr;
    if (store_files::MoveAside(s.path, aside, error)) fresh = store_db::OpenForWriting(s.path, error);
    if (!fresh) {
        Log::Error("Settings: " + s.path.string() + " can only be read and no new file could be made (" + error + ")");
        return;
    }
    store_db::CloseDb(s.db);
    s.db = fresh;
    s.clearAll = true;
    for (const auto& [k, v] : s.values) s.dirty.insert(k);
    Log::Warning("Settings: " + s.path.string() + " can only be read; it is kept as " + aside.string() +
                 " and its values are written to a new file");
}

template <typename T>
std::optional<T> Lookup(std::string_view key) {
    auto& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
}

void Store(std::string_view key, Value v) {
    auto& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), std::move(v));
    } else {
        // Writing back what was read is no change: it must not overwrite another save of it.
        if (it->second == v) return;
        it->second = std::move(v);
    }
    if (s.dirty.find(key) == s.dirty.end()) s.dirty.emplace(key);
}

void ClearState(State& s) {
    store_db::CloseDb(s.db);
    ReleaseLock(s);
    s.path.clear();
    s.keyPath.clear();
    s.lockPath.clear();
    s.backupPath.clear();
    s.previousBackupPath.clear();
    s.values.clear();
    s.dirty.clear();
    s.clearAll = false;
    s.problem.clear();
    s.saveError.clear();
    s.openFailure = Settings::OpenFailure::None;
    s.backedUpSinceOpen = false;
    s.flushesSinceBackup = 0;
    s.allowSmallerBackup = false;
}

}  // namespace

fs::path Settings::DefaultPath() { return Paths::DataDir() / "progress.db"; }

fs::path Settings::KeyPathFor(const fs::path& dbPath) {
    fs::path p = dbPath;
    return p.replace_extension(".key");
}

fs::path Settings::LockPathFor(const fs::path& dbPath) {
    fs::path p = dbPath;
    return p.replace_extension(".lock");
}

fs::path Settings::BackupPathFor(const fs::path& dbPath) { return fs::path(dbPath.string() + ".bak"); }
fs::path Settings::PreviousBackupPathFor(const fs::path& dbPath) { return fs::path(dbPath.string() + ".bak.1"); }

bool Settings::Open(const fs::path& requested, std::chrono::milliseconds lockWait) {
    auto& s = S();
    if (s.db) Close();
    ClearState(s);
    fs::path path = requested.empty() ? DefaultPath() : requested;
    Files().MakeFolders(path.parent_path());
    s.keyPath = KeyPathFor(path);
    s.lockPath = LockPathFor(path);
    s.backupPath = BackupPathFor(path);
    s.previousBackupPath = PreviousBackupPathFor(path);

    std::string error;
    s.openFailure = AcquireLock(s.lockPath, lockWait, s.lockFd, error);
    if (s.openFailure != OpenFailure::None) {
        s.problem = error;
        Log::Error("Settings: " + path.string() + " not opened: " + error);
        return false;
    }
    RemoveStaleTemporaries(path, s.keyPath);
    const KeyFile::Status key = KeyFile::Load(s.keyPath, s.key);
    s.path = path;
    if (key == KeyFile::Status::Failed || !Recover(s, key == KeyFile::Status::Made)) {
        Log::Error("Settings: " + path.string() + " not opened; progress is kept in memory only");
        s.openFailure = OpenFailure::Unusable;
        s.path.clear();
        ReleaseLock(s);
        return false;
    }
    bool readOnly = false;
    s.db = store_db::OpenForWriting(path, error, &readOnly);
    if (s.db && readOnly) WriteAnewIfUnwritable(s);
    if (!s.db) {
        Log::Error("Settings: could not open " + path.string() + ": " + error + "; progress is kept in memory only");
        s.openFailure = OpenFailure::Unusable;
        s.path.clear();
        ReleaseLock(s);
        return false;
    }
    return true;
}

bool Settings::Close() {
    auto& s = S();
    if (!s.db) return !HasUnflushedChanges();
    const bool ok = Flush();
    MakeBackup(s);
    store_db::CloseDb(s.db);
    s.path.clear();
    ReleaseLock(s);
    return ok;
}

bool Settings::IsOpen() { return S().db != nullptr; }
Settings::OpenFailure Settings::LastOpenFailure() { return S().openFailure; }
const std::string& Settings::Problem() { return S().problem; }
const std::string& Settings::SaveError() { return S().saveError; }
fs::path Settings::FilePath() { return S().path; }

int Settings::GetInt(std::string_view key, int defaultValue) {
    return Lookup<std::int32_t>(key).value_or(defaultValue);
}
void Settings::SetInt(std::string_view key, int value) { Store(key, Value(std::int32_t(value))); }

std::int64_t Settings::GetInt64(std::string_view key, std::int64_t defaultValue) {
    if (auto v = Lookup<std::int64_t>(key)) return *v;
    if (auto v = Lookup<std::int32_t>(key)) return *v;
    return defaultValue;
}
void Settings::SetInt64(std::string_view key, std::int64_t value) { Store(key, Value(value)); }

float Settings::GetFloat(std::string_view key, float defaultValue) {
    return Lookup<float>(key).value_or(defaultValue);
}
void Settings::SetFloat(std::string_view key, float value) { Store(key, Value(value)); }

bool Settings::GetBool(std::string_view key, bool defaultValue) { return Lookup<bool>(key).value_or(defaultValue); }
void Settings::SetBool(std::string_view key, bool value) { Store(key, Value(value)); }

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
    if (auto v = Lookup<std::string>(key)) return *v;
    return std::string(defaultValue);
}
void Settings::SetString(std::string_view key, std::string_view value) { Store(key, Value(std::string(value))); }

bool Settings::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

void Settings::DeleteKey(std::string_view key) {
    auto& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    if (s.dirty.find(key) == s.dirty.end()) s.dirty.emplace(key);
    s.allowSmallerBackup = true;  // a deliberate deletion, not a value gone missing
}

void Settings::DeleteAll() {
    auto& s = S();
    s.values.clear();
    s.dirty.clear();
    s.clearAll = true;
    s.allowSmallerBackup = true;
}

void Settings::AllowSmallerBackup() { S().allowSmallerBackup = true; }

std::vector<std::string> Settings::Keys() {
    std::vector<std::string> keys;
    keys.reserve(S().values.size());
    for (const auto& [k, v] : S().values) keys.push_back(k);
    return keys;
}

bool Settings::HasUnflushedChanges() { return S().clearAll || !S().dirty.empty(); }

bool Settings::Flush() {
    auto& s = S();
    if (!s.db) return false;
    if (!HasUnflushedChanges()) return true;
    std::string error;
    bool written = false;
    // Twice when the file lost its name between the look and the write.
    for (int attempt = 0; attempt < 2 && !written; ++attempt) {
        error.clear();
        written = OwnFileAtItsName(s, error) &&
                  store_db::WriteChanges(s.db, s.key, s.clearAll, s.dirty, s.values, error);
        if (!store_db::HasMoved(s.db)) break;
    }
    if (!written) {
        s.saveError = error.empty() ? "unknown error" : error;
        Log::Error("Settings: flush of " + s.path.string() + " failed: " + s.saveError + "; the changes stay pending");
        // A copy: the hook may replace itself.
        if (const SaveFailedHook hook = SaveFailed()) hook(s.saveError);
        return false;
    }
    s.dirty.clear();
    s.clearAll = false;
    s.saveError.clear();
    ++s.flushesSinceBackup;
    if (!s.backedUpSinceOpen) {
        s.backedUpSinceOpen = true;
        MakeBackup(s);
    }
    return true;
}

void Settings::SetSaveFailedHook(SaveFailedHook hook) { SaveFailed() = std::move(hook); }

void Settings::ResetStatics() {
    SaveFailed() = nullptr;
    auto& s = S();
    ClearState(s);
    s.key.fill(0);
}

}  // namespace rs
