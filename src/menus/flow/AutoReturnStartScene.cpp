#include "menus/flow/AutoReturnStartScene.h"

#include "menus/flow/LoadingSceneManager.h"
#include "platform/Log.h"
#include "platform/scene/World.h"

namespace rs {

void AutoReturnStartScene::OnCreate() {
    // Kept objects count even while hidden; World::Find sees active ones only.
    for (SceneObject* o : World::AllObjects())
        if (o->Name() == kGlobalObjsName && !o->DestroyPending()) return;
    Log::Info("AutoReturnStartScene:No GlobalObjs; opening " + LoadingSceneManager::loadingScene);
    mReturned = true;
    // At the end of this frame: the scene being built is not torn down under its builder.
    World::OpenScene(LoadingSceneManager::loadingScene);
}

}  // namespace rs
