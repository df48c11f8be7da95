#pragma once
// The remote configuration of the advertising policy: a JSON object whose keys are the setting
// names ("TypeShowAds", "LevelShowAds", "TimeDelayAds", "TimeDelayFullBanner", "TypeBanner",
// "TypeBuySpinLose"). Parse keeps every value of the right type within its range and warns, naming
// the key, about everything else (unknown keys, wrong types, values out of range); a document
// that is not a JSON object is refused whole. Applying the values is the caller's (each through
// its setter); nothing here saves anything.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

struct RemoteConfigValues {
    std::optional<std::int32_t> typeShowAds;
    std::optional<std::int32_t> levelShowAds;
    std::optional<float> timeDelayAds;
    std::optional<float> timeDelayFullBanner;
    std::optional<std::int32_t> typeBanner;
    std::optional<std::int32_t> typeBuySpinLose;

    bool parsed = false;                // the document was a JSON object
    std::string error;                  // why not, naming the source
    std::vector<std::string> warnings;  // one per ignored key, naming it
    // How many values were kept.
    int Count() const;
};

struct RemoteConfigSetters {
    std::function<void(std::int32_t)> typeShowAds, levelShowAds, typeBanner, typeBuySpinLose;
    std::function<void(float)> timeDelayAds, timeDelayFullBanner;
};

class RemoteConfig {
public:
    // The accepted ranges (inclusive).
    static constexpr std::int32_t kMaxTypeShowAds = 2;
    static constexpr std::int32_t kMaxLevelShowAds = 65535;
    static constexpr float kMaxTimeDelayAds = 86400.0f;
    static constexpr float kMaxTimeDelayFullBanner = 60.0f;
    static constexpr std::int32_t kMaxTypeBanner = 10;
    static constexpr std::int32_t kMaxTypeBuySpinLose = 1;

    // `source` names the file or address in the messages.
    static RemoteConfigValues Parse(std::string_view text, const std::string& source);
    // Hands each kept value to its setter; logs the warnings and the outcome.
    static void Apply(const RemoteConfigValues& values, const RemoteConfigSetters& setters, const std::string& source);
    // Reads and parses a file; a file that cannot be read is an error naming it.
    static RemoteConfigValues ReadFile(const std::string& path);

    // The outcome of the last Apply, for the status line and tests ("" before any).
    static const std::string& LastOutcome();
    static void ResetStatics();
};

}  // namespace rs
