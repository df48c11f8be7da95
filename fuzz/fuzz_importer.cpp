// Arbitrary text as an external level list, and as the input of the level numbering tool: bad
// levels are logged and skipped, nothing crashes, and every file written is a map the board reads.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "authoring/TestLevel.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rs::Log::SetConsoleEnabled(false);
    static const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("reefspin_fuzz_importer_" + std::to_string(::getpid()));
    const std::string text(reinterpret_cast<const char*>(data), size);
    rs::TestLevel importer;
    importer.textLevel = text;
    importer.outputFolder = out;
    importer.indexEnd = 8;  // a few files at most per input
    const rs::TestLevel::Result result = importer.ReadMap();
    if (result.written > 9) std::abort();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(out, ec)) {
        std::ifstream in(entry.path());
        const auto map = nlohmann::json::parse(in, nullptr, false);
        if (map.is_discarded() || !map.contains("BallList") || !map.contains("NumberBallRandom")) std::abort();
    }
    std::filesystem::remove_all(out, ec);
    rs::TestLevelData::LoadFile(text);
    return 0;
}
