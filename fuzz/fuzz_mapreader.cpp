// Arbitrary text to the map reader, which keeps a ball list compactly instead of as a document:
// it must read exactly the texts the full JSON parse reads, and read them as it does. Its quick
// pass must take on only texts that it reads the same way, with every ball value a plain number.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/MapReader.h"

// Reads one input up to three ways and aborts at the first disagreement, with the full JSON parse
// as the reference. The reference's verdict comes first: text that is not JSON, or whose top is
// not an object, must get the matching result and ends the run there. Where the quick pass
// accepts, its output is compared with that of ReadMap, which is then itself checked against the
// full document.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json top;
    std::vector<rs::BallListEntry> balls;
    bool listRead = false;
    const auto read = rs::MapReader::ReadMap(text, top, balls, listRead, nullptr);
    nlohmann::json full = nlohmann::json::parse(text, nullptr, false);
    if (full.is_discarded()) {
        if (read != rs::MapReader::MapRead::NotJson) std::abort();
        return 0;
    }
    if (!full.is_object()) {
        if (read != rs::MapReader::MapRead::NotObject) std::abort();
        return 0;
    }
    if (read != rs::MapReader::MapRead::Read) std::abort();
    nlohmann::json quickTop;
    std::vector<rs::BallListEntry> quickBalls;
    // A refusal by the quick pass is not an error; ReadMap is checked below either way.
    if (rs::MapReader::ParseQuick(text, quickTop, quickBalls)) {
        if (!listRead || quickTop != top || quickBalls.size() != balls.size()) std::abort();
        for (std::size_t n = 0; n < balls.size(); ++n) {
            if (quickBalls[n].present != balls[n].present || quickBalls[n].plain != balls[n].present) std::abort();
            for (int k = 0; k < rs::BallListEntry::kKeyCount; ++k)
                if (balls[n].Has(static_cast<rs::BallListEntry::Key>(k)) && quickBalls[n].value[k] != balls[n].value[k])
                    std::abort();
        }
    }
    const bool isList = full.contains("BallList") && full["BallList"].is_array();
    if (listRead != isList) std::abort();
    // Copied before the erase, which leaves in full what top must hold. A "BallList" that is not
    // an array stays in both.
    const nlohmann::json list = isList ? full["BallList"] : nlohmann::json::array();
    if (isList) full.erase("BallList");
    if (top != full || list.size() != balls.size()) std::abort();
    for (std::size_t n = 0; n < balls.size(); ++n) {
        if (balls[n].isObject != list[n].is_object()) std::abort();
        // Such an entry still counts towards the length, but a lookup by name in it would throw.
        if (!list[n].is_object()) continue;
        for (int k = 0; k < rs::BallListEntry::kKeyCount; ++k) {
            const auto key = static_cast<rs::BallListEntry::Key>(k);
            const char* name = rs::BallListEntry::kKeyNames[k];
            if (balls[n].Has(key) != list[n].contains(name)) std::abort();
            // The list is const, so looking up an absent key below would be undefined.
            if (!balls[n].Has(key)) continue;
            const auto& v = list[n][name];
            // Unsigned values are compared unsigned: 18446744073709551615 read as signed would be
            // -1 and pass the range. So 2147483647 is plain, while 2147483648 and 1.0 are compared
            // as text.
            const bool plain = v.is_number_integer() && (v.is_number_unsigned() ? v.get<std::uint64_t>() <= INT32_MAX
                                                                                  : v.get<std::int64_t>() >= INT32_MIN &&
                                                                                        v.get<std::int64_t>() <= INT32_MAX);
            if (balls[n].IsPlain(key) != plain) std::abort();
            if (plain ? balls[n].value[k] != v.get<std::int64_t>() : *balls[n].Text(key) != rs::MapReader::TextForm(v))
                std::abort();
        }
    }
    return 0;
}
