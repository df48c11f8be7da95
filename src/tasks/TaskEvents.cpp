/*
 * Checks names against kTaskEvents, puts task events on the bus and keeps the running laser total
 * in the settings store.
 */
#include "tasks/TaskEvents.h"

#include <algorithm>

#include "events/EventMgr.h"
#include "platform/settings/Settings.h"

namespace rs {
bool IsTaskEvent(std::string_view name) {
    return std::any_of(kTaskEvents.begin(), kTaskEvents.end(), [&](const TaskEventInfo& e) { return e.name == name; });
}

void SendTaskEvent(std::string_view name, std::string param) { EventMgr::FireEvent(std::string(name), std::move(param)); }

void SendLaserUsed() {
    // A negative stored total counts as 0, so -4 becomes 1. The new total is stored before
    // listeners hear of it.
    const int uses = std::max(0, Settings::GetInt(kLaserUsesKey, 0)) + 1;
    Settings::SetInt(kLaserUsesKey, uses);
    Settings::Flush();
    SendTaskEvent(TaskEvent::LaserUsed, std::to_string(uses));
}

}  // namespace rs
