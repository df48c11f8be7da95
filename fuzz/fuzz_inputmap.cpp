// Arbitrary text as the player's key file: it is taken whole or refused with a message naming
// the file, and a refused one leaves the keys as they were.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/input/InputMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rs::InputMap::Reset();
    const auto before = rs::InputMap::Buttons().size();
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (rs::InputMap::LoadText(text, "input.json", error)) {
        if (rs::InputMap::Buttons().size() < before) std::abort();  // names are only ever added or changed
    } else {
        if (error.rfind("input.json: ", 0) != 0) std::abort();
        if (rs::InputMap::Buttons().size() != before) std::abort();
    }
    (void)rs::InputMap::GetAxis("Horizontal");
    (void)rs::InputMap::KeysText("Horizontal");
    return 0;
}
