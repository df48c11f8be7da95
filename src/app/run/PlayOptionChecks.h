#pragma once
// The checks `reefspin play` makes before it opens anything: the script parses, the bot names
// are known, the first scene exists, the time server is an https:// address (and is set). A failure is printed and gives the exit status 2.
#include <optional>
#include <string>
#include <vector>

#include "app/PlayRunner.h"
#include "platform/script/Script.h"

namespace rs::app {

struct CheckedPlay {
    std::optional<std::vector<ScriptCommand>> script;  // the parsed --script
    std::string firstScene;                           // --scene, or the level
    bool demo = false;                                // no display and nothing asked for: the demo
};

// The checked options, or none after printing what is wrong. The scenes are registered first.
std::optional<CheckedPlay> CheckPlayOptions(const PlayOptions& options, bool noDisplay);

}  // namespace rs::app
