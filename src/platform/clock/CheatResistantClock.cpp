/*
 * Keeps an anchor, a pair of Unix time and monotonic time, and gets the current time by adding the
 * monotonic time passed since. NowMillis sets the anchor on first use from the device clock and
 * the stored last time, while SetTrusted replaces it with the time it is given. Both save the time
 * to Settings, where a later run finds it. The state is shared by the whole process, and the
 * trusted flag is not saved with it.
 */
#include "platform/clock/CheatResistantClock.h"

#include <time.h>

#include <algorithm>
#include <chrono>

#include "platform/settings/Settings.h"

namespace rs {
namespace {

class SystemTimeSource final : public ITimeSource {
public:
    std::int64_t WallMillis() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    std::int64_t MonotonicMillis() override {
        timespec ts{};
        // Boot time counts the device's sleep, which the plain monotonic clock does not.
        if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
        return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
    }
};

struct State {
    std::shared_ptr<ITimeSource> source;
    bool anchored = false;
    std::int64_t anchorTime = 0;  // Unix ms at the anchor
    std::int64_t anchorMono = 0;  // monotonic ms at the anchor
    std::int64_t lastReported = 0;
    bool trusted = false;
};

State& S() {
    static State s;
    return s;
}

ITimeSource& Source() {
    auto& s = S();
    if (!s.source) s.source = std::make_shared<SystemTimeSource>();
    return *s.source;
}

}  // namespace

std::int64_t CheatResistantClock::NowMillis() {
    auto& s = S();
    ITimeSource& src = Source();
    std::int64_t stored = Settings::GetInt64(kLastSeenKey, 0);
    if (!s.anchored) {
        // With the device clock at 5000 and 8000 stored, the anchor is 8000; 300 ms later
        // NowMillis gives 8300.
        s.anchorTime = std::max(src.WallMillis(), stored);
        s.anchorMono = src.MonotonicMillis();
        s.lastReported = s.anchorTime;
        s.anchored = true;
    }
    std::int64_t elapsed = std::max<std::int64_t>(0, src.MonotonicMillis() - s.anchorMono);
    // A trusted anchor is followed even below a time seen before.
    std::int64_t now = s.trusted ? std::max(s.anchorTime + elapsed, s.lastReported)
                                 : std::max({s.anchorTime + elapsed, s.lastReported, stored});
    s.lastReported = now;
    if (now != stored) Settings::SetInt64(kLastSeenKey, now);
    return now;
}

DateTime CheatResistantClock::Now() { return DateTime::FromUnixMillisLocal(NowMillis()); }

void CheatResistantClock::SetTrusted(std::int64_t unixMillis) {
    auto& s = S();
    constexpr std::int64_t kJitterMillis = 2000;
    if (s.trusted) {
        const std::int64_t current = NowMillis();
        // With the current reading at 10000, a value of 8500 is ignored, but 8000 or 12000 moves
        // the anchor.
        if (unixMillis <= current && current - unixMillis < kJitterMillis) return;
    }
    s.anchorTime = unixMillis;
    s.anchorMono = Source().MonotonicMillis();
    // Overwritten, not raised: NowMillis takes the maximum with lastReported, so a higher old
    // value would block a correction to an earlier time.
    s.lastReported = unixMillis;
    s.anchored = true;
    s.trusted = true;
    Settings::SetInt64(kLastSeenKey, unixMillis);
}

bool CheatResistantClock::IsTrusted() { return S().trusted; }

void CheatResistantClock::SetTimeSource(std::shared_ptr<ITimeSource> source) {
    auto& s = S();
    s.source = std::move(source);
    // Monotonic origins may differ between sources, so the old anchorMono means nothing to the new
    // one. The stored last time is kept.
    s.anchored = false;
    s.lastReported = 0;
    s.trusted = false;
}

void CheatResistantClock::ResetStatics() {
    SetTimeSource(nullptr);
    DateTime::SetLocalZone(nullptr);
}

}  // namespace rs
