#include "app/run/PlayOptionChecks.h"

#include <iostream>
#include <utility>

#include "app/scenes/SceneFlow.h"
#include "app/scenes/level/BotChoice.h"
#include "play/sim/Bots.h"
#include "platform/http/Http.h"
#include "progress/TimeMgr.h"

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

// The time server: --time-server, else REEFSPIN_TIME_SERVER, else none. An address on the
// command line that is not https:// stops the run; one in the environment is only warned about.
bool ChooseTimeServer(const std::string& url) {
    if (url.empty()) {
        if (!TimeMgr::ServerFromEnvironment())
            std::cerr << "reefspin play: " << TimeMgr::kServerVariable << " is not an https:// address; no time server is used\n";
        return true;
    }
    if (!IsHttpsUrl(url)) {
        std::cerr << "reefspin play: --time-server must be an https:// address: " << url << "\n";
        return false;
    }
    TimeServerConfig config;
    config.url = url;
    return TimeMgr::SetServer(std::move(config));
}

}  // namespace

std::optional<CheckedPlay> CheckPlayOptions(const PlayOptions& o, bool noDisplay) {
    CheckedPlay c;
    if (!o.script.empty()) {
        c.script = LoadScript(o.script);
        if (!c.script) return std::nullopt;
    }
    if (!CheckBot(o.bot) || !CheckBot(o.botStyle)) return std::nullopt;
    if (!ChooseTimeServer(o.timeServer)) return std::nullopt;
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
