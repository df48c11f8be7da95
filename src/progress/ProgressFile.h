#pragma once
// The player's progress as a readable JSON file, to look at it or move it between machines:
// current and passed level, best stars and score per level, gems, items and the invite code.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "progress/ItemMgr.h"

namespace rs {

struct LevelProgress {
    int level = 0;
    std::int32_t stars = 0;
    std::int32_t score = 0;
    bool operator==(const LevelProgress&) const = default;
};

struct ProgressSnapshot {
    int curLevel = 1;
    std::int32_t curPassedLevel = 0;
    std::int32_t gems = 0;
    std::vector<LevelProgress> levels;  // only levels with stars or a score, ascending
    std::vector<ItemMgr::Entry> items;  // empty: the starting stock is given at the next start
    std::string serialNumber;           // empty: a new code is made at the next start
    // The parts kept by higher folders (ProgressSection), by field name, in registration order.
    std::vector<std::pair<std::string, nlohmann::ordered_json>> sections;
    bool operator==(const ProgressSnapshot&) const = default;
};

// A part of the progress that a higher folder keeps under its own keys (the tasks): it reads
// itself from the store as JSON, checks a JSON value of its field, and writes one back. A file
// without the field writes `null` (the folder then starts that part afresh).
struct ProgressSection {
    std::string field;
    std::function<nlohmann::ordered_json()> read;
    // False with the problem in `error`.
    std::function<bool(const nlohmann::ordered_json&, std::string& error)> check;
    std::function<void(const nlohmann::ordered_json&)> write;
};

class ProgressFile {
public:
    // Adds a section, or replaces the one with the same field.
    static void AddSection(ProgressSection section);
    static void ResetStatics();

    // The number of levels progress covers (from the zone thresholds, else the default).
    static int LevelCount();
    // Reads the zone thresholds from the assets; false, naming the file, when they cannot be read
    // (the commands then refuse instead of leaving levels out).
    static bool ReadLevelTable(int& levelCount, std::string& error);

    // From and to the settings store (which must be open to persist anything).
    static ProgressSnapshot FromSettings(int levelCount);
    static bool ToSettings(const ProgressSnapshot& snapshot, int levelCount);

    static std::string ToJson(const ProgressSnapshot& snapshot);
    // Checks the whole text; false with the first problem in `error` when it is not a complete,
    // sound progress file for `levelCount` levels.
    static bool FromJson(std::string_view text, int levelCount, ProgressSnapshot& out, std::string& error);

    // The commands' work; each returns false with a message naming the file on failure.
    static bool Export(const std::filesystem::path& file, std::string& error);
    // Validates everything first; writes the replaced progress to `backup` before changing it.
    static bool Import(const std::filesystem::path& file, std::filesystem::path& backup, std::string& error);
    // Deletes every saved value after writing it to `backup`.
    static bool Reset(std::filesystem::path& backup, std::string& error);
    // A free backup name in the data folder.
    static std::filesystem::path NewBackupPath(std::string_view why);
};

}  // namespace rs
