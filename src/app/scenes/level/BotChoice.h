#pragma once
// The bot that plays the level in the window, chosen by name from the one list of bots
// (play/sim/Bots.h): `--bot`, `--bot-style` and a script's `bot N` use it.
#include <optional>
#include <string>

namespace rs::app {

// Chooses the bot; false for an unknown name (the choice is then unchanged).
bool SetBotStyle(const std::string& style);
const std::string& BotStyle();
// The chosen bot's aim for the shot about to be taken (degrees from straight up, positive to the
// right), or none while no shot can be taken.
std::optional<float> BotAim();

}  // namespace rs::app
