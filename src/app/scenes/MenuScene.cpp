/*
 * Supplies the builders of the loading and menu scenes, the pictures to read ahead for the menu,
 * and the script answers that depend on the scene. The script hooks wrap whichever hooks were set
 * earlier: in the menu the menu's own state is given, elsewhere the wrapped answer passes through.
 */
#include "app/scenes/MenuScene.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/scenes/SceneFlow.h"
#include "menus/flow/MenuScenes.h"
#include "menus/flow/MenuStatus.h"
#include "platform/resources/Resources.h"
#include "platform/scene/AsyncSceneLoad.h"
#include "platform/scene/World.h"
#include "platform/script/ScriptHooks.h"
#include "play/ui/GuideOverlay.h"
#include "progress/GuideMgr.h"

namespace rs::app {
namespace {

// The pictures the menu shows first, read while the loading screen runs.
std::vector<AsyncSceneLoad::Step> MenuPreparation() {
    std::vector<AsyncSceneLoad::Step> steps;
    for (const char* picture : {"SceneBg/Reef01", "SceneBg/Reef02", "UI/Logo", "UI/ButtonGreen", "UI/Button", "UI/ButtonRound",
                                "UI/LevelPass", "UI/LevelCurrent", "UI/LevelLock", "UI/Stars_1", "UI/Stars_2", "UI/Stars_3",
                                "UI/TopBar", "UI/BottomBar"})
        steps.push_back([name = std::string(picture)] { (void)Resources::LoadImage(name); });
    return steps;
}

void BuildMenu() {
    MenuScenes::BuildMenuScene();
    // A menu built again while a guide manager is still present keeps that one.
    if (!GuideMgr::mInstance) World::Create("GuideMgr").Add<GuideMgr>();
    GuideOverlay::Build();
}

// The menu's answers in the menu scene, the level's elsewhere.
void InstallMenuScriptHooks() {
    // The earlier hooks must be saved before they are replaced below. Once saved they stay, since
    // saving again would store the lambdas themselves, which would then call themselves without
    // end.
    static std::function<std::string()> levelState, levelStatus;
    if (!levelState) levelState = ScriptHooks::currentState;
    if (!levelStatus) levelStatus = ScriptHooks::statusJson;
    ScriptHooks::currentState = [] {
        if (World::CurrentScene() == SceneFlow::kMenu) return MenuStatus::State();
        return levelState ? levelState() : std::string();
    };
    ScriptHooks::statusJson = [] {
        // Exceptions are off, so bad JSON gives a discarded value; the next line turns that, or a
        // non-object, into an empty object that keys can be written to.
        auto j = nlohmann::json::parse(levelStatus ? levelStatus() : std::string("{}"), nullptr, false);
        if (!j.is_object()) j = nlohmann::json::object();
        if (World::CurrentScene() == SceneFlow::kMenu) {
            j["state"] = MenuStatus::State();
            auto menu = nlohmann::json::parse(MenuStatus::Json(), nullptr, false);
            // The menu's keys go in last and replace level keys of the same name, "state"
            // included.
            if (menu.is_object())
                for (auto& [k, v] : menu.items()) j[k] = v;
        } else if (World::CurrentScene() == SceneFlow::kLoading) {
            // Blanked so that scripts don't see the level's state during loading.
            j["state"] = "";
        }
        return j.dump();
    };
}

}  // namespace

void RegisterMenuScenes() {
    SceneFlow::RegisterScene(SceneFlow::kLoading, MenuScenes::BuildLoadingScene);
    SceneFlow::RegisterScene(SceneFlow::kMenu, BuildMenu);
    AsyncSceneLoad::SetPreparation(SceneFlow::kMenu, MenuPreparation());
    InstallMenuScriptHooks();
}

}  // namespace rs::app
