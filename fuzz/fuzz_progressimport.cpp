// Arbitrary bytes as a progress import file: the reader either refuses with a message or gives
// a snapshot inside the limits, which writes out and reads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "progress/ProgressFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        rs::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    rs::ProgressSnapshot s;
    std::string error;
    if (!rs::ProgressFile::FromJson(text, 110, s, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (s.curLevel < 1 || s.curLevel > 110 || s.curPassedLevel < 0 || s.curPassedLevel > 110 || s.gems < 0)
        std::abort();
    for (const auto& l : s.levels)
        if (l.level < 1 || l.level > 110 || l.stars < 0 || l.stars > 3 || l.score < 0) std::abort();
    rs::ProgressSnapshot again;
    if (!rs::ProgressFile::FromJson(rs::ProgressFile::ToJson(s), 110, again, error) || !(again == s)) std::abort();
    return 0;
}
