/*
 * Writes a log line for the game moments reported to it, BuyItem excepted, and passes the level,
 * item-use and pack events on to the analytics service through Send. No state is kept here, so no
 * call depends on an earlier one.
 */
#include "services/AnalyticsMgr.h"

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/services/AnalyticsService.h"

namespace rs {
namespace {

// The service is looked up at each send rather than held, and an event without parameters can
// leave params out.
void Send(const std::string& name, AnalyticsParams params = {}) { AnalyticsService::Get().LogEvent(name, params); }

}  // namespace

void AnalyticsMgr::StartLevel(int level) {
    Log::Info(fmt::format("AnalyticsMgr.StartLevel:{}", level));
    // The level travels as text with a prefix here, 7 as "Level_7", while FinishLevel and
    // FailedLevel send a plain "7".
    Send("start_level", {{"level", "Level_" + std::to_string(level)}});
}

void AnalyticsMgr::FinishLevel(int level) {
    Log::Info(fmt::format("AnalyticsMgr.FinishLevel:{}", level));
    Send("complete_level", {{"level", std::to_string(level)}});
}

void AnalyticsMgr::FailedLevel(int level) {
    Log::Info(fmt::format("AnalyticsMgr.FailedLevel:{}", level));
    Send("lose_level", {{"level", std::to_string(level)}});
}

void AnalyticsMgr::Use(const std::string& item, int number, double price) {
    Log::Info(fmt::format("AnalyticsMgr.Use:{} {} {}", item, number, price));
    // The count is widened to std::int64_t and the price stays a double, so both are handed over
    // as numbers, unlike the levels.
    Send("start_level", {{"item", item}, {"number", std::int64_t(number)}, {"price", price}});
}

void AnalyticsMgr::BuyItem(const std::string& packName) { Send("buyitem", {{"pack_name", packName}}); }

void AnalyticsMgr::SetPlayerLevel(int level) { Log::Info(fmt::format("AnalyticsMgr.SetPlayerLevel:{}", level)); }

void AnalyticsMgr::Buy(const std::string& item, int number, double price) {
    Log::Info(fmt::format("AnalyticsMgr.Buy:{} {} {}", item, number, price));
}

void AnalyticsMgr::Bonus(const std::string& item, int num, double price, int trigger) {
    Log::Info(fmt::format("AnalyticsMgr.Bonus:{} {} {} {}", item, num, price, trigger));
}

void AnalyticsMgr::OnEvent(const std::string& eventName, const std::string& param) {
    Log::Info(fmt::format("AnalyticsMgr.OnEvent:{} {}", eventName, param));
}

void AnalyticsMgr::OnProfileSignIn(const std::string& sourceName, const std::string& userID) {
    Log::Info(fmt::format("AnalyticsMgr.OnProfileSignIn:{} {}", sourceName, userID));
}

void AnalyticsMgr::OnProfileSignOff() { Log::Info("AnalyticsMgr.OnProfileSignOff"); }

}  // namespace rs
