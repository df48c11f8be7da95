/*
 * Holds pending reminders in memory, writes the whole list to the settings store after each
 * change, and shows entries once their time has come. Initialize must run before Schedule or
 * CancelAll, since Save would otherwise replace a stored list that was never loaded. No timer runs
 * here: delivery depends on the caller passing the current time to ShowDue, which hands due
 * entries to the notifier.
 */
#include "platform/services/NotificationService.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/services/Process.h"
#include "platform/settings/Settings.h"

namespace rs {
namespace {

std::shared_ptr<INotificationService>& Current() {
    static std::shared_ptr<INotificationService> service;
    return service;
}

// Looks for signs of a bus without connecting: a non-empty address variable is enough, otherwise a
// "bus" entry must exist in the runtime folder.
bool SessionBusPresent() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) {
        // With an error code, a folder that cannot be examined gives false instead of throwing.
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::path(r) / "bus", ec);
    }
    return false;
}

}  // namespace

bool FreedesktopNotifier::Available() {
    return SessionBusPresent() && (Process::FindOnPath("notify-send") || Process::FindOnPath("gdbus"));
}

std::string FreedesktopNotifier::GVariantString(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        // Quotes and backslashes would end or alter the literal: it's becomes 'it\'s'.
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

bool FreedesktopNotifier::Show(const std::string& title, const std::string& text) {
    if (!SessionBusPresent()) return false;
    // The "--" ends the options, so a title that starts with a dash is still taken as text.
    if (Process::FindOnPath("notify-send")) return Process::SpawnDetached({"notify-send", "--app-name=Reefspin", "--", title, text});
    // The values after the method name follow the order of Notify's parameters. "@as" and "@a{sv}"
    // give the empty containers their types, and -1 leaves the display time to the notification
    // server.
    if (Process::FindOnPath("gdbus"))
        return Process::SpawnDetached({"gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications", "--object-path",
                                       "/org/freedesktop/Notifications", "--method", "org.freedesktop.Notifications.Notify",
                                       "'Reefspin'", "0", "''", GVariantString(title), GVariantString(text), "@as []",
                                       "@a{sv} {}", "-1"});
    return false;
}

DesktopNotificationService::DesktopNotificationService(std::shared_ptr<IDesktopNotifier> notifier)
    : mNotifier(notifier ? std::move(notifier) : std::make_shared<FreedesktopNotifier>()) {}

void DesktopNotificationService::Initialize() {
    mPending.clear();
    const std::string saved = Settings::GetString(kStoreKey, "[]");
    // The last argument turns exceptions off: broken JSON gives a discarded value, which is no
    // array and so ends in the warning below.
    const auto j = nlohmann::json::parse(saved, nullptr, false);
    if (!j.is_array()) {
        Log::Warning("Notifications:The saved schedule is not a list; it is dropped");
    } else {
        for (const auto& e : j) {
            // One malformed entry is skipped without losing the rest.
            if (!e.is_object() || !e.contains("id") || !e.contains("at") || !e["id"].is_number_integer() ||
                !e["at"].is_number_integer())
                continue;
            LocalNotification n;
            n.id = e["id"].get<int>();
            n.fireAtMs = e["at"].get<std::int64_t>();
            n.title = e.value("title", std::string());
            n.text = e.value("text", std::string());
            mPending.push_back(std::move(n));
        }
    }
    // Set even when the saved list was dropped, so bad data does not keep the service from
    // becoming ready.
    mReady = true;
}

void DesktopNotificationService::Save() {
    nlohmann::json j = nlohmann::json::array();
    for (const auto& n : mPending) j.push_back({{"id", n.id}, {"title", n.title}, {"text", n.text}, {"at", n.fireAtMs}});
    // Text with invalid UTF-8 would make a strict dump throw; here the bad bytes are replaced.
    Settings::SetString(kStoreKey, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    Settings::Flush();
}

void DesktopNotificationService::CancelAll() {
    mPending.clear();
    Save();
}

void DesktopNotificationService::Schedule(const LocalNotification& n) {
    // One pending notification per id, as a phone's scheduler keeps them.
    std::erase_if(mPending, [&](const LocalNotification& p) { return p.id == n.id; });
    mPending.push_back(n);
    Save();
}

void DesktopNotificationService::ShowDue(std::int64_t nowMs) {
    std::vector<LocalNotification> due;
    std::erase_if(mPending, [&](const LocalNotification& p) {
        // An entry due exactly at nowMs is shown.
        if (p.fireAtMs > nowMs) return false;
        due.push_back(p);
        return true;
    });
    // Frequent calls with nothing due cost no settings write.
    if (due.empty()) return;
    // The result is ignored: an entry has left the list already and is not tried again.
    for (const auto& n : due) mNotifier->Show(n.title, n.text);
    Save();
}

INotificationService& NotificationService::Get() {
    auto& s = Current();
    if (!s) s = std::make_shared<DesktopNotificationService>();
    return *s;
}

void NotificationService::Set(std::shared_ptr<INotificationService> service) { Current() = std::move(service); }

void NotificationService::ResetStatics() { Current().reset(); }

}  // namespace rs
