/*
 * Passes a level request to the installed playLevel hook or, without one, runs OpenLevel inside
 * the blackout's callback.
 */
#include "menus/flow/LevelEntry.h"

#include <algorithm>

#include "menus/ScreenSwitchBlackout.h"
#include "platform/Log.h"
#include "platform/scene/World.h"
#include "progress/GlobalData.h"

namespace rs {

void LevelEntry::OpenLevel(int level) {
    // Level numbers are kept in 16 bits, so 0 and below become 1 and 70000 becomes 65535.
    const auto lv = static_cast<std::uint16_t>(std::clamp(level, 1, 0xFFFF));
    GlobalData::sCurLevel = lv;
    if (prepareLevel) prepareLevel(lv);
    if (!World::HasScene(kGameScene)) {
        Log::Error("LevelEntry:No scene named " + std::string(kGameScene));
        return;
    }
    World::OpenScene(kGameScene);
}

bool LevelEntry::PlayLevel(int level) {
    if (playLevel) return playLevel(level);
    return ScreenSwitchBlackout::Show(kTransitionTime, [level] { OpenLevel(level); });
}

}  // namespace rs
