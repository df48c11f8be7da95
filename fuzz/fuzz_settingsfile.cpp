// Arbitrary bytes as the saved progress file beside a fixed key: the store always opens (the
// bytes kept aside when they are not a sound store), never crashes, and takes a save after.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/Log.h"
#include "platform/settings/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    rs::Log::SetConsoleEnabled(false);
    // In memory where the system offers it: a store's open and save sync to disk.
    static const fs::path dir = rs::fuzz::ScratchFolder("reefspin_fuzz_settings");
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path db = dir / "progress.db";
    // The key the seeds were sealed with: 32 bytes of 'k'.
    std::ofstream(rs::Settings::KeyPathFor(db), std::ios::binary) << std::string(32, 'k');
    std::ofstream(db, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    rs::Settings::ResetStatics();
    if (!rs::Settings::Open(db)) std::abort();
    for (const std::string& k : rs::Settings::Keys()) (void)rs::Settings::GetString(k, "");
    rs::Settings::SetInt("Gem", 1);
    if (!rs::Settings::Flush()) std::abort();
    rs::Settings::ResetStatics();
    return 0;
}
