/*
 * Works out which streak day is due and pays it in two parts, spins first and lasers later. Load
 * must run first, as it fills the state that Take and PayLasers act on. Take records the day and
 * the lasers owed in the settings, and PayLasers clears that debt.
 */
#include "progress/AwardStreak.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/clock/CheatResistantClock.h"
#include "platform/settings/Settings.h"
#include "progress/GlobalData.h"
#include "progress/SaveBatch.h"

namespace rs {
namespace {

DateTime LastAwardDay() {
    DateTime last{Settings::GetInt(AwardStreak::kYear, 2000), Settings::GetInt(AwardStreak::kMonth, 1),
                  Settings::GetInt(AwardStreak::kDay, 1)};
    // Missing or invalid saved dates become 1 January 2000, a gap far above one day, so an award
    // is due and the streak starts at day 1.
    return last.IsValid() ? last : DateTime{2000, 1, 1};
}

}  // namespace

void AwardStreak::Load() {
    const DateTime last = LastAwardDay();
    const int saved = Settings::GetInt(kDayNumber, 0);
    const int n = std::clamp(saved, 0, kDays);
    if (n != saved) Log::Warning("AwardStreak: saved \"LastAwardDayNumber\" " + std::to_string(saved) + " read as " + std::to_string(n));
    mLasersOwed = std::max(0, Settings::GetInt(kLasersOwed, 0));
    const std::int64_t gap = CheatResistantClock::Now().DayNumber() - last.DayNumber();
    // A gap of 0 or less: taken today (or on a later day of another zone) - nothing due.
    mDue = gap >= 1;
    if (!mDue) mDayNumber = n;
    else mDayNumber = (gap == 1 && n < kDays) ? n + 1 : 1;
}

bool AwardStreak::Take() {
    const RewardDetail spins(GameEnums::Reward::SPIN, mDayNumber);
    if (!mDue || !GlobalData::CanPay(spins)) return false;
    const DateTime today = CheatResistantClock::Now();
    // The clock may have moved to a trusted time since the dialog read the day.
    if (today.DayNumber() <= LastAwardDay().DayNumber()) {
        mDue = false;
        return false;
    }
    SaveBatch batch;
    GlobalData::AddReward(spins);
    // Set, not added to: lasers still owed from an earlier day have to be paid before the next
    // Take.
    mLasersOwed = mDayNumber;
    mDue = false;
    Settings::SetInt(kYear, today.year);
    Settings::SetInt(kMonth, today.month);
    Settings::SetInt(kDay, today.day);
    Settings::SetInt(kDayNumber, mDayNumber);
    Settings::SetInt(kLasersOwed, mLasersOwed);
    return true;
}

bool AwardStreak::PayLasers() {
    const RewardDetail lasers(GameEnums::Reward::LASER, mLasersOwed);
    // A refusal leaves the debt as it is, so the call can be repeated later.
    if (mLasersOwed <= 0 || !GlobalData::CanPay(lasers)) return false;
    SaveBatch batch;
    GlobalData::AddReward(lasers);
    mLasersOwed = 0;
    Settings::SetInt(kLasersOwed, 0);
    return true;
}

}  // namespace rs
