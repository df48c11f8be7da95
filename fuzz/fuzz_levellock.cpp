// Arbitrary bytes as the zone thresholds asset: a list of star counts or an error in words.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"
#include "progress/LevelLockDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rs::Log::SetConsoleEnabled(false);
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("reefspin_fuzz_levellock_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string error;
    const auto zones = rs::LevelLockDataManager::ReadFile(file, error);
    if (zones ? (zones->empty() || !error.empty()) : error.empty()) std::abort();
    if (zones)
        for (int v : *zones)
            if (v < 0) std::abort();
    return 0;
}
