/*
 * Holds one bot name for the whole program and passes it with the running game to the simulation's
 * bots; a new name is checked before it replaces the old.
 */
#include "app/scenes/level/BotChoice.h"

#include "play/GS_Game.h"
#include "play/sim/Bots.h"

namespace rs::app {
namespace {
std::string gBotStyle = "greedy";
}  // namespace

std::optional<float> BotAim() {
    GS_Game* game = GS_Game::mInstance;
    if (!game) return std::nullopt;
    return rs::BotAim(gBotStyle, *game);
}

bool SetBotStyle(const std::string& style) {
    if (!IsBotName(style)) return false;
    gBotStyle = style;
    return true;
}

const std::string& BotStyle() { return gBotStyle; }

}  // namespace rs::app
