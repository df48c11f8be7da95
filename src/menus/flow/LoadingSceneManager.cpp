/*
 * Drives a background scene load in two strands: the LoadAsync routine copies the operation's
 * progress and sets isLoadDone after the delay, while Update advances the operation, eases the bar
 * and finally allows activation. Start has to create asyncOperation before the routine runs, as
 * LoadAsync uses it without a test.
 */
#include "menus/flow/LoadingSceneManager.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/AsyncSceneLoad.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"

namespace rs {

void LoadingSceneManager::LoadScene(const std::string& sceneName) {
    sceneToLoad = sceneName;
    if (!World::HasScene(loadingScene)) {
        Log::Error("LoadingSceneManager:No scene named " + loadingScene);
        return;
    }
    World::OpenScene(loadingScene);
}

float LoadingSceneManager::Smooth(float fill, float target, float unscaledDt, float speed) {
    // With fill 0, target 1, 0.1 s and speed 2, one step gives 0.2 and the next 0.36. The clamp
    // keeps a long frame from overshooting the target.
    return fill + (target - fill) * std::clamp(unscaledDt * speed, 0.0f, 1.0f);
}

void LoadingSceneManager::OnCreate() { mInstance = this; }

void LoadingSceneManager::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void LoadingSceneManager::Start() {
    progress = 0;
    mFill = 0;
    if (progressBar) progressBar->fillAmount = 0;
    isLoadDone = false;
    if (!World::HasScene(sceneToLoad)) {
        Log::Error("LoadingSceneManager:No scene named " + sceneToLoad);
        return;
    }
    asyncOperation = AsyncSceneLoad::Start(sceneToLoad);
    StartRoutine(Object(), LoadAsync());
}

Routine LoadingSceneManager::LoadAsync() {
    while (asyncOperation->Progress() < 0.9f) {
        progress = asyncOperation->Progress();
        co_await NextFrame();
    }
    progress = 1;
    co_await WaitRealSeconds(DelayAfterLoad);
    isLoadDone = true;
}

void LoadingSceneManager::Update(float) {
    // Null when Start found no such scene; the bar then stays empty.
    if (!asyncOperation) return;
    asyncOperation->Advance();
    mFill = Smooth(mFill, progress, Time::UnscaledDeltaTime(), speedLoad);
    if (progressBar) progressBar->fillAmount = mFill;
    // The eased fill closes in on 1 by a fraction per frame, so the test is 0.95 and not 1.
    if (isLoadDone && mFill >= 0.95f && !asyncOperation->allowSceneActivation) {
        asyncOperation->allowSceneActivation = true;
        asyncOperation->Advance();
    }
}

void LoadingSceneManager::ResetStatics() {
    mInstance = nullptr;
    sceneToLoad = "Menu";
    loadingScene = "Loading";
}

}  // namespace rs
