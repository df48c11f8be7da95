/*
 * Decides whether a level can be opened, trying the cheap checks before the map file, and reports
 * a refusal to the log and the player.
 */
#include "play/LevelCheck.h"

#include "board/GameMap.h"
#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/ui/MessagePopup.h"

namespace rs {

std::string WhyLevelCannotOpen(int level) {
    // The range is checked before the cast below, which would otherwise wrap: 65537 would be
    // looked up as level 1.
    if (level < 1 || level > 0xFFFF) return "there is no level " + std::to_string(level);
    const StaticDataMgr* data = StaticDataMgr::mInstance;
    if (!data || !data->GetLevelData(static_cast<std::uint16_t>(level)))
        return "the game has no record of level " + std::to_string(level);
    return GameMap::CheckMap(std::to_string(level));
}

void ShowLevelCannotOpen(int level, const std::string& why) {
    Log::Warning("LevelCheck:Level " + std::to_string(level) + " cannot be played: " + why);
    MessagePopup::Show("Level " + std::to_string(level) + " can't be played", "Sorry, " + why + ".", "OK");
}

}  // namespace rs
