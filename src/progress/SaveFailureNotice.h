#pragma once
// Tells the player that progress could not be saved, whichever of the game's stores was saving
// (levels and gems, items, tasks, daily and award state, sound and other switches): they all
// write through one settings store, and every failed flush of it comes here. The text is logged
// and shown in a message, "Progress could not be saved: " + the store's reason. The changes stay
// pending in the store, so the next save point writes them when the disk lets it.
//
// One message at a time: none opens while one is on the screen, and after the player closed one
// the same reason is not shown again for kQuietSeconds of real time (a task clock saves every
// second); a different reason is shown at once.
#include <string>

namespace rs {

class SaveFailureNotice {
public:
    static constexpr double kQuietSeconds = 60.0;
    static constexpr const char* kTitle = "Progress";

    // Reports the store's failed flushes from now on, until Uninstall.
    static void Install();
    static void Uninstall();
    static void Report(const std::string& error);
    static void ResetStatics();
};

}  // namespace rs
