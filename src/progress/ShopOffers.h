#pragma once
// The gem shop's offers, read from the data asset "Data/ShopOffers.json": each a pack name (for
// analytics and the buy button's name), a price in gems above 0, the reward it pays, and how it
// thanks the player ("power": the reward popup and a "buyitem" event; "plain": a thank-you note).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "progress/RewardDetail.h"

namespace rs {

struct ShopOffer {
    std::string packName;
    bool power = true;
    std::int32_t priceGem = 0;
    RewardDetail reward;
};

class ShopOffers {
public:
    // The offers; read on first use. Empty when the file is missing or wrong (logged).
    static const std::vector<ShopOffer>& All();
    // None, with `error` naming the file, the offer and the problem, unless every offer is whole:
    // a pack name of letters, digits and '_' used once, a price from 1 to 1000000, a reward.
    static std::optional<std::vector<ShopOffer>> ReadFile(const std::filesystem::path& file, std::string& error);
    static void Set(std::vector<ShopOffer> offers);
    static void ResetStatics();
};

}  // namespace rs
