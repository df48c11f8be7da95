#pragma once
// A calendar date and time of day, as the player's device shows it (local time), with the
// conversions the game needs. The range is years 1 to 9999; Min() is the smallest value.
#include <compare>
#include <cstdint>
#include <functional>
#include <string>

namespace rs {

struct DateTime {
    int year = 1;
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to 31
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 59

    static DateTime Min() { return {}; }
    // Unix time in milliseconds to the device's local time.
    static DateTime FromUnixMillisLocal(std::int64_t unixMillis);
    static DateTime FromUnixMillisUtc(std::int64_t unixMillis);
    // The device's offset from universal time, in seconds, at a Unix time (seconds). The
    // system's time zone unless a test sets its own zone (nullptr: the system's again); the
    // offset may change with the instant (daylight saving) or between calls (the player moved).
    using ZoneOffset = std::function<std::int64_t(std::int64_t unixSeconds)>;
    static void SetLocalZone(ZoneOffset offsetSeconds);

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    // True when every field is inside its range (day inside its month).
    bool IsValid() const;
    // Days from 1970-01-01 to this date (negative before it); the time of day is ignored.
    std::int64_t DayNumber() const;
    // "yyyy-MM-dd HH:mm:ss", for logs.
    std::string ToString() const;

    auto operator<=>(const DateTime&) const = default;
};

}  // namespace rs
