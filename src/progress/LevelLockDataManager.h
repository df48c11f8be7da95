#pragma once
// The zone star thresholds of the level map: entry i is the total of stars needed for zone i + 1
// to appear. Read from the data asset "Data/LevelLockDataManager.json" on first use.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

class LevelLockDataManager {
public:
    // The thresholds; empty (after an error naming the file) when the asset is missing or bad.
    static const std::vector<int>& starUnlock();
    // Reads a thresholds file; none, with the problem in `error`, when it is not usable.
    static std::optional<std::vector<int>> ReadFile(const std::filesystem::path& file, std::string& error);
    // The same from the file's text.
    static std::optional<std::vector<int>> Parse(std::string_view text, std::string& error);
    // Tests set their own thresholds.
    static void SetStarUnlock(std::vector<int> thresholds);
    static void ResetStatics();
};

}  // namespace rs
