#pragma once
// The clock the daily rewards read. It is anchored on the later of the device clock and the last
// time it ever reported (kept in the settings store), and then advances by a monotonic clock only,
// so setting the device clock back never moves it back, and setting it forward while the game
// runs does not move it either.
//
// A trusted time (read from a time server) is preferred once one is given: the clock re-anchors
// on it and advances from it by the monotonic clock, even when that is earlier than a time it
// reported before (a device clock that was set forward is corrected), and the last time seen is
// saved from it. Without one the clock keeps the rule above alone.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/clock/DateTime.h"

namespace rs {

// Where the clock reads time; tests give their own.
class ITimeSource {
public:
    virtual ~ITimeSource() = default;
    // The device clock: Unix time in milliseconds. May jump either way.
    virtual std::int64_t WallMillis() = 0;
    // Milliseconds from any origin; never goes back, and keeps counting while the device sleeps.
    virtual std::int64_t MonotonicMillis() = 0;
};

class CheatResistantClock {
public:
    static constexpr std::string_view kLastSeenKey = "Clock:LastSeen";

    // Unix time in milliseconds.
    static std::int64_t NowMillis();
    // Now in the device's local time.
    static DateTime Now();

    // A trusted Unix time in milliseconds, now. A value within a couple of seconds before the
    // current trusted reading (the server's time has whole seconds) is ignored, so readings do
    // not step back.
    static void SetTrusted(std::int64_t unixMillis);
    static bool IsTrusted();

    // Replaces the time source (nullptr: the system's) and drops the anchor.
    static void SetTimeSource(std::shared_ptr<ITimeSource> source);
    // Forgets the anchor and the time source.
    static void ResetStatics();
};

}  // namespace rs
