// Arbitrary text to the quick map reader: whatever it takes must be JSON, and read exactly as
// the full parse reads it; anything else it must leave alone.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/MapReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json top;
    std::vector<rs::BallListEntry> balls;
    if (!rs::MapReader::ParseQuick(text, top, balls)) return 0;
    nlohmann::json full = nlohmann::json::parse(text, nullptr, false);
    if (full.is_discarded() || !full.is_object() || !full.contains("BallList")) std::abort();
    const nlohmann::json list = full["BallList"];
    full.erase("BallList");
    if (top != full || !list.is_array() || list.size() != balls.size()) std::abort();
    for (std::size_t n = 0; n < balls.size(); ++n) {
        if (!list[n].is_object()) std::abort();
        std::size_t known = 0;
        for (int k = 0; k < rs::BallListEntry::kKeyCount; ++k) {
            const char* key = rs::BallListEntry::kKeyNames[k];
            const bool present = (balls[n].present >> k) & 1u;
            if (present != list[n].contains(key)) std::abort();
            if (!present) continue;
            ++known;
            const auto& v = list[n][key];
            if (!v.is_number_integer() || v.get<std::int64_t>() != balls[n].value[k]) std::abort();
        }
        if (known != list[n].size()) std::abort();
    }
    return 0;
}
