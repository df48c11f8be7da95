// Arbitrary text as a play script: it parses to commands or to one error naming a line, and
// never crashes; every command parsed names a line of the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/script/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto commands = rs::Script::Parse(text, "fuzz.txt", error);
    if (!commands) {
        if (error.rfind("fuzz.txt:", 0) != 0) std::abort();
        return 0;
    }
    for (const auto& c : *commands)
        if (c.line < 1 || static_cast<std::size_t>(c.line) > size + 1) std::abort();
    return 0;
}
