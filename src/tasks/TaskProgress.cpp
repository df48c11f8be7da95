/*
 * Translates the saved tasks and the laser count between the settings store and readable JSON.
 * Each section is registered as three functions: one reads the store, one checks incoming JSON,
 * one writes it back. The writers read fields without testing them, so the check has to pass
 * first. Importing tasks replaces the saved set instead of merging into it.
 */
#include "tasks/TaskProgress.h"

#include <algorithm>
#include <limits>
#include <set>

#include "platform/settings/Settings.h"
#include "progress/ProgressFile.h"
#include "tasks/Task.h"
#include "tasks/TaskEvents.h"

namespace rs {
namespace {

using json = nlohmann::ordered_json;
// The four keys that make up one saved task. WriteTasks deletes by this list, so a key added to a
// task's saved state has to be added here too, or it outlives an import.
constexpr std::string_view kKeyPrefixes[] = {Task::kStateKey, Task::kStepIndexKey, Task::kLeftTimeKey,
                                             Task::kOffLineTimeKey};

std::string Key(std::string_view prefix, const std::string& name) { return std::string(prefix) + name; }

// Names of the tasks with a saved state, in key order.
std::vector<std::string> SavedTaskNames() {
    std::vector<std::string> names;
    // The state key decides whether a task counts as saved; the other three keys alone do not
    // bring it into the list.
    for (const std::string& k : Settings::Keys())
        if (k.starts_with(Task::kStateKey)) names.push_back(k.substr(Task::kStateKey.size()));
    return names;
}

json ReadTasks() {
    json list = json::array();
    for (const std::string& name : SavedTaskNames()) {
        const int state = Settings::GetInt(Key(Task::kStateKey, name), 0);
        // A number without a known state name is exported as its digits, so the odd value stays
        // visible.
        auto known = TaskStateFromNumber(state);
        // A missing key reads as -1000. Every negative time is exported as -1 and WriteTasks
        // stores -1 as -1000 again, while 1500 stays 1500 both ways.
        std::int64_t leftMs = Settings::GetInt64(Key(Task::kLeftTimeKey, name), -1000);
        list.push_back({
            {"name", name},
            {"state", known ? std::string(TaskStateName(*known)) : std::to_string(state)},
            {"page", Settings::GetInt(Key(Task::kStepIndexKey, name), 0)},
            {"timeLeftMs", leftMs < 0 ? std::int64_t(-1) : leftMs},  // -1: no time limit
            {"offlineTime", Settings::GetInt64(Key(Task::kOffLineTimeKey, name), 0)},
        });
    }
    return list;
}

bool WholeIn(const json& v, std::int64_t lo, std::int64_t hi) {
    if (!v.is_number_integer()) return false;
    // Compared as unsigned, so a value above the signed range is refused instead of wrapping to a
    // negative one. An unsigned value cannot be below a lower bound of 0 or -1, the only ones used
    // here.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi) && lo <= 0;
    const auto n = v.get<std::int64_t>();
    return n >= lo && n <= hi;
}

bool CheckTasks(const json& v, std::string& error) {
    if (!v.is_array()) {
        error = "must be a list";
        return false;
    }
    std::set<std::string> names;
    constexpr auto kMax64 = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& t = v[i];
        // Starts each message with the entry's position counted from 0, so the second task reports
        // as "[1]: ".
        const std::string where = "[" + std::to_string(i) + "]: ";
        if (!t.is_object()) {
            error = where + "is not an object";
            return false;
        }
        for (const auto& item : t.items()) {
            static const std::set<std::string> kFields{"name", "state", "page", "timeLeftMs", "offlineTime"};
            if (!kFields.contains(item.key())) {
                error = where + "unknown field \"" + item.key() + "\"";
                return false;
            }
        }
        auto name = t.find("name");
        if (name == t.end() || !name->is_string() || name->get<std::string>().empty()) {
            error = where + "\"name\" must be a task name";
            return false;
        }
        // Names form the storage keys, so a second entry would overwrite the first.
        if (!names.insert(name->get<std::string>()).second) {
            error = where + "task " + name->get<std::string>() + " appears twice";
            return false;
        }
        auto state = t.find("state");
        if (state == t.end() || !state->is_string() || !TaskStateFromName(state->get<std::string>())) {
            error = where + "\"state\" must be one of NotTriggered, CanAccept, Accepted, WaitingForAward, Finished, Failed";
            return false;
        }
        struct Num {
            const char* key;
            std::int64_t lo, hi;
        };
        // The page is capped at the 32-bit maximum because WriteTasks reads it as an int; the two
        // times may use the full 64 bits.
        for (const Num& n : {Num{"page", 0, std::numeric_limits<std::int32_t>::max()}, Num{"timeLeftMs", -1, kMax64},
                             Num{"offlineTime", 0, kMax64}}) {
            auto it = t.find(n.key);
            if (it == t.end() || !WholeIn(*it, n.lo, n.hi)) {
                error = where + "\"" + n.key + "\" must be a whole number from " + std::to_string(n.lo);
                return false;
            }
        }
    }
    return true;
}

void WriteTasks(const json& v) {
    // The names were collected into a vector beforehand, so deleting keys does not disturb the
    // loop.
    for (const std::string& name : SavedTaskNames())
        for (std::string_view p : kKeyPrefixes) Settings::DeleteKey(Key(p, name));
    // Anything but a list leaves the store without the saved tasks just removed.
    if (!v.is_array()) return;
    for (const json& t : v) {
        const std::string name = t["name"].get<std::string>();
        Settings::SetInt(Key(Task::kStateKey, name), static_cast<int>(*TaskStateFromName(t["state"].get<std::string>())));
        Settings::SetInt(Key(Task::kStepIndexKey, name), t["page"].get<int>());
        const auto left = t["timeLeftMs"].get<std::int64_t>();
        Settings::SetInt64(Key(Task::kLeftTimeKey, name), left < 0 ? -1000 : left);
        Settings::SetInt64(Key(Task::kOffLineTimeKey, name), t["offlineTime"].get<std::int64_t>());
    }
}

// A negative stored count is shown as 0, which keeps the export within the range CheckEvents
// accepts.
json ReadEvents() { return {{"laserUses", std::max(0, Settings::GetInt(kLaserUsesKey, 0))}}; }

bool CheckEvents(const json& v, std::string& error) {
    if (!v.is_object()) {
        error = "must be an object";
        return false;
    }
    for (const auto& item : v.items()) {
        if (item.key() != "laserUses") {
            error = "unknown field \"" + item.key() + "\"";
            return false;
        }
        if (!WholeIn(item.value(), 0, std::numeric_limits<std::int32_t>::max())) {
            error = "\"laserUses\" must be a whole number from 0";
            return false;
        }
    }
    return true;
}

void WriteEvents(const json& v) {
    // Without the field the key is removed, and ReadEvents then gives 0.
    if (v.is_object() && v.contains("laserUses")) Settings::SetInt(kLaserUsesKey, v["laserUses"].get<int>());
    else Settings::DeleteKey(kLaserUsesKey);
}

}  // namespace

void AddTaskProgressSections() {
    ProgressFile::AddSection({"tasks", ReadTasks, CheckTasks, WriteTasks});
    ProgressFile::AddSection({"taskEvents", ReadEvents, CheckEvents, WriteEvents});
}

}  // namespace rs
