/*
 * Converts Unix milliseconds to calendar fields, and calendar dates to day counts. Times are first
 * rounded down to whole seconds; local time then goes through localtime_r or, when a zone function
 * is set, through the UTC conversion with its offset added. A time the C library cannot convert
 * gives Min().
 */
#include "platform/clock/DateTime.h"

#include <ctime>

#include <fmt/format.h>

namespace rs {
namespace {

DateTime FromTm(const std::tm& tm) {
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::time_t ToTimeT(std::int64_t unixMillis) {
    std::int64_t s = unixMillis / 1000;
    // Division truncates toward zero, so -1500 ms gives -1 with remainder -500 and is lowered to
    // -2, the second it lies in.
    if (unixMillis % 1000 < 0) --s;
    return static_cast<std::time_t>(s);
}

DateTime::ZoneOffset& Zone() {
    static DateTime::ZoneOffset zone;
    return zone;
}

}  // namespace

void DateTime::SetLocalZone(ZoneOffset offsetSeconds) { Zone() = std::move(offsetSeconds); }

DateTime DateTime::FromUnixMillisLocal(std::int64_t unixMillis) {
    if (const auto& zone = Zone()) {
        std::int64_t s = static_cast<std::int64_t>(ToTimeT(unixMillis));
        return FromUnixMillisUtc((s + zone(s)) * 1000);
    }
    std::time_t t = ToTimeT(unixMillis);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return Min();
    return FromTm(tm);
}

DateTime DateTime::FromUnixMillisUtc(std::int64_t unixMillis) {
    std::time_t t = ToTimeT(unixMillis);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return Min();
    return FromTm(tm);
}

bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DateTime::DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return (m == 2 && IsLeapYear(y)) ? 29 : kDays[m - 1];
}

bool DateTime::IsValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::int64_t DateTime::DayNumber() const {
    // Days from civil (proleptic Gregorian), after H. Hinnant's algorithm.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    // Months count from March as 0, which puts a leap day last in its year. 1970-01-01 is thus in
    // year 1969 with mp 10: doy is 306, doe 135080, era 4, and 584388 + 135080 - 719468 = 0.
    std::int64_t mp = (month + 9) % 12;
    std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

}  // namespace rs
