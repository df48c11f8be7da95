#pragma once
// The player's settings store: typed values under text keys. Reads and writes work on memory;
// Flush writes the keys changed since the last flush (a value set to what it already holds is
// no change) to one SQLite file in a single transaction, so the file always holds the values of
// one complete flush. Values are sealed (platform/crypto/ValueSeal.h) with a per-install key kept
// beside the file (KeyFile.h); a value that fails its check is never taken for a default silently.
//
// Nothing saved is given up without a word:
// - one process at a time: Open takes a lock on the data folder ("progress.lock"), waiting up to
//   `lockWait` for another instance to let go;
// - backups follow the saves: one after the first flush after Open and one at Close, the one
//   they replace kept as the previous generation; a backup is never replaced by a store that
//   holds fewer values unless the player asked for it (AllowSmallerBackup, DeleteAll);
// - a store that is missing, empty, damaged or whose values do not open with the key is set
//   aside (never deleted; with a copy of its key file) and the newest whole backup is restored
//   through a temporary copy that is fsynced and renamed into place;
// - what could not be recovered is told by Problem(); a failed flush by SaveError().
//
// Main thread only. Without Open the store works in memory alone (tests, tools), and Flush
// writes nothing.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

class Settings {
public:
    enum class OpenFailure { None, Locked, Unusable };
    static constexpr std::chrono::milliseconds kDefaultLockWait{3000};

    // Opens the store at `path` (empty: Paths::DataDir() / "progress.db"), replacing whatever is
    // held in memory with the file's values, recovering from the backups as above. Returns false
    // when another instance holds the folder (LastOpenFailure() == Locked) or no file could be
    // used; the store then keeps working in memory.
    static bool Open(const std::filesystem::path& path = {}, std::chrono::milliseconds lockWait = kDefaultLockWait);
    // Flushes, takes the closing backup and closes; the values stay readable in memory. False
    // when the last changes could not be written (they are then lost with the process).
    static bool Close();
    static bool IsOpen();
    static OpenFailure LastOpenFailure();
    // What the last Open could not recover, in words for the player; empty when nothing was lost.
    static const std::string& Problem();
    // Why the last flush failed; empty after a flush that wrote everything.
    static const std::string& SaveError();

    // The file in use (empty when closed), its key file, lock file and backups.
    static std::filesystem::path FilePath();
    static std::filesystem::path KeyPathFor(const std::filesystem::path& dbPath);
    static std::filesystem::path LockPathFor(const std::filesystem::path& dbPath);
    static std::filesystem::path BackupPathFor(const std::filesystem::path& dbPath);
    static std::filesystem::path PreviousBackupPathFor(const std::filesystem::path& dbPath);
    static std::filesystem::path DefaultPath();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static std::int64_t GetInt64(std::string_view key, std::int64_t defaultValue = 0);
    static void SetInt64(std::string_view key, std::int64_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetBool(std::string_view key, bool value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Deletes every value; the next backup may then hold less than the last one.
    static void DeleteAll();
    // The player replaced the progress (an import): the next backup may hold fewer values.
    static void AllowSmallerBackup();
    // Every key held, in sorted order.
    static std::vector<std::string> Keys();
    // True when memory holds changes not yet flushed.
    static bool HasUnflushedChanges();

    // Writes all changes in one fully synchronised transaction. True when the file now holds
    // them (or nothing needed writing); false when closed or on failure (the changes stay
    // pending, SaveError() says why, and the next flush retries them).
    static bool Flush();
    // Told of every flush of an open store that fails, with SaveError(), so that the game can
    // tell the player whichever of its stores was saving; the changes stay pending and the next
    // flush (the next save point) tries them again. ResetStatics clears it.
    using SaveFailedHook = std::function<void(const std::string& error)>;
    static void SetSaveFailedHook(SaveFailedHook hook);

    // Forgets everything without writing: closes the file, lets go of the lock, empties memory.
    static void ResetStatics();
};

}  // namespace rs
