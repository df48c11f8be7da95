/*
 * Reads, writes and copies the SQLite file that holds the settings as sealed blobs. Going out, a
 * value becomes a tag byte plus its bytes, is sealed together with its key name and lands in the
 * prefs table within one transaction. Coming in, a file must pass SQLite's integrity check and an
 * exact schema match before its rows are unsealed and decoded, and a row that fails is listed by
 * name. The functions keep no state between calls: the caller owns the connection, opens it with
 * OpenForWriting, passes it to the others and ends it with CloseDb.
 */
#include "platform/settings/StoreDb.h"

#include <sqlite3.h>

#include <cstring>

#include "platform/settings/StoreFs.h"

namespace rs::store_db {
namespace fs = std::filesystem;
using store_fs::Files;
namespace {

// Bound into every value's check, so that a value from another program's file fails it.
constexpr std::string_view kContext = "reefspin.settings";
// The one table's columns.
constexpr std::string_view kColumns = "(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)";

// The tag stored as the first byte of every serialised value. Files already written carry these
// numbers, so they must not be changed or reused.
enum class Kind : std::uint8_t { Int = 1, Float = 2, Bool = 3, String = 4, Int64 = 5 };

// Appends the bits of `v`, lowest byte first, with no rounding or text form, so a float comes back
// exactly. An int32 of 258 gives the bytes 02 01 00 00.
template <typename T>
void PutLE(std::string& out, T v) {
    std::uint64_t u = 0;
    std::memcpy(&u, &v, sizeof v);
    for (std::size_t i = 0; i < sizeof v; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

// The reverse of PutLE. It does not check bounds: the caller must know that sizeof(T) bytes follow
// `at`, which Deserialise ensures by testing the length first.
template <typename T>
T GetLE(const std::string& in, std::size_t at) {
    std::uint64_t u = 0;
    // The cast to uint8_t comes before widening because a char may be signed; a byte such as 0xff
    // would otherwise spread ones over all the higher bits.
    for (std::size_t i = 0; i < sizeof(T); ++i) u |= std::uint64_t(static_cast<std::uint8_t>(in[at + i])) << (8 * i);
    T v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// Gives a tag byte followed by the payload, with no length field since the size of the whole tells
// it. Int 258 becomes 01 02 01 00 00, true becomes 03 01, and the string "ab" becomes 04 61 62.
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
                // The branch for whatever the tests above did not match. A new type added to Value
                // would land here and be tagged Int64 unless it gets its own branch and Kind.
                out.push_back(static_cast<char>(Kind::Int64));
                PutLE(out, x);
            }
        },
        v);
    return out;
}

// Accepts only what Serialise can have made: a known tag and, for fixed-size types, exactly the
// right number of payload bytes. On false, `out` is left as it was.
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
        // Takes everything after the tag, zero bytes included; a tag alone is a valid empty
        // string.
        out.emplace<std::string>(in, 1);
        return true;
    case Kind::Int64:
        if (n != 8) return false;
        out.emplace<std::int64_t>(GetLE<std::int64_t>(in, 1));
        return true;
    }
    return false;
}

// Owns one prepared statement and finalises it at the end of the scope, so the early returns in
// ReadAll leave none behind.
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

