// Arbitrary text as the saved "LastTimeLogin": a text that parses is a real date, and its
// written form parses to the same calendar date.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "progress/DateText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto t = rs::DateText::Parse(text);
    if (!t) return 0;
    if (!t->IsValid()) std::abort();
    auto back = rs::DateText::Parse(rs::DateText::Format(*t));
    if (!back || back->DayNumber() != t->DayNumber()) std::abort();
    return 0;
}
