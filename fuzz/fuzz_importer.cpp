// Arbitrary text as an external level list, and as the input of the level numbering tool: bad
// levels are logged and skipped, nothing crashes, and every file written is a map the board reads.
//
// The output folder is made once, in memory where the system offers it (each map is written
// atomically, with its syncs), and emptied after every input.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "authoring/TestLevel.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;

fs::path gOut;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rs::Log::SetConsoleEnabled(false);
    gOut = rs::fuzz::ScratchFolder("reefspin_fuzz_importer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rs::TestLevel importer;
    importer.textLevel = text;
    importer.outputFolder = gOut;
    importer.indexEnd = 8;  // a few files at most per input
    const rs::TestLevel::Result result = importer.ReadMap();
    if (result.written > 9) std::abort();
    std::error_code ec;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(gOut, ec)) {
        ++files;
        std::ifstream in(entry.path());
        const auto map = nlohmann::json::parse(in, nullptr, false);
        if (map.is_discarded() || !map.contains("BallList") || !map.contains("NumberBallRandom")) std::abort();
    }
    if (files != result.written) std::abort();  // every map it counts is there, and no other file
    for (const auto& entry : fs::directory_iterator(gOut, ec)) fs::remove(entry.path(), ec);
    rs::TestLevelData::LoadFile(text);
    return 0;
}
