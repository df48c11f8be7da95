/*
 * Converts task states to and from names and saved numbers. The name table is indexed by the
 * state's number, so its order has to follow the enum.
 */
#include "tasks/ETaskState.h"

#include <array>

namespace rs {
namespace {
constexpr std::array<std::string_view, kTaskStateCount> kNames{"NotTriggered", "CanAccept", "Accepted",
                                                               "WaitingForAward", "Finished", "Failed"};
}

std::string_view TaskStateName(ETaskState state) {
    // A negative state becomes a huge index and so falls to "Unknown".
    auto n = static_cast<std::size_t>(state);
    return n < kNames.size() ? kNames[n] : std::string_view("Unknown");
}

std::optional<ETaskState> TaskStateFromNumber(std::int64_t n) {
    // Accepts 0 to 5; a saved 6 gives nullopt.
    if (n < 0 || n >= kTaskStateCount) return std::nullopt;
    return static_cast<ETaskState>(n);
}

// The match is exact, including upper and lower case.
std::optional<ETaskState> TaskStateFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<ETaskState>(i);
    return std::nullopt;
}

}  // namespace rs
