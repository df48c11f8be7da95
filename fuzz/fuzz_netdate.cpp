// Arbitrary text as the "Date" header of a time server's reply: it is read or refused with a
// reason, never more, and a time it reads is a real date and time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/clock/DateTime.h"
#include "progress/TimeMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto secs = rs::TimeMgr::ParseDateHeader(text, error);
    if (!secs) {
        if (error.empty()) std::abort();
        return 0;
    }
    const rs::DateTime t = rs::DateTime::FromUnixMillisUtc(*secs * 1000);
    if (!t.IsValid()) std::abort();
    // The header names the same time again.
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char again[64];
    std::snprintf(again, sizeof again, "Mon, %02d %s %04d %02d:%02d:%02d GMT", t.day, kMonths[t.month - 1], t.year, t.hour,
                  t.minute, t.second);
    auto back = rs::TimeMgr::ParseDateHeader(again, error);
    if (!back || *back != *secs) std::abort();
    return 0;
}
