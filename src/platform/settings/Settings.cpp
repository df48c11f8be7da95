#include "platform/settings/Settings.h"

#include <fcntl.h>
#include <nettle/gcm.h>
#include <nettle/memops.h>
#include <sqlite3.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <variant>

#include "platform/Log.h"
#include "platform/Paths.h"

namespace rs {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = GCM_IV_SIZE;
constexpr std::size_t kTagSize = GCM_DIGEST_SIZE;
constexpr std::uint8_t kFormatVersion = 1;
// Bound into every value's authentication so that a value copied to another key, or from
// another program's file, fails its check.
constexpr std::string_view kContext = "reefspin.settings";

enum class Kind : std::uint8_t { Int = 1, Float = 2, Bool = 3, String = 4, Int64 = 5 };
using Value = std::variant<std::int32_t, float, bool, std::string, std::int64_t>;
using Key = std::array<std::uint8_t, kKeySize>;

struct State {
    std::map<std::string, Value, std::less<>> values;
    std::set<std::string, std::less<>> dirty;  // changed or deleted since the last flush
    bool clearAll = false;
    sqlite3* db = nullptr;
    fs::path path;
    Key key{};
};

State& S() {
    static State s;
    return s;
}

// ---- small helpers ---------------------------------------------------------------------------

bool FillRandom(std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = getrandom(out + done, size - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string TimeStamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%SZ", &tm);
    return buf;
}

// A free name "<file>.<tag>-<time>[-n]" beside the file.
fs::path AsideName(const fs::path& file, std::string_view tag) {
    std::string base = file.string() + "." + std::string(tag) + "-" + TimeStamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 1; fs::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

bool MoveAside(const fs::path& file, const fs::path& aside) {
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error("Settings: could not move " + file.string() + " to " + aside.string() + ": " + ec.message());
        return false;
    }
    return true;
}

bool FsyncDir(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// ---- the key file ----------------------------------------------------------------------------

bool WriteNewKey(const fs::path& keyPath, Key& key) {
    if (!FillRandom(key.data(), key.size())) {
        Log::Error("Settings: no random source for a new key");
        return false;
    }
    fs::path tmp = keyPath.string() + ".tmp";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("Settings: could not create key file " + tmp.string() + ": " + std::strerror(errno));
        return false;
    }
    bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    std::error_code ec;
    if (ok) fs::rename(tmp, keyPath, ec);
    if (!ok || ec) {
        ::unlink(tmp.c_str());
        Log::Error("Settings: could not write key file " + keyPath.string());
        return false;
    }
    FsyncDir(keyPath.parent_path());
    return true;
}

// Reads the install's key, making one on first use. A key file of the wrong shape is kept
// aside (values enciphered with it are not lost for good) and replaced.
bool LoadKey(const fs::path& keyPath, const fs::path& dbPath, Key& key) {
    int fd = ::open(keyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            Log::Error("Settings: could not read key file " + keyPath.string() + ": " + std::strerror(errno));
            return false;
        }
        std::error_code ec;
        if (fs::exists(dbPath, ec) && fs::file_size(dbPath, ec) > 0) {
            Log::Error("Settings: key file " + keyPath.string() + " is missing; the values saved in " +
                       dbPath.string() + " cannot be read and a new key is made");
        }
        return WriteNewKey(keyPath, key);
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(kKeySize) &&
              ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    if (ok && (st.st_mode & 077) != 0) {
        Log::Warning("Settings: key file " + keyPath.string() + " was readable by others; restricted to its owner");
        ::fchmod(fd, 0600);
    }
    ::close(fd);
    if (ok) return true;
    fs::path aside = AsideName(keyPath, "bad");
    Log::Error("Settings: key file " + keyPath.string() + " is damaged; moved to " + aside.string() +
               " and a new key is made");
    if (!MoveAside(keyPath, aside)) return false;
    return WriteNewKey(keyPath, key);
}

// ---- value encoding ----------------------------------------------------------------------------

std::string AssociatedData(std::string_view name) {
    std::string ad(kContext);
    ad.push_back('\0');
    ad.push_back(static_cast<char>(kFormatVersion));
    ad.append(name);
    return ad;
}

template <typename T>
void PutLE(std::string& out, T v) {
    std::uint64_t u = 0;
    std::memcpy(&u, &v, sizeof v);
    for (std::size_t i = 0; i < sizeof v; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

template <typename T>
T GetLE(const std::string& in, std::size_t at) {
    std::uint64_t u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) u |= std::uint64_t(static_cast<std::uint8_t>(in[at + i])) << (8 * i);
    T v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

std::string Serialise(const Value& v) {
    std::string out;
    std::visit(
        [&out](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                out.push_back(static_cast<char>(Kind::Int));
                PutLE(out, x);
            } else if constexpr (std::is_same_v<T, float>) {
                out.push_back(static_cast<char>(Kind::Float));
                PutLE(out, x);
            } else if constexpr (std::is_same_v<T, bool>) {
                out.push_back(static_cast<char>(Kind::Bool));
                out.push_back(x ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::string>) {
                out.push_back(static_cast<char>(Kind::String));
                out.append(x);
            } else {
                out.push_back(static_cast<char>(Kind::Int64));
                PutLE(out, x);
            }
        },
        v);
    return out;
}

bool Deserialise(const std::string& in, Value& out) {
    if (in.empty()) return false;
    std::size_t n = in.size() - 1;
    switch (static_cast<Kind>(in[0])) {
    case Kind::Int:
        if (n != 4) return false;
        out.emplace<std::int32_t>(GetLE<std::int32_t>(in, 1));
        return true;
    case Kind::Float:
        if (n != 4) return false;
        out.emplace<float>(GetLE<float>(in, 1));
        return true;
    case Kind::Bool:
        if (n != 1) return false;
        out.emplace<bool>(in[1] != 0);
        return true;
    case Kind::String:
        out.emplace<std::string>(in, 1);
        return true;
    case Kind::Int64:
        if (n != 8) return false;
        out.emplace<std::int64_t>(GetLE<std::int64_t>(in, 1));
        return true;
    }
    return false;
}

// Blob layout: version byte, nonce, cipher text, tag.
std::string Seal(const Key& key, std::string_view name, const Value& v) {
    std::string plain = Serialise(v);
    std::string ad = AssociatedData(name);
    std::string blob(1 + kNonceSize + plain.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(blob.data());
    out[0] = kFormatVersion;
    if (!FillRandom(out + 1, kNonceSize)) return {};
    gcm_aes256_ctx ctx;
    gcm_aes256_set_key(&ctx, key.data());
    gcm_aes256_set_iv(&ctx, kNonceSize, out + 1);
    gcm_aes256_update(&ctx, ad.size(), reinterpret_cast<const std::uint8_t*>(ad.data()));
    gcm_aes256_encrypt(&ctx, plain.size(), out + 1 + kNonceSize, reinterpret_cast<const std::uint8_t*>(plain.data()));
    gcm_aes256_digest(&ctx, kTagSize, out + 1 + kNonceSize + plain.size());
    return blob;
}

bool Unseal(const Key& key, std::string_view name, const std::uint8_t* blob, std::size_t size, Value& out) {
    if (size < 1 + kNonceSize + kTagSize || blob[0] != kFormatVersion) return false;
    std::size_t textSize = size - 1 - kNonceSize - kTagSize;
    std::string ad = AssociatedData(name);
    std::string plain(textSize, '\0');
    std::uint8_t tag[kTagSize];
    gcm_aes256_ctx ctx;
    gcm_aes256_set_key(&ctx, key.data());
    gcm_aes256_set_iv(&ctx, kNonceSize, blob + 1);
    gcm_aes256_update(&ctx, ad.size(), reinterpret_cast<const std::uint8_t*>(ad.data()));
    gcm_aes256_decrypt(&ctx, textSize, reinterpret_cast<std::uint8_t*>(plain.data()), blob + 1 + kNonceSize);
    gcm_aes256_digest(&ctx, kTagSize, tag);
    if (!memeql_sec(tag, blob + 1 + kNonceSize + textSize, kTagSize)) return false;
    return Deserialise(plain, out);
}

// ---- SQLite ----------------------------------------------------------------------------------

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { mRc = sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr); }
    ~Statement() { sqlite3_finalize(mStmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return mRc == SQLITE_OK && mStmt; }
    sqlite3_stmt* Get() { return mStmt; }

private:
    sqlite3_stmt* mStmt = nullptr;
    int mRc = SQLITE_ERROR;
};

bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

void CloseDb(sqlite3*& db) {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

struct Loaded {
    std::map<std::string, Value, std::less<>> values;
};

// Opens the file and reads every value. Anything that shows the file is not a sound database
// (not a database, failed integrity check, unreadable table) returns an error text; values
// failing their own check are only warned about.
std::optional<std::string> OpenAndLoad(const fs::path& path, const Key& key, sqlite3*& db, Loaded& loaded) {
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        CloseDb(db);
        return why;
    }
    sqlite3_busy_timeout(db, 2000);
    std::string error;
    {
        Statement check(db, "PRAGMA integrity_check");
        if (!check.Ok()) return std::string(sqlite3_errmsg(db));
        rc = sqlite3_step(check.Get());
        if (rc != SQLITE_ROW) return std::string(sqlite3_errmsg(db));
        const unsigned char* first = sqlite3_column_text(check.Get(), 0);
        std::string verdict = first ? reinterpret_cast<const char*>(first) : "";
        if (verdict != "ok") return "integrity check failed: " + verdict;
    }
    // A rollback journal keeps the file self-contained between flushes, and FULL synchronous
    // makes each committed flush durable; a killed flush is rolled back on the next open.
    if (!Exec(db, "PRAGMA journal_mode=DELETE", &error) || !Exec(db, "PRAGMA synchronous=FULL", &error) ||
        !Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)", &error)) {
        return error;
    }
    Statement select(db, "SELECT key, value FROM prefs");
    if (!select.Ok()) return std::string(sqlite3_errmsg(db));
    while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
        if (sqlite3_column_type(select.Get(), 0) != SQLITE_TEXT) continue;
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select.Get(), 0));
        std::string name(k, static_cast<std::size_t>(sqlite3_column_bytes(select.Get(), 0)));
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(select.Get(), 1));
        auto size = static_cast<std::size_t>(sqlite3_column_bytes(select.Get(), 1));
        Value v;
        if (blob && sqlite3_column_type(select.Get(), 1) == SQLITE_BLOB && Unseal(key, name, blob, size, v)) {
            loaded.values.emplace(std::move(name), std::move(v));
        } else {
            Log::Warning("Settings: value of key \"" + name + "\" failed its check and is ignored");
        }
    }
    if (rc != SQLITE_DONE) return std::string(sqlite3_errmsg(db));
    return std::nullopt;
}

