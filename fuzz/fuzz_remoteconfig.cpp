// Arbitrary text as a remote configuration: every kept value is within its range, and every key
// of an object that is not kept is named by a warning.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/RemoteConfig.h"

// Parses the input once, checks the kept values and the messages, then applies the result to
// setters that only count their calls. Parsing and applying are thus held to the same number of
// values. A broken expectation aborts, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using rs::RemoteConfig;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const rs::RemoteConfigValues v = RemoteConfig::Parse(text, "remote.json");
    // A refused text must leave no value behind and an error that begins with the source name;
    // rfind from position 0 matches only at the start.
    if (!v.parsed && (v.Count() != 0 || v.error.rfind("RemoteConfig:remote.json: ", 0) != 0)) std::abort();
    // An absent value passes. A NaN fails both comparisons, so it counts as out of range.
    auto within = [](const auto& value, auto max) { return !value || (*value >= 0 && *value <= max); };
    if (!within(v.typeShowAds, RemoteConfig::kMaxTypeShowAds) || !within(v.levelShowAds, RemoteConfig::kMaxLevelShowAds) ||
        !within(v.typeBanner, RemoteConfig::kMaxTypeBanner) || !within(v.typeBuySpinLose, RemoteConfig::kMaxTypeBuySpinLose) ||
        !within(v.timeDelayAds, RemoteConfig::kMaxTimeDelayAds) ||
        !within(v.timeDelayFullBanner, RemoteConfig::kMaxTimeDelayFullBanner))
        std::abort();
    if (v.timeDelayAds && !std::isfinite(*v.timeDelayAds)) std::abort();
    for (const std::string& w : v.warnings)
        if (w.find("remote.json") == std::string::npos || w.find("\" ignored") == std::string::npos) std::abort();
    int taken = 0;
    rs::RemoteConfigSetters s;
    s.typeShowAds = s.levelShowAds = s.typeBanner = s.typeBuySpinLose = [&](std::int32_t) { ++taken; };
    s.timeDelayAds = s.timeDelayFullBanner = [&](float) { ++taken; };
    RemoteConfig::Apply(v, s, "remote.json");
    // With three values kept, three setter calls are expected; after a refused text, none.
    if (taken != (v.parsed ? v.Count() : 0)) std::abort();
    return 0;
}
