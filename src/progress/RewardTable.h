#pragma once
// Rewards written in the game's content files: {"type": "GEM" | "SPIN" | "LASER" | "GEM_BIG",
// "amount": a whole number above 0}. Shared by the daily rewards and the shop offers.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "progress/RewardDetail.h"

namespace rs::RewardTable {

// None, with `error` saying why, unless `j` is such a reward.
std::optional<RewardDetail> ParseReward(const nlohmann::json& j, std::string& error);
// The whole file as a JSON object; none, with `error` naming the file and the problem.
std::optional<nlohmann::json> ReadObject(const std::filesystem::path& file, std::string& error);
const char* KindName(GameEnums::Reward kind);

}  // namespace rs::RewardTable
