#pragma once
// The seven-day login cycle: the days' rewards (read from the data asset "Data/DailyLogin.json"),
// when a reward is due, the marks of a day button, and claiming a day.
//
// Days are the player's local calendar days. The claim is kept as an instant and compared with
// now through the zone the device has now, so a reward stays claimable its whole day (a claim at
// 23:59 makes the next one due at 00:00), and a time-zone change or a daylight-saving switch
// neither makes two rewards due in one local day nor skips one.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "progress/RewardDetail.h"

namespace rs {

struct DailyLoginDay {
    std::string caption;
    std::vector<RewardDetail> rewards;
};

struct DayMarks {
    bool highlight = false;
    bool claimed = false;
    // Whether the next-day mark is shown; none leaves it as it was.
    std::optional<bool> nextDay;
    bool operator==(const DayMarks&) const = default;
};

class DailyLogin {
public:
    static constexpr int kDays = 7;

    // The seven days; read on first use. Empty when the file is missing or wrong (logged).
    static const std::vector<DailyLoginDay>& Days();
    // Reads a table: exactly seven days, each with a caption and at least one reward. None, with
    // `error` naming the file and the problem, otherwise.
    static std::optional<std::vector<DailyLoginDay>> ReadFile(const std::filesystem::path& file, std::string& error);
    static void SetDays(std::vector<DailyLoginDay> days);

    // A reward is due when today's local date is after the local date of the last claim.
    static bool IsDue(std::int64_t nowMillis, std::int64_t lastClaimMillis);
    // The marks of day button `button` with the cycle at `index`.
    static DayMarks Marks(int index, int button, bool due);

    // Pays every reward of the current day and advances the cycle, in one save. Nothing happens
    // (false) when no reward is due - a second tap pays once - or the day cannot be paid whole.
    static bool ClaimToday();
    // A trusted time (Unix ms) has arrived: a reward due by the device's clock that the trusted
    // time shows as already taken today is withdrawn (a device clock set forward). A reward is
    // never made due by it: as with a day that turns while the game runs, that waits for the
    // next start.
    static void RecheckWithTrustedTime(std::int64_t nowMillis);

    static void ResetStatics();
};

}  // namespace rs
