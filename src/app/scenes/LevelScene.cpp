/*
 * Puts the level scene's builder, interface, effect and background templates and script hooks in
 * place. The extra looks come from a scene-loaded listener instead of the builder, so each load of
 * "Game" gets them anew.
 */
#include "app/scenes/LevelScene.h"

#include <cstdint>
#include <string>

#include "app/scenes/SceneFlow.h"
#include "app/scenes/level/EffectTables.h"
#include "app/scenes/level/LevelLooks.h"
#include "app/scenes/level/LevelScriptHooks.h"
#include "platform/scene/World.h"
#include "play/GameScene.h"
#include "play/ui/LevelInterface.h"

namespace rs::app {

void RegisterLevelScene() {
    RegisterGameScene();
    SceneFlow::RegisterScene(SceneFlow::kGame, BuildGameScene);
    InstallLevelInterface();
    RegisterEffectTemplates();
    RegisterBackgroundTemplates();
    InstallLevelScriptHooks();
    // A world reset drops listeners; removing a dropped one does nothing, so this never doubles.
    static std::uint64_t listener = 0;
    if (listener) World::RemoveSceneLoadedListener(listener);
    listener = World::AddSceneLoadedListener([](const std::string& scene) {
        // The listener hears of other scenes too, hence the check by name.
        if (scene == SceneFlow::kGame) LevelLooks::AddToScene();
    });
}

}  // namespace rs::app
