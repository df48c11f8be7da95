/*
 * Cross-checks the level locks against the zone thresholds in two passes. The first takes each
 * level lock to its zone and compares star counts, noting which zones have a lock; the second
 * reports the zones left without one.
 */
#include "progress/LockTables.h"

#include <set>

#include "progress/GameConst.h"

namespace rs {

std::vector<std::string> LockTableDisagreements(const std::vector<int>& starUnlock, const LockDataMap& locks) {
    constexpr int kZone = GameConst::NUMBER_LEVEL_ZONE;
    std::vector<std::string> out;
    std::set<int> guarded;
    for (const LockData& lock : locks) {
        if (lock.mLockType != ELockType::Level) continue;
        const int level = lock.mLockParam1;
        const std::string name = "level lock " + std::to_string(lock.mID) + " at level " + std::to_string(level);
        // With zones of 11 levels, level 12 passes since 11 % 11 is 0, while 13 fails; level 1
        // fails too, as the first zone takes no lock.
        if (level <= kZone || (level - 1) % kZone != 0) {
            out.push_back(name + " is not at the first level of a zone (" + std::to_string(kZone + 1) + ", " +
                          std::to_string(2 * kZone + 1) + ", ...)");
            continue;
        }
        const int zone = (level - 1) / kZone + 1;
        if (zone > static_cast<int>(starUnlock.size())) {
            out.push_back(name + " guards zone " + std::to_string(zone) + ", which the zone table (" +
                          std::to_string(starUnlock.size()) + " zones) does not have");
            continue;
        }
        // Marked before the star comparison, so a lock with the wrong count is not also reported
        // as missing.
        guarded.insert(zone);
        // Zone 2 reads entry 1, because the list counts from zero.
        const int want = starUnlock[static_cast<std::size_t>(zone - 1)];
        if (lock.mNeedStarCount != want)
            out.push_back(name + " needs " + std::to_string(lock.mNeedStarCount) + " stars, the zone table says " +
                          std::to_string(want) + " for zone " + std::to_string(zone));
    }
    for (int zone = 2; zone <= static_cast<int>(starUnlock.size()); ++zone)
        if (!guarded.contains(zone))
            out.push_back("zone " + std::to_string(zone) + " (from level " + std::to_string((zone - 1) * kZone + 1) +
                          ") has no level lock in the lock table");
    return out;
}

}  // namespace rs
