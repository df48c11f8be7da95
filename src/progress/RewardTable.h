#pragma once
// Rewards written in the game's content files: {"type": "GEM" | "SPIN" | "LASER" | "GEM_BIG",
// "amount": a whole number above 0}. Shared by the daily rewards and the shop offers.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "progress/RewardDetail.h"

namespace rs::RewardTable {

// None, with `error` saying why, unless `j` is such a reward.
std::optional<RewardDetail> ParseReward(const nlohmann::json& j, std::string& error);
// The whole file as a JSON object; none, with `error` naming the file and the problem.
std::optional<nlohmann::json> ReadObject(const std::filesystem::path& file, std::string& error);
const char* KindName(GameEnums::Reward kind);

}  // namespace rs::RewardTable

namespace rs {

// A list of rows read from the data asset "Data/<file>" on first use; a file that does not read
// leaves it empty, logged with the owner's name. Tests set the rows instead.
template <class Row>
class AssetTable {
public:
    using Reader = std::optional<std::vector<Row>> (*)(const std::filesystem::path&, std::string&);
    AssetTable(const char* owner, const char* file, Reader reader) : mOwner(owner), mFile(file), mReader(reader) {}

    const std::vector<Row>& Rows() {
        if (!mLoaded) {
            mLoaded = true;
            std::string error;
            if (auto rows = mReader(Paths::AssetDir() / "Data" / mFile, error)) mRows = std::move(*rows);
            else Log::Error(std::string(mOwner) + ": " + error);
        }
        return mRows;
    }
    void Set(std::vector<Row> rows) {
        mRows = std::move(rows);
        mLoaded = true;
    }
    void Reset() {
        mRows.clear();
        mLoaded = false;
    }

private:
    const char* mOwner;
    const char* mFile;
    Reader mReader;
    bool mLoaded = false;
    std::vector<Row> mRows;
};

}  // namespace rs
