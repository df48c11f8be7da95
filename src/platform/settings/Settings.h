#pragma once
// The player's settings store: typed values under text keys. Reads and writes work on memory;
// Flush writes every change since the last flush to one SQLite file in a single transaction, so
// the file always holds the values of one complete flush. Values are enciphered and authenticated
// with a per-install key kept beside the file; a value that fails its check reads as absent.
//
// Main thread only. Without Open the store works in memory alone (tests, tools), and Flush
// writes nothing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

class Settings {
public:
    // Opens the store at `path` (empty: Paths::DataDir() / "progress.db"), replacing whatever is
    // held in memory with the file's values. A damaged file is moved aside and the last good
    // backup takes its place. Returns false when no file could be used; the store then keeps
    // working in memory.
    static bool Open(const std::filesystem::path& path = {});
    // Flushes and closes; the values stay readable in memory.
    static void Close();
    static bool IsOpen();
    // The file in use (empty when closed), its key file and its backup.
    static std::filesystem::path FilePath();
    static std::filesystem::path KeyPathFor(const std::filesystem::path& dbPath);
    static std::filesystem::path BackupPathFor(const std::filesystem::path& dbPath);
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
    static void DeleteAll();
    // Every key held, in sorted order.
    static std::vector<std::string> Keys();
    // True when memory holds changes not yet flushed.
    static bool HasUnflushedChanges();

    // Writes all changes in one fully synchronised transaction. True when the file now holds
    // them (or nothing needed writing); false when closed or on failure (the changes stay
    // pending and the next flush retries them).
    static bool Flush();

    // Forgets everything without writing: closes the file and empties memory.
    static void ResetStatics();
};

}  // namespace rs
