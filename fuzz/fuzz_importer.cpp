// Arbitrary text as an external level list, and as the input of the level numbering tool: bad
// levels are logged and skipped, nothing crashes, and every file written is a map the board reads.
//
// The output folder is made once, in memory where the system offers it (each map is written
// atomically, with its syncs), and emptied after every input as its files are checked.
#include <dirent.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "JsonMutator.h"
#include "authoring/TestLevel.h"
#include "board/MapReader.h"
#include "platform/file/AtomicFile.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;

fs::path gOut;
DIR* gListing = nullptr;

// A JSON object with "BallList" and "NumberBallRandom" at its top. The game's quick map reader
// answers for the usual map text (it takes only valid JSON, and never needs the list as JSON);
// whatever it leaves goes to the full JSON reader.
bool IsMapText(const std::string& text) {
    nlohmann::json top;
    std::vector<rs::BallListEntry> balls;
    if (rs::MapReader::ParseQuick(text, top, balls)) return top.contains("NumberBallRandom");  // the list it requires
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    return !doc.is_discarded() && doc.contains("BallList") && doc.contains("NumberBallRandom");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rs::Log::SetConsoleEnabled(false);
    gOut = rs::fuzz::ScratchFolder("reefspin_fuzz_importer");
    gListing = ::opendir(gOut.c_str());
    if (!gListing) std::abort();
    return 0;
}

REEFSPIN_JSON_MUTATOR(rs::fuzz::kLevelListWords)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rs::TestLevel importer;
    importer.textLevel = text;
    importer.outputFolder = gOut;
    importer.indexEnd = 8;  // a few files at most per input
    const rs::TestLevel::Result result = importer.ReadMap();
    if (result.written > 9) std::abort();
    // One pass over the folder (its listing kept open between inputs): each file read whole,
    // checked and removed.
    ::rewinddir(gListing);
    int files = 0;
    std::string map;
    while (const dirent* entry = ::readdir(gListing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        ++files;
        const fs::path file = gOut / entry->d_name;
        if (!rs::ReadWholeFile(file, map)) std::abort();
        if (!IsMapText(map)) std::abort();
        std::error_code ec;
        fs::remove(file, ec);
    }
    if (files != result.written) std::abort();  // every map it counts is there, and no other file
    rs::TestLevelData::LoadFile(text);
    return 0;
}
