/*
 * Loads the table of seven days, decides whether a reward is due and pays it. The table lives in
 * one function-local AssetTable that reads through ReadFile and can be replaced by SetDays. The
 * due flag, the cycle index and the last claim's date are kept in GlobalData, which ClaimToday and
 * RecheckWithTrustedTime read and change. Marks is a pure function of the index, the button and
 * the due flag.
 */
#include "progress/DailyLogin.h"

#include "platform/Log.h"
#include "platform/clock/DateTime.h"
#include "progress/GlobalData.h"
#include "progress/RewardTable.h"
#include "progress/SaveBatch.h"

namespace rs {
namespace {

AssetTable<DailyLoginDay>& Table() {
    static AssetTable<DailyLoginDay> table("DailyLogin", "DailyLogin.json", &DailyLogin::ReadFile);
    return table;
}

std::int64_t LocalDay(std::int64_t unixMillis) { return DateTime::FromUnixMillisLocal(unixMillis).DayNumber(); }

}  // namespace

// Stops at the first problem and returns no rows at all, so a table is never half filled.
std::optional<std::vector<DailyLoginDay>> DailyLogin::ReadFile(const std::filesystem::path& file, std::string& error) {
    auto j = RewardTable::ReadObject(file, error);
    if (!j) return std::nullopt;
    auto fail = [&](const std::string& why) {
        error = file.string() + ": " + why;
        return std::nullopt;
    };
    auto days = j->find("days");
    if (days == j->end() || !days->is_array() || days->size() != kDays)
        return fail("needs a \"days\" list of exactly 7 days");
    std::vector<DailyLoginDay> out;
    for (const auto& d : *days) {
        // Days are numbered from 1 in messages: with two days already read, the next is "day 3".
        const std::string which = "day " + std::to_string(out.size() + 1);
        if (!d.is_object() || !d.contains("caption") || !d["caption"].is_string())
            return fail(which + " has no \"caption\" text");
        auto rewards = d.find("rewards");
        if (rewards == d.end() || !rewards->is_array() || rewards->empty())
            return fail(which + " has no \"rewards\" list");
        DailyLoginDay day{d["caption"].get<std::string>(), {}};
        for (const auto& r : *rewards) {
            std::string why;
            auto reward = RewardTable::ParseReward(r, why);
            if (!reward) return fail(which + ": " + why);
            day.rewards.push_back(*reward);
        }
        out.push_back(std::move(day));
    }
    return out;
}

const std::vector<DailyLoginDay>& DailyLogin::Days() { return Table().Rows(); }

void DailyLogin::SetDays(std::vector<DailyLoginDay> rows) { Table().Set(std::move(rows)); }

bool DailyLogin::IsDue(std::int64_t nowMillis, std::int64_t lastClaimMillis) {
    // Whole local dates are compared, not elapsed hours, so an equal or earlier date is not due.
    return LocalDay(nowMillis) > LocalDay(lastClaimMillis);
}

// With index 3 and nothing due, button 2 is highlighted, button 3 carries the next-day mark and
// buttons 0 to 2 are claimed. At index 0 the highlight wraps to button 6, as (6 + 1) % 7 = 0, and
// no button counts as claimed.
DayMarks DailyLogin::Marks(int index, int button, bool due) {
    DayMarks m;
    if (due) {
        m.highlight = index == button;
    } else {
        // Today's reward was taken: the index already points at tomorrow.
        m.highlight = index == (button + 1) % kDays;
        m.nextDay = index == button;
    }
    m.claimed = button < index;
    return m;
}

bool DailyLogin::ClaimToday() {
    if (!GlobalData::sHasDailyLogin) return false;
    const auto& days = Days();
    const int index = GlobalData::sDailyIndex;
    // The table may be empty after a failed read, or have another length through SetDays, so the
    // index is checked against its real size.
    if (index < 0 || index >= static_cast<int>(days.size())) {
        Log::Error("DailyLogin: no rewards for day " + std::to_string(index + 1) + "; nothing claimed");
        return false;
    }
    const auto& rewards = days[static_cast<std::size_t>(index)].rewards;
    // All rewards are checked before the first is paid, so a day is not paid in part. A refusal
    // leaves the due flag set and the claim can be tried again.
    for (const RewardDetail& r : rewards)
        if (!GlobalData::CanPay(r)) {
            Log::Error("DailyLogin: the item stock is not ready; nothing claimed");
            return false;
        }
    // Opened after the checks, so that the rewards and the claim mark are saved together.
    SaveBatch batch;
    for (const RewardDetail& r : rewards) GlobalData::AddReward(r);
    GlobalData::ClaimedReward();
    return true;
}

// If the last claim is dated the 10th and the device clock said the 11th, a trusted time on the
// 10th withdraws the reward, while one on the 11th keeps it.
void DailyLogin::RecheckWithTrustedTime(std::int64_t nowMillis) {
    if (!GlobalData::sHasDailyLogin) return;
    // The claim's local date as the due check at load read it (old saves keep only that).
    if (DateTime::FromUnixMillisLocal(nowMillis).DayNumber() > GlobalData::slastTimeDailyLogin.DayNumber()) return;
    GlobalData::sHasDailyLogin = false;
    Log::Info("DailyLogin: the network time shows today's reward as taken; none is due");
}

void DailyLogin::ResetStatics() { Table().Reset(); }

}  // namespace rs