// Copies the open database to "<file>.bak" through a temporary file, so that a kill during the
// copy leaves the previous backup whole.
void MakeBackup(sqlite3* db, const fs::path& path) {
    fs::path bak = Settings::BackupPathFor(path);
    fs::path tmp = bak.string() + ".tmp";
    std::error_code ec;
    fs::remove(tmp, ec);
    sqlite3* dst = nullptr;
    bool ok = sqlite3_open_v2(tmp.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        Exec(dst, "PRAGMA journal_mode=DELETE");
        Exec(dst, "PRAGMA synchronous=FULL");
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", db, "main");
        ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        if (b) sqlite3_backup_finish(b);
    }
    CloseDb(dst);
    if (ok) {
        ::chmod(tmp.c_str(), 0600);
        fs::rename(tmp, bak, ec);
        ok = !ec;
        if (ok) FsyncDir(bak.parent_path());
    }
    if (!ok) {
        fs::remove(tmp, ec);
        Log::Warning("Settings: could not make the backup " + bak.string());
    }
}

bool RenameWithJournal(const fs::path& file, const fs::path& aside) {
    if (!MoveAside(file, aside)) return false;
    std::error_code ec;
    fs::path journal = file.string() + "-journal";
    if (fs::exists(journal, ec)) fs::rename(journal, aside.string() + "-journal", ec);
    return true;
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
        it->second = std::move(v);
    }
    if (s.dirty.find(key) == s.dirty.end()) s.dirty.emplace(key);
}

}  // namespace

