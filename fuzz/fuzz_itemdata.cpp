// Arbitrary text as the saved "ItemData": the parser never fails, and what it accepts writes
// back to a text that parses to the same entries.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "progress/ItemMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    auto entries = rs::ItemMgr::ParseItemData(text, &problems);
    auto again = rs::ItemMgr::ParseItemData(rs::ItemMgr::FormatItemData(entries));
    if (again != entries) std::abort();
    return 0;
}
