/*
 * Loads the gem shop's offers and keeps them in one cached table. All() has the table call
 * ReadFile on first use and returns the kept rows afterwards, also when a failed read left them
 * empty; Set replaces them, and ResetStatics makes the next All() read the file again. ReadFile is
 * all or nothing: the first bad offer rejects the whole list.
 */
#include "progress/ShopOffers.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "progress/RewardTable.h"

namespace rs {
namespace {

AssetTable<ShopOffer>& Table() {
    static AssetTable<ShopOffer> table("ShopOffers", "ShopOffers.json", &ShopOffers::ReadFile);
    return table;
}

bool IsPackName(const std::string& s) {
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    return !s.empty() && s.size() <= 64 &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

}  // namespace

std::optional<std::vector<ShopOffer>> ShopOffers::ReadFile(const std::filesystem::path& file, std::string& error) {
    auto j = RewardTable::ReadObject(file, error);
    if (!j) return std::nullopt;
    auto fail = [&](const std::string& why) {
        error = file.string() + ": " + why;
        return std::nullopt;
    };
    auto list = j->find("offers");
    if (list == j->end() || !list->is_array() || list->empty()) return fail("has no \"offers\" list");
    std::vector<ShopOffer> out;
    std::set<std::string> names;
    for (const auto& o : *list) {
        // Offers are appended only once whole and a bad one ends the read, so the size plus 1 is
        // this offer's place, counted from 1.
        const std::string which = "offer " + std::to_string(out.size() + 1);
        if (!o.is_object()) return fail(which + " is not an object");
        ShopOffer offer;
        if (!o.contains("pack_name") || !o["pack_name"].is_string() || !IsPackName(o["pack_name"].get<std::string>()))
            return fail(which + " needs a \"pack_name\" of letters, digits and '_'");
        offer.packName = o["pack_name"].get<std::string>();
        const std::string named = which + " (" + offer.packName + ")";
        if (!names.insert(offer.packName).second) return fail(named + " uses a pack name twice");
        const std::string section = o.value("section", std::string("power"));
        if (section != "power" && section != "plain") return fail(named + " has the unknown section \"" + section + "\"");
        offer.power = section == "power";
        auto price = o.find("price");
        // Absence is tested first because an end iterator must not be dereferenced. The upper
        // bound also keeps the price within 32 bits.
        if (price == o.end() || !price->is_number_integer() || price->get<long long>() <= 0 ||
            price->get<long long>() > 1'000'000)
            return fail(named + " has a price that is not a whole number of gems from 1 to 1000000: " +
                        (price == o.end() ? std::string("none") : price->dump()));
        offer.priceGem = price->get<std::int32_t>();
        std::string why;
        // A missing reward becomes a null value, which ParseReward refuses as not an object, so it
        // needs no test here.
        auto reward = RewardTable::ParseReward(o.value("reward", nlohmann::json()), why);
        if (!reward) return fail(named + ": " + why);
        offer.reward = *reward;
        out.push_back(std::move(offer));
    }
    return out;
}

const std::vector<ShopOffer>& ShopOffers::All() { return Table().Rows(); }

void ShopOffers::Set(std::vector<ShopOffer> rows) { Table().Set(std::move(rows)); }

void ShopOffers::ResetStatics() { Table().Reset(); }

}  // namespace rs