// A statement prepared when first needed: a flush that only writes values never compiles its
// deletion, nor one that only deletes its insertion.
class LazyStatement {
public:
    // Keeps the SQL pointer, not a copy, so the text must outlive this object; string literals do.
    LazyStatement(sqlite3* db, const char* sql) : mDb(db), mSql(sql) {}
    ~LazyStatement() { sqlite3_finalize(mStmt); }
    LazyStatement(const LazyStatement&) = delete;
    LazyStatement& operator=(const LazyStatement&) = delete;
    // nullptr when it does not compile.
    sqlite3_stmt* Get() {
        if (!mStmt && sqlite3_prepare_v2(mDb, mSql, -1, &mStmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(mStmt);
            mStmt = nullptr;
        }
        return mStmt;
    }

private:
    sqlite3* mDb;
    const char* mSql;
    sqlite3_stmt* mStmt = nullptr;
};

// Runs SQL whose rows are not wanted. `error` is touched only on failure, so a message set earlier
// survives a success.
bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

// The open file's verdict and values; `db` stays open.
void ReadAll(sqlite3* db, const SealKey& key, Scan& scan) {
    // Set first so that every early return below reports the file as unreadable; only a path that
    // reaches its end changes it to Sound.
    scan.verdict = Scan::Verdict::Unreadable;
    {
        Statement check(db, "PRAGMA integrity_check");
        if (!check.Ok() || sqlite3_step(check.Get()) != SQLITE_ROW) {
            scan.error = sqlite3_errmsg(db);
            return;
        }
        const unsigned char* first = sqlite3_column_text(check.Get(), 0);
        std::string verdict = first ? reinterpret_cast<const char*>(first) : "";
        if (verdict != "ok") {
            scan.error = "integrity check failed: " + verdict;
            return;
        }
    }
    {
        // The store's one table and its key index, as the store made them, or nothing yet: any
        // other tables, triggers or columns would refuse or bend its writes.
        Statement schema(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type DESC");
        if (!schema.Ok()) {
            scan.error = sqlite3_errmsg(db);
            return;
        }
        // Each schema row is joined with '|' for an exact comparison. The descending sort puts the
        // table before its index, matching the order in `expected`.
        std::vector<std::string> rows;
        int rc = 0;
        while ((rc = sqlite3_step(schema.Get())) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < 4; ++c) {
                const unsigned char* text = sqlite3_column_text(schema.Get(), c);
                if (c > 0) row += '|';
                if (text) row += reinterpret_cast<const char*>(text);
            }
            rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            scan.error = sqlite3_errmsg(db);
            return;
        }
        if (rows.empty()) {
            scan.verdict = Scan::Verdict::Sound;  // a new, empty store
            return;
        }
        // SQLite keeps the CREATE text as written, apart from IF NOT EXISTS, so even a change of
        // spacing in kColumns would make existing files fail this comparison. The automatic index
        // has no SQL, hence the trailing '|'.
        const std::vector<std::string> expected{"table|prefs|prefs|CREATE TABLE prefs " + std::string(kColumns),
                                                "index|sqlite_autoindex_prefs_1|prefs|"};
        if (rows != expected) {
            scan.error = "its tables are not those of a progress store";
            return;
        }
    }
    Statement select(db, "SELECT key, value FROM prefs");
    if (!select.Ok()) {
        scan.error = sqlite3_errmsg(db);
        return;
    }
    int rc = 0;
    while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
        if (sqlite3_column_type(select.Get(), 0) != SQLITE_TEXT) continue;
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select.Get(), 0));
        std::string name(k, static_cast<std::size_t>(sqlite3_column_bytes(select.Get(), 0)));
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(select.Get(), 1));
        auto size = static_cast<std::size_t>(sqlite3_column_bytes(select.Get(), 1));
        Value v;
        std::optional<std::string> plain;
        // SQLite returns a null pointer for an empty blob, so such a row counts as failed, as does
        // one of another type. The context and name must be the same pair WriteChanges gave to
        // SealValue.
        if (blob && sqlite3_column_type(select.Get(), 1) == SQLITE_BLOB)
            plain = OpenSealedValue(key, kContext, name, {blob, size});
        if (plain && Deserialise(*plain, v)) scan.values.emplace(std::move(name), std::move(v));
        else scan.failed.push_back(std::move(name));
    }
    // The loop also ends on a read error. The rows gathered so far are dropped, so that part of a
    // store is not taken for the whole.
    if (rc != SQLITE_DONE) {
        scan.error = sqlite3_errmsg(db);
        scan.values.clear();
        scan.failed.clear();
        return;
    }
    scan.verdict = Scan::Verdict::Sound;
}

}  // namespace

