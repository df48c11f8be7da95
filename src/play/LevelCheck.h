#pragma once
// Whether a level can be opened: it has a level record, and its map file reads as the level
// would read it (board/GameMap::CheckMap). Every way into a level asks first, so a level that
// cannot be played is never entered and nothing about it is kept; the player is told why and
// stays on the screen they were on.
#include <string>

namespace rs {

// Why the level cannot be played, in words ("its map file RingMaps/23 is missing"); empty when
// it can.
std::string WhyLevelCannotOpen(int level);
// Logs it and shows "Level N can't be played" with the reason in a message box.
void ShowLevelCannotOpen(int level, const std::string& why);

}  // namespace rs
