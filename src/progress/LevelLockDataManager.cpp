/*
 * Turns the zone threshold JSON into a list of star counts and keeps one copy for the whole
 * process. The first call to starUnlock goes through ReadFile to Parse and stores the result in a
 * function-local State, which SetStarUnlock can fill and ResetStatics can empty. ReadFile and
 * Parse never touch that state, so a table can be checked without being installed. Their error
 * texts are sentence endings, ready to follow a file name.
 */
#include "progress/LevelLockDataManager.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Paths.h"

namespace rs {
namespace {

// The flag is separate from the list because an empty list is also what a failed read leaves
// behind.
struct State {
    bool loaded = false;
    std::vector<int> starUnlock;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

std::optional<std::vector<int>> LevelLockDataManager::ReadFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Parse(text, error);
}

std::optional<std::vector<int>> LevelLockDataManager::Parse(std::string_view text, std::string& error) {
    // The JSON reader takes a NUL byte for the end of the text.
    if (text.find('\0') != std::string_view::npos) {
        error = "holds a NUL byte, which is not JSON";
        return std::nullopt;
    }
    // The last argument turns parse exceptions off, so bad syntax comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "is not a JSON object";
        return std::nullopt;
    }
    auto it = j.find("starUnlock");
    if (it == j.end() || !it->is_array() || it->empty()) {
        error = "has no \"starUnlock\" list";
        return std::nullopt;
    }
    std::vector<int> out;
    for (const auto& v : *it) {
        // The range is tested as long long before narrowing to int, so -1, 1000001 and 2.5 are all
        // refused.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1'000'000) {
            error = "has a \"starUnlock\" entry that is not a star count: " + v.dump();
            return std::nullopt;
        }
        const int stars = v.get<int>();
        // Zones open one after another: a threshold below the one before would show a later zone
        // without the zone before it.
        if (!out.empty() && stars < out.back()) {
            error = "has \"starUnlock\" thresholds that do not ascend: entry " + std::to_string(out.size()) + " (" +
                    std::to_string(stars) + ") is below entry " + std::to_string(out.size() - 1) + " (" +
                    std::to_string(out.back()) + ")";
            return std::nullopt;
        }
        out.push_back(stars);
    }
    return out;
}

const std::vector<int>& LevelLockDataManager::starUnlock() {
    auto& s = S();
    if (!s.loaded) {
        // Set before the read, so a bad asset is logged once and not read again on later calls.
        s.loaded = true;
        std::filesystem::path file = Paths::AssetDir() / "Data" / "LevelLockDataManager.json";
        std::string error;
        if (auto v = ReadFile(file, error)) {
            s.starUnlock = std::move(*v);
        } else {
            Log::Error("LevelLockDataManager: the zone table " + file.string() + " " + error);
        }
    }
    return s.starUnlock;
}

void LevelLockDataManager::SetStarUnlock(std::vector<int> thresholds) {
    S().starUnlock = std::move(thresholds);
    S().loaded = true;
}

void LevelLockDataManager::ResetStatics() { S() = State{}; }

}  // namespace rs
