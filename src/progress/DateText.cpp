/*
 * Writes a date and time as fixed-width text and reads it back strictly. The half of the day is
 * lost on the way: 15:04:05 is written as 03:04:05 and comes back as three in the morning.
 */
#include "progress/DateText.h"

#include <fmt/format.h>

namespace rs::DateText {
namespace {

// Does no bounds check; Parse has fixed the length before calling it.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = text[at + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

}  // namespace

std::string Format(const DateTime& t) {
    // Hours 0 and 12 both become 12, and 15 becomes 3.
    int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    return fmt::format("{:02}/{:02}/{:04} - {:02}:{:02}:{:02}", t.day, t.month, t.year, hour12, t.minute, t.second);
}

std::optional<DateTime> Parse(std::string_view text) {
    // dd/MM/yyyy - hh:mm:ss
    // 0123456789012345678901
    if (text.size() != 21) return std::nullopt;
    if (text[2] != '/' || text[5] != '/' || text.substr(10, 3) != " - " || text[15] != ':' || text[18] != ':')
        return std::nullopt;
    DateTime t;
    if (!Digits(text, 0, 2, t.day) || !Digits(text, 3, 2, t.month) || !Digits(text, 6, 4, t.year) ||
        !Digits(text, 13, 2, t.hour) || !Digits(text, 16, 2, t.minute) || !Digits(text, 19, 2, t.second))
        return std::nullopt;
    // Checked before 12 is turned into 0, so a written hour of 00 is refused.
    if (t.hour < 1 || t.hour > 12) return std::nullopt;
    // Without a marker the morning is the only reading; 12 is the first hour of the day.
    if (t.hour == 12) t.hour = 0;
    if (!t.IsValid()) return std::nullopt;
    return t;
}

}  // namespace rs::DateText
