/*
 * Gives the script layer its view of the running level by filling the ScriptHooks callbacks. The
 * lambdas capture nothing and look up the shooter, game logic and popup when called, so they hold
 * no pointer that a scene change could leave stale.
 */
#include "app/scenes/level/LevelScriptHooks.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/scenes/SceneFlow.h"
#include "app/scenes/level/BotChoice.h"
#include "app/scenes/level/ColorBlindMode.h"
#include "platform/scene/World.h"
#include "platform/script/ScriptHooks.h"
#include "platform/ui/MessagePopup.h"
#include "play/GameLogic.h"
#include "play/Shooter.h"
#include "play/sim/PlayStatus.h"
#include "menus/flow/AdsSetup.h"
#include "progress/GlobalData.h"

namespace rs::app {

void InstallLevelScriptHooks() {
    ScriptHooks::currentState = [] { return CurrentStateName(); };
    ScriptHooks::statusJson = [] {
        auto j = nlohmann::json::parse(StatusJson(), nullptr, false);
        // Parsing is set not to throw; text that is not a JSON object is replaced by an empty one,
        // so the fields below can still be added.
        if (!j.is_object()) j = nlohmann::json::object();
        if (Shooter::mInstance) {
            const Vec2 p = LaunchPointCanvas();
            j["launch"] = {std::round(p.x), std::round(p.y)};
        }
        j["colorBlind"] = ColorBlindMode();
        j["currentLevel"] = GlobalData::sCurLevel;
        if (const MessagePopup* popup = MessagePopup::Current()) {
            j["popup"] = popup->Title();
            j["popupText"] = popup->Message();
        }
        auto ads = nlohmann::json::parse(AdsSetup::StatusJson(), nullptr, false);
        // Copied last, so an ads field with the same key replaces one set above.
        if (ads.is_object())
            for (auto& [k, v] : ads.items()) j[k] = v;
        return j.dump();
    };
    ScriptHooks::launchPoint = []() -> std::optional<Vec3> {
        if (!Shooter::mInstance) return std::nullopt;
        return Shooter::mInstance->LaunchPoint();
    };
    ScriptHooks::botShot = [] { return BotAim(); };
    ScriptHooks::botFinished = [] {
        const GameLogic* logic = GameLogic::mInstance;
        // In the game scene a missing GameLogic counts as not finished.
        return World::CurrentScene() != SceneFlow::kGame || (logic && logic->mGameResult != EGameResult::NotYet);
    };
}

}  // namespace rs::app