void CloseDb(sqlite3*& db) {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

// False also covers a null connection and a file layer that cannot answer, so it means only that
// no move was detected.
bool HasMoved(sqlite3* db) {
    int moved = 0;
    return db && sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

// A missing file returns the Scan as constructed, and without the CREATE flag scanning does not
// make one. Opening with `readOnly` false lets SQLite roll back a journal left by an interrupted
// write.
Scan ScanFile(const fs::path& path, const SealKey& key, bool readOnly) {
    Scan scan;
    if (!Files().Exists(path)) return scan;
    sqlite3* db = nullptr;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOFOLLOW;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, Files().SqliteVfs());
    if (rc != SQLITE_OK) {
        scan.verdict = Scan::Verdict::Unreadable;
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; it is null only when SQLite could not allocate one.
        scan.error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    } else {
        sqlite3_busy_timeout(db, 2000);
        ReadAll(db, key, scan);
    }
    CloseDb(db);
    return scan;
}

sqlite3* OpenForWriting(const fs::path& path, std::string& error, bool* readOnly) {
    if (readOnly) *readOnly = false;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             Files().SqliteVfs());
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        CloseDb(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // SQLite only reads a file it cannot write to, or one whose header names a later file format
    // version for writing; every flush would fail. It shows once the header has been read.
    if (!Exec(db, "SELECT count(*) FROM sqlite_master", &error)) {
        CloseDb(db);
        return nullptr;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        if (readOnly) {
            *readOnly = true;  // the caller's to replace
            return db;
        }
        error = "SQLite can only read it";
        CloseDb(db);
        return nullptr;
    }
    // A rollback journal keeps the file self-contained between flushes, and FULL synchronous
    // makes each committed flush durable; a killed flush is rolled back on the next open.
    if (!Exec(db, "PRAGMA journal_mode=DELETE", &error) || !Exec(db, "PRAGMA synchronous=FULL", &error) ||
        !Exec(db, ("CREATE TABLE IF NOT EXISTS prefs " + std::string(kColumns)).c_str(), &error)) {
        CloseDb(db);
        return nullptr;
    }
    Files().MakeOwnerOnly(path);
    return db;
}

// Each dirty key found in `values` is written and each one missing there is deleted: with dirty
// {a, b} and values {a}, a is replaced and b removed. With `clearAll` the table is emptied first,
// so a value to be kept must also be in `dirty`.
bool WriteChanges(sqlite3* db, const SealKey& key, bool clearAll, const std::set<std::string, std::less<>>& dirty,
                  const Values& values, std::string& error) {
    // IMMEDIATE takes the write lock at once, so a competing writer shows up here and not halfway
    // through the changes.
    if (!Exec(db, "BEGIN IMMEDIATE", &error)) return false;
    bool ok = true;
    if (clearAll) ok = Exec(db, "DELETE FROM prefs", &error);
    {
        LazyStatement put(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
        LazyStatement del(db, "DELETE FROM prefs WHERE key = ?1");
        for (auto it = dirty.begin(); ok && it != dirty.end(); ++it) {
            const std::string& name = *it;
            auto v = values.find(name);
            sqlite3_stmt* st = nullptr;
            std::string blob;
            if (v != values.end()) {
                blob = SealValue(key, kContext, name, Serialise(v->second));
                // A serialised value has at least its tag byte, so an empty blob can only mean
                // that sealing failed; the whole flush is then abandoned.
                if (blob.empty()) {
                    error = "no random source";
                    ok = false;
                    break;
                }
                st = put.Get();
                if (st) sqlite3_bind_blob(st, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
            } else {
                st = del.Get();
            }
            if (!st) {
                error = sqlite3_errmsg(db);
                ok = false;
                break;
            }
            // Bound without copies: the name and the blob outlive the step and the reset below.
            sqlite3_bind_text(st, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
            ok = sqlite3_step(st) == SQLITE_DONE;
            if (!ok) error = sqlite3_errmsg(db);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
        if (!ok && error.empty()) error = sqlite3_errmsg(db);
    }
    if (ok) ok = Exec(db, "COMMIT", &error);
    // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail. No
    // error string is passed, so the first reason is kept even if there is nothing left to roll
    // back.
    if (!ok) Exec(db, "ROLLBACK");
    return ok;
}

// The image is taken before any file is touched, so a failed read leaves both generations alone.
// If the rename fails, nothing is written over the current backup; if the write fails after it,
// the old backup is still there as `previous`.
bool Backup(sqlite3* db, const fs::path& backup, const fs::path& previous, std::string& error) {
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(db, "main", &size, 0);
    if (!image) {
        error = "cannot read the open store: " + std::string(sqlite3_errmsg(db));
        return false;
    }
    // The backup being replaced stays as the previous generation.
    std::string why;
    FileResult r = Files().Exists(backup) && !Files().Rename(backup, previous, why)
                       ? FileResult::Fail(backup.string() + ": " + why)
                       : Files().Write(backup, std::span<const std::uint8_t>(image, static_cast<std::size_t>(size)));
    // Freed only after the write, since the span points into this memory, and on the failed rename
    // path too.
    sqlite3_free(image);
    if (!r) error = r.error;
    return r.ok;
}

}  // namespace rs::store_db
