#pragma once
namespace rs {
// Clears the play loop's statics: the level logic, its states, the shooter, the walls, the bot,
// the global objects' instance and the level's on-screen interface.
void ResetPlayStatics();
}  // namespace rs
