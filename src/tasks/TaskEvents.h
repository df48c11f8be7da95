#pragma once
// Every event the game sends to the tasks, and when. A task row of the task-step table can be
// triggered or finished only by a name listed here, with the parameter written beside it; the
// task manager listens to exactly these names on the event bus and warns at load about a task
// that waits for a name the game never sends.
//
// To let a new moment of the game drive tasks: add it to kTaskEvents, send it with
// SendTaskEvent where it happens, and describe its parameter so designers can write rows for it.
#include <array>
#include <string>
#include <string_view>

namespace rs {

struct TaskEventInfo {
    std::string_view name;
    std::string_view param;  // what the parameter holds (always text; compared whole)
    std::string_view when;   // the moment the game sends it
};

namespace TaskEvent {
inline constexpr std::string_view GameStart = "GameStart";
inline constexpr std::string_view LevelPassed = "LevelPassed";
inline constexpr std::string_view ZoneEntered = "ZoneEntered";
inline constexpr std::string_view LaserUsed = "LaserUsed";
inline constexpr std::string_view InviteCodeChekedOk = "InviteCodeChekedOk";
}  // namespace TaskEvent

inline constexpr std::array<TaskEventInfo, 5> kTaskEvents{{
    {TaskEvent::GameStart, "empty", "a level starts (its intro begins; not again on a spin to continue)"},
    {TaskEvent::LevelPassed, "the level number, e.g. \"5\"", "a level is won, every time, after the result is saved"},
    {TaskEvent::ZoneEntered, "the zone number of the level, e.g. \"2\" (levels 12 to 22)",
     "a level starts, right after \"GameStart\""},
    {TaskEvent::LaserUsed, "how many lasers the player has used in all, e.g. \"3\" for the third",
     "a laser item is used in a level"},
    {TaskEvent::InviteCodeChekedOk, "empty", "the invite page accepts another player's valid code"},
}};

// True when the name is one of kTaskEvents.
bool IsTaskEvent(std::string_view name);

// Sends the event on the event bus with its parameter as text; the task manager routes it to
// the tasks (and any other listener hears it too).
void SendTaskEvent(std::string_view name, std::string param = {});

// The running total of laser uses behind "LaserUsed" (settings store, integer).
inline constexpr std::string_view kLaserUsesKey = "TaskEvents:LaserUses";

// Sends "LaserUsed" with the player's running total of laser uses (kept in the settings store).
void SendLaserUsed();

}  // namespace rs
