/*
 * Turns a JSON text into checked settings and hands them on to setters. Parse sorts each key into
 * its typed field through TakeInt or TakeSeconds, and what does not fit becomes a warning in the
 * same result instead of stopping the work. Apply then logs those warnings, calls the setters and
 * records a short outcome text, which is the only state kept between calls.
 */
#include "services/RemoteConfig.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/file/AtomicFile.h"

namespace rs {
namespace {

// Held inside a function so that it is created on first use, whatever order other statics start
// in.
std::string& Outcome() {
    static std::string s;
    return s;
}

using json = nlohmann::json;

void Warn(RemoteConfigValues& v, const std::string& source, const std::string& key, const std::string& why) {
    v.warnings.push_back(fmt::format("RemoteConfig:{}: \"{}\" ignored: {}", source, key, why));
}

// Leaves out untouched when the value is refused, so a bad value looks the same to Apply as a
// missing key. 3.0 is refused too, because JSON numbers with a fraction part are not stored as
// integers.
void TakeInt(RemoteConfigValues& v, const std::string& source, const std::string& key, const json& value,
             std::int32_t max, std::optional<std::int32_t>& out) {
    if (!value.is_number_integer()) {
        Warn(v, source, key, fmt::format("a whole number is wanted, not {}", value.type_name()));
        return;
    }
    // Compared before narrowing: 2^40 must not wrap into range.
    const bool negative = value.is_number_unsigned() ? false : value.get<std::int64_t>() < 0;
    if (negative || (value.is_number_unsigned() ? value.get<std::uint64_t>() > static_cast<std::uint64_t>(max)
                                                : value.get<std::int64_t>() > max)) {
        Warn(v, source, key, fmt::format("{} is outside 0 to {}", value.dump(), max));
        return;
    }
    // Cannot lose anything: the value is now known to lie between 0 and max, which is itself 32
    // bits wide.
    out = static_cast<std::int32_t>(value.get<std::int64_t>());
}

// Whole numbers are welcome here as well as fractions.
void TakeSeconds(RemoteConfigValues& v, const std::string& source, const std::string& key, const json& value, float max,
                 std::optional<float>& out) {
    if (!value.is_number()) {
        Warn(v, source, key, fmt::format("a number of seconds is wanted, not {}", value.type_name()));
        return;
    }
    const double d = value.get<double>();
    // Checked as a double, before rounding to float: 86400.001 is refused against a limit of
    // 86400, although as a float it would round to exactly 86400. Both ends of the range are
    // allowed.
    if (!std::isfinite(d) || d < 0 || d > static_cast<double>(max)) {
        Warn(v, source, key, fmt::format("{} is outside 0 to {} s", value.dump(), max));
        return;
    }
    out = static_cast<float>(d);
}

}  // namespace

int RemoteConfigValues::Count() const {
    return int(typeShowAds.has_value()) + int(levelShowAds.has_value()) + int(timeDelayAds.has_value()) +
           int(timeDelayFullBanner.has_value()) + int(typeBanner.has_value()) + int(typeBuySpinLose.has_value());
}

RemoteConfigValues RemoteConfig::Parse(std::string_view text, const std::string& source) {
    RemoteConfigValues v;
    // The last argument turns exceptions off, so broken or empty text comes back as a discarded
    // value.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        v.error = "RemoteConfig:" + source + ": not valid JSON; nothing is changed";
        return v;
    }
    if (!doc.is_object()) {
        v.error = "RemoteConfig:" + source + ": a JSON object of settings is wanted, not " + std::string(doc.type_name()) +
                  "; nothing is changed";
        return v;
    }
    // Set even when every key is then ignored; an empty object is a success with a count of 0.
    v.parsed = true;
    for (const auto& [key, value] : doc.items()) {
        if (key == "TypeShowAds") TakeInt(v, source, key, value, kMaxTypeShowAds, v.typeShowAds);
        else if (key == "LevelShowAds") TakeInt(v, source, key, value, kMaxLevelShowAds, v.levelShowAds);
        else if (key == "TimeDelayAds") TakeSeconds(v, source, key, value, kMaxTimeDelayAds, v.timeDelayAds);
        else if (key == "TimeDelayFullBanner")
            TakeSeconds(v, source, key, value, kMaxTimeDelayFullBanner, v.timeDelayFullBanner);
        else if (key == "TypeBanner") TakeInt(v, source, key, value, kMaxTypeBanner, v.typeBanner);
        else if (key == "TypeBuySpinLose") TakeInt(v, source, key, value, kMaxTypeBuySpinLose, v.typeBuySpinLose);
        else Warn(v, source, key, "not a setting of the game");
    }
    return v;
}

RemoteConfigValues RemoteConfig::ReadFile(const std::string& path) {
    std::string text;
    // A read failure leaves parsed false, so Apply reports it just as it does bad JSON.
    if (const FileResult r = ReadWholeFile(path, text); !r) {
        RemoteConfigValues v;
        v.error = "RemoteConfig:" + r.error;
        return v;
    }
    return Parse(text, path);
}

// A failed document calls no setter, so the current settings stay as they are.
void RemoteConfig::Apply(const RemoteConfigValues& v, const RemoteConfigSetters& s, const std::string& source) {
    for (const std::string& w : v.warnings) Log::Warning(w);
    if (!v.parsed) {
        Log::Warning(v.error.empty() ? "RemoteConfig:" + source + ": nothing read" : v.error);
        Outcome() = "failed";
        return;
    }
    // Skips a setting that was not kept and also a setter the caller left empty.
    auto put = [](const auto& setter, const auto& value) {
        if (setter && value) setter(*value);
    };
    put(s.typeShowAds, v.typeShowAds);
    put(s.levelShowAds, v.levelShowAds);
    put(s.timeDelayAds, v.timeDelayAds);
    put(s.timeDelayFullBanner, v.timeDelayFullBanner);
    put(s.typeBanner, v.typeBanner);
    put(s.typeBuySpinLose, v.typeBuySpinLose);
    Log::Info(fmt::format("RemoteConfig:{}: {} value(s) taken, {} ignored", source, v.Count(), v.warnings.size()));
    Outcome() = fmt::format("{} taken, {} ignored", v.Count(), v.warnings.size());
}

// The reference follows the stored text, so it changes with the next Apply.
const std::string& RemoteConfig::LastOutcome() { return Outcome(); }

void RemoteConfig::ResetStatics() { Outcome().clear(); }

}  // namespace rs
