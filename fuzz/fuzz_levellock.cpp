// Arbitrary text as the zone thresholds asset: a list of star counts or an error in words.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "progress/LevelLockDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto zones =
        rs::LevelLockDataManager::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (zones ? (zones->empty() || !error.empty()) : error.empty()) std::abort();
    if (zones)
        for (int v : *zones)
            if (v < 0) std::abort();
    return 0;
}
