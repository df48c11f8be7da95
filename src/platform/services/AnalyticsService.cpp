/*
 * Keeps the analytics service in use and provides the default one, which appends events to a file
 * as JSON lines. The file is opened and closed for each event, so no handle is held between calls.
 */
#include "platform/services/AnalyticsService.h"

#include <chrono>
#include <fstream>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/clock/CheatResistantClock.h"

namespace rs {
namespace {

std::shared_ptr<IAnalyticsService>& Current() {
    static std::shared_ptr<IAnalyticsService> service;
    return service;
}

}  // namespace

LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path file) : mFile(std::move(file)) {}

void LocalAnalyticsService::LogEvent(const std::string& name, const AnalyticsParams& params) {
    if (mFile.empty()) mFile = Paths::DataDir() / "analytics.jsonl";
    nlohmann::json params_json = nlohmann::json::object();
    for (const auto& param : params) {
        // The visit stores each value with its own JSON type, text or number; a repeated name
        // keeps the last value.
        std::visit([&](const auto& v) { params_json[param.first] = v; }, param.second);
    }
    std::int64_t ms = CheatResistantClock::NowMillis();
    DateTime t = DateTime::FromUnixMillisUtc(ms);
    // The double remainder keeps milliseconds within 0 to 999 before 1970 too: -1 gives 999.
    nlohmann::json line = {
        {"time", fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", t.year, t.month, t.day, t.hour, t.minute,
                             t.second, ((ms % 1000) + 1000) % 1000)},
        {"name", name},
        {"params", std::move(params_json)},
    };
    std::ofstream out(mFile, std::ios::app | std::ios::binary);
    // Invalid UTF-8 is replaced, since the default handler would throw. Indent -1 keeps the event
    // on one line.
    if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Warns once per service object, yet later events still try the file.
    if (!out && !mWarned) {
        mWarned = true;
        Log::Warning("Analytics: cannot append to " + mFile.string() + "; events are dropped");
    }
}

// Creates the local service when none is set, including after ResetStatics or Set with null.
IAnalyticsService& AnalyticsService::Get() {
    auto& s = Current();
    if (!s) s = std::make_shared<LocalAnalyticsService>();
    return *s;
}

void AnalyticsService::Set(std::shared_ptr<IAnalyticsService> service) { Current() = std::move(service); }

void AnalyticsService::ResetStatics() { Current().reset(); }

}  // namespace rs