fs::path Settings::DefaultPath() { return Paths::DataDir() / "progress.db"; }

fs::path Settings::KeyPathFor(const fs::path& dbPath) {
    fs::path p = dbPath;
    return p.replace_extension(".key");
}

fs::path Settings::BackupPathFor(const fs::path& dbPath) { return fs::path(dbPath.string() + ".bak"); }

bool Settings::Open(const fs::path& requested) {
    auto& s = S();
    if (s.db) Close();
    fs::path path = requested.empty() ? DefaultPath() : requested;
    std::error_code ec;
    if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), ec);

    s.values.clear();
    s.dirty.clear();
    s.clearAll = false;
    if (!LoadKey(KeyPathFor(path), path, s.key)) {
        Log::Error("Settings: " + path.string() + " not opened; progress is kept in memory only");
        return false;
    }

    Loaded loaded;
    sqlite3* db = nullptr;
    std::optional<std::string> error = OpenAndLoad(path, s.key, db, loaded);
    if (error) {
        CloseDb(db);
        fs::path aside = AsideName(path, "damaged");
        if (!RenameWithJournal(path, aside)) {
            Log::Error("Settings: " + path.string() + " is damaged (" + *error +
                       ") and could not be moved aside; progress is kept in memory only");
            return false;
        }
        fs::path bak = BackupPathFor(path);
        std::string restored;
        if (fs::exists(bak, ec) && fs::copy_file(bak, path, fs::copy_options::overwrite_existing, ec) && !ec) {
            loaded = {};
            std::optional<std::string> again = OpenAndLoad(path, s.key, db, loaded);
            if (again) {
                CloseDb(db);
                fs::path bakAside = AsideName(path, "damaged");
                RenameWithJournal(path, bakAside);
                restored = "; the backup " + bak.string() + " was damaged too (" + *again + "), kept as " +
                           bakAside.string() + "; starting empty";
            } else {
                restored = "; restored the last good backup " + bak.string();
            }
        } else {
            restored = "; no backup " + bak.string() + " to restore; starting empty";
        }
        Log::Error("Settings: " + path.string() + " is not a sound database (" + *error + "); moved it to " +
                   aside.string() + restored);
        if (!db) {
            loaded = {};
            if (auto fresh = OpenAndLoad(path, s.key, db, loaded)) {
                CloseDb(db);
                Log::Error("Settings: could not create " + path.string() + ": " + *fresh +
                           "; progress is kept in memory only");
                return false;
            }
        }
    }
    ::chmod(path.c_str(), 0600);
    s.db = db;
    s.path = path;
    s.values = std::move(loaded.values);
    MakeBackup(db, path);
    return true;
}

