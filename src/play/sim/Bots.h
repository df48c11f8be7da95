#pragma once
// The bots that can take the level's shots, by the names the command line and scripts use, in
// one list: "greedy" plays to win (GreedyBot), "reckless" plays to lose: it lands where nothing
// bursts, as far to the side as it can, so that the cluster grows into a side wall (the tests of
// the losing paths use it). `reefspin sim` and `reefspin play` both choose from this list.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

class GS_Game;

inline constexpr std::array<std::string_view, 2> kBotNames = {"greedy", "reckless"};

bool IsBotName(std::string_view name);
// "greedy, reckless", for messages.
std::string BotNameList();
// The named bot's aim for the shot about to be taken (degrees from straight up, positive to the
// right), or none while no shot can be taken or for an unknown name.
std::optional<float> BotAim(std::string_view name, GS_Game& game);
// The reckless bot's aim alone.
std::optional<float> RecklessAim(GS_Game& game);

}  // namespace rs
