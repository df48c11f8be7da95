#pragma once
// The bots that play the level in the window, behind one choice: "greedy" (the sim's bot, which
// plays to win; play/sim/GreedyBot) or "reckless", which plays to lose: it lands where nothing
// bursts, as far to the side as it can, so that the cluster grows into a side wall (the tests of
// the losing paths use it).
#include <optional>
#include <string>

namespace rs::app {

inline constexpr const char* kBotNames = "greedy, reckless";

// Chooses the bot that `--bot`, `--bot-style` and a script's `bot N` use; false for an unknown
// name (the choice is then unchanged).
bool SetBotStyle(const std::string& style);
const std::string& BotStyle();
// The chosen bot's aim for the shot about to be taken (degrees from straight up, positive to the
// right), or none while no shot can be taken.
std::optional<float> BotAim();
// The reckless bot's aim alone.
std::optional<float> RecklessAim();

}  // namespace rs::app