void Settings::Close() {
    auto& s = S();
    if (!s.db) return;
    Flush();
    CloseDb(s.db);
    s.path.clear();
}

bool Settings::IsOpen() { return S().db != nullptr; }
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
    if (it != s.values.end()) s.values.erase(it);
    if (s.dirty.find(key) == s.dirty.end()) s.dirty.emplace(key);
}

void Settings::DeleteAll() {
    auto& s = S();
    s.values.clear();
    s.dirty.clear();
    s.clearAll = true;
}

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
    if (!Exec(s.db, "BEGIN IMMEDIATE", &error)) {
        Log::Error("Settings: flush of " + s.path.string() + " failed: " + error);
        return false;
    }
    bool ok = true;
    if (s.clearAll) ok = Exec(s.db, "DELETE FROM prefs", &error);
    {
        Statement put(s.db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
        Statement del(s.db, "DELETE FROM prefs WHERE key = ?1");
        ok = ok && put.Ok() && del.Ok();
        for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) {
            const std::string& name = *it;
            auto v = s.values.find(name);
            sqlite3_stmt* st = nullptr;
            std::string blob;
            if (v != s.values.end()) {
                blob = Seal(s.key, name, v->second);
                if (blob.empty()) {
                    error = "no random source";
                    ok = false;
                    break;
                }
                st = put.Get();
                sqlite3_bind_blob(st, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
            } else {
                st = del.Get();
            }
            sqlite3_bind_text(st, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
            if (!ok) error = sqlite3_errmsg(s.db);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
        if (!ok && error.empty()) error = sqlite3_errmsg(s.db);
    }
    if (ok) ok = Exec(s.db, "COMMIT", &error);
    if (!ok) {
        Exec(s.db, "ROLLBACK");
        Log::Error("Settings: flush of " + s.path.string() + " failed: " + error + "; the changes stay pending");
        return false;
    }
    s.dirty.clear();
    s.clearAll = false;
    return true;
}

void Settings::ResetStatics() {
    auto& s = S();
    CloseDb(s.db);
    s.path.clear();
    s.values.clear();
    s.dirty.clear();
    s.clearAll = false;
    s.key.fill(0);
}

}  // namespace rs
