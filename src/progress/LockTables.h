#pragma once
// Two tables say how many stars open a zone, and they must agree: the zone thresholds
// (LevelLockDataManager::starUnlock, which decide when the level map shows a zone) and the level
// locks of the lock table (whose star counts the result screen and the route map quote as the
// stars still missing). Zone z (from 2) begins at level (z - 1) * 11 + 1, and the level lock at
// that level guards it with the zone's threshold.
#include <string>
#include <vector>

#include "data/StaticDataGame.h"

namespace rs {

// Each way the two tables disagree, one sentence each ("level lock 12 at level 12 needs 20 stars,
// the zone table says 24 for zone 2"); empty when they agree.
std::vector<std::string> LockTableDisagreements(const std::vector<int>& starUnlock, const LockDataMap& locks);

}  // namespace rs
