#pragma once
// The states of a timed task, saved by number.
#include <cstdint>
#include <optional>
#include <string_view>

namespace rs {

enum class ETaskState : std::int32_t {
    NotTriggered = 0,     // not listed until its trigger event comes
    CanAccept = 1,        // triggered; accepted at the next state update
    Accepted = 2,         // running; its clock counts down when it has one
    WaitingForAward = 3,  // completed; the award can be taken
    Finished = 4,         // award taken; final
    Failed = 5,           // out of time, or finished before it was accepted; final
};

inline constexpr int kTaskStateCount = 6;

std::string_view TaskStateName(ETaskState state);
// The state of a saved number or a name; none when it is neither.
std::optional<ETaskState> TaskStateFromNumber(std::int64_t n);
std::optional<ETaskState> TaskStateFromName(std::string_view name);

}  // namespace rs
