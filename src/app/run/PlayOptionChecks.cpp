#include "app/run/PlayOptionChecks.h"

#include <iostream>

#include "app/scenes/SceneFlow.h"
#include "app/scenes/level/BotChoice.h"
#include "play/sim/Bots.h"

namespace rs::app {
namespace {

std::optional<std::vector<ScriptCommand>> LoadScript(const std::string& file) {
    std::string error;
    auto cmds = Script::ParseFile(file, error);
    if (!cmds) std::cerr << "reefspin play: " << error << "\n";
    return cmds;
}

bool CheckBot(const std::string& name) {
    if (name.empty() || SetBotStyle(name)) return true;
    std::cerr << "reefspin play: unknown bot '" << name << "' (there are: " << BotNameList() << ")\n";
    return false;
}

}  // namespace

std::optional<CheckedPlay> CheckPlayOptions(const PlayOptions& o, bool noDisplay) {
    CheckedPlay c;
    if (!o.script.empty()) {
        c.script = LoadScript(o.script);
        if (!c.script) return std::nullopt;
    }
    if (!CheckBot(o.bot) || !CheckBot(o.botStyle)) return std::nullopt;
    // The game starts on the loading screen and then the menu; a level asked for (or a bot to
    // play one) opens through the loading screen too.
    c.demo = noDisplay && o.frames <= 0 && o.script.empty() && o.bot.empty();
    const bool level = o.level > 0 || !o.bot.empty() || c.demo;
    c.firstScene = o.scene.empty() ? std::string(level ? SceneFlow::kGame : SceneFlow::kLoading) : o.scene;
    if (!SceneFlow::HasScene(c.firstScene)) {
        std::cerr << "reefspin play: there is no scene named " << c.firstScene << " (there are: " << SceneFlow::SceneNames()
                  << ")\n";
        return std::nullopt;
    }
    return c;
}

}  // namespace rs::app
