/*
 * Turns content-file JSON into checked rewards. A reader loads a file with ReadObject, then hands
 * the reward values in it to ParseReward; both report failure as an empty optional with the reason
 * in `error`, and leave `error` alone on success.
 */
#include "progress/RewardTable.h"

#include "platform/file/AtomicFile.h"

namespace rs::RewardTable {

const char* KindName(GameEnums::Reward kind) {
    switch (kind) {
    case GameEnums::Reward::GEM: return "GEM";
    case GameEnums::Reward::SPIN: return "SPIN";
    case GameEnums::Reward::LASER: return "LASER";
    case GameEnums::Reward::GEM_BIG: return "GEM_BIG";
    }
    return "?";
}

std::optional<RewardDetail> ParseReward(const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = "a reward is not an object: " + j.dump();
        return std::nullopt;
    }
    auto type = j.find("type");
    auto amount = j.find("amount");
    if (type == j.end() || !type->is_string()) {
        error = "a reward has no \"type\": " + j.dump();
        return std::nullopt;
    }
    std::optional<GameEnums::Reward> kind;
    // Compares with KindName, so the spellings read and printed cannot drift apart; a new kind
    // must join this list too. Case counts: "gem" is refused.
    for (auto k : {GameEnums::Reward::GEM, GameEnums::Reward::SPIN, GameEnums::Reward::LASER, GameEnums::Reward::GEM_BIG})
        if (type->get<std::string>() == KindName(k)) kind = k;
    if (!kind) {
        error = "a reward has the unknown type " + type->dump() + " (GEM, SPIN, LASER or GEM_BIG)";
        return std::nullopt;
    }
    // The range is tested as long long before the narrowing to 32 bits below, so 4294967297 is
    // refused instead of wrapping to 1.
    if (amount == j.end() || !amount->is_number_integer() || amount->get<long long>() <= 0 ||
        amount->get<long long>() > 1'000'000) {
        error = "a reward's \"amount\" is not a whole number from 1 to 1000000: " + j.dump();
        return std::nullopt;
    }
    return RewardDetail(*kind, amount->get<std::int32_t>());
}

std::optional<nlohmann::json> ReadObject(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (FileResult r = ReadWholeFile(file, text); !r) {
        error = r.error;
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = file.string() + " is not a JSON object";
        return std::nullopt;
    }
    return j;
}

}  // namespace rs::RewardTable
