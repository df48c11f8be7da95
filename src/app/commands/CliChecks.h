#pragma once
// Checks of option values whose messages a player can read ("--frames: must be 0 or more"),
// where CLI11's own number checks print the whole range of a double.
#include <CLI/CLI.hpp>

#include <charconv>
#include <string>

namespace rs::app {

inline CLI::Validator AtLeast(long long min) {
    return CLI::Validator(
        [min](std::string& text) -> std::string {
            long long v = 0;
            const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
            // Too large for the check is large enough (a 64-bit seed); the option's own reading decides.
            if (r.ec == std::errc::result_out_of_range && !text.empty() && text[0] != '-') return {};
            if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return "'" + text + "' is not a whole number";
            if (v < min) return "must be " + std::to_string(min) + " or more";
            return {};
        },
        ">=" + std::to_string(min));
}

}  // namespace rs::app
