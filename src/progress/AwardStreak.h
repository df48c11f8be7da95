#pragma once
// The daily award dialog's streak: day d of consecutive days of play pays d spin items and then
// d laser items (d = 1 to 7, then 1 again). Days are read from the cheat-resistant clock, so
// setting the device clock back does not make a day of the streak (and, with a time server,
// setting it forward does not either: the clock then follows the server's time, and a take is
// checked against it again). Taking the award (the spins)
// and closing its popup (the lasers) are each paid and saved in one step: the lasers owed are
// saved with the take, so a quit between the two pays them at the next show.
#include <cstdint>
#include <string_view>

namespace rs {

class AwardStreak {
public:
    static constexpr std::string_view kYear = "LastAward_Year";
    static constexpr std::string_view kMonth = "LastAward_Month";
    static constexpr std::string_view kDay = "LastAward_Day";
    static constexpr std::string_view kDayNumber = "LastAwardDayNumber";
    static constexpr std::string_view kLasersOwed = "LastAwardLasersOwed";
    static constexpr int kDays = 7;

    // Reads the saved values against today (local calendar day of the cheat-resistant clock).
    void Load();

    // An award is due today (the take button shows).
    bool Due() const { return mDue; }
    // The streak day paid today when due, else the day last paid (0 before any).
    int DayNumber() const { return mDayNumber; }
    // Tomorrow's day of the streak if the player comes back tomorrow.
    int TomorrowDayNumber() const { return mDayNumber >= kDays ? 1 : mDayNumber + 1; }
    // Lasers paid when the spin popup closes (0 when nothing is owed).
    int LasersOwed() const { return mLasersOwed; }

    // Pays today's spins and keeps the lasers owed; false when nothing is due or there is no
    // item stock.
    bool Take();
    // Pays the lasers owed; false when none are owed or there is no item stock.
    bool PayLasers();

private:
    bool mDue = false;
    int mDayNumber = 0;
    int mLasersOwed = 0;
};

}  // namespace rs
