#pragma once
// The settings store's SQLite file: one table of sealed values, read whole, written by flushes
// of the changed keys in one fully synchronised transaction, copied for backups.
// Internal to platform/settings (the one module that uses SQLite).
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/crypto/ValueSeal.h"

struct sqlite3;

namespace rs::store_db {

using Value = std::variant<std::int32_t, float, bool, std::string, std::int64_t>;
using Values = std::map<std::string, Value, std::less<>>;

struct Scan {
    enum class Verdict { Missing, Unreadable, Sound };
    Verdict verdict = Verdict::Missing;
    std::string error;                // why it is unreadable
    Values values;                    // the values that opened with the key
    std::vector<std::string> failed;  // keys whose values failed their check
    std::size_t Rows() const { return values.size() + failed.size(); }
    // Sound, and every value opened.
    bool Whole() const { return verdict == Verdict::Sound && failed.empty(); }
};

// Reads every value of `path`. The main file is opened for writing so that a killed flush's
// journal rolls back; a backup is opened read-only. Nothing else is changed.
Scan ScanFile(const std::filesystem::path& path, const SealKey& key, bool readOnly);
// Opens (creating) the file for flushes; nullptr with `error` on failure. A file SQLite would
// only read is a failure too, unless `readOnly` is given: it is then set, and the file is
// returned open as it is, for the caller to replace.
sqlite3* OpenForWriting(const std::filesystem::path& path, std::string& error, bool* readOnly = nullptr);
void CloseDb(sqlite3*& db);
// True when the file `db` has open is no longer the one under its name (removed or replaced).
bool HasMoved(sqlite3* db);
// Writes the `dirty` keys (their value, or a deletion when `values` lacks them), after deleting
// every row when `clearAll`, in one transaction; on failure nothing of it is kept.
bool WriteChanges(sqlite3* db, const SealKey& key, bool clearAll, const std::set<std::string, std::less<>>& dirty,
                  const Values& values, std::string& error);
// Copies the open database into `backup` through a unique temporary; the backup it replaces
// becomes `previous`. At every moment at least one of them is a whole copy.
bool Backup(sqlite3* db, const std::filesystem::path& backup, const std::filesystem::path& previous,
            std::string& error);

}  // namespace rs::store_db
