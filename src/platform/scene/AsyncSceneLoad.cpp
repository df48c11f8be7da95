/*
 * Runs a scene's preparation steps one per Advance, then opens the scene once activation is
 * allowed.
 */
#include "platform/scene/AsyncSceneLoad.h"

#include <map>

#include "platform/scene/World.h"

namespace rs {
namespace {

std::map<std::string, std::vector<AsyncSceneLoad::Step>>& Preparations() {
    static std::map<std::string, std::vector<AsyncSceneLoad::Step>> p;
    return p;
}

}  // namespace

void AsyncSceneLoad::SetPreparation(const std::string& scene, std::vector<Step> steps) { Preparations()[scene] = std::move(steps); }

std::shared_ptr<AsyncSceneLoad> AsyncSceneLoad::Start(std::string scene) {
    auto load = std::make_shared<AsyncSceneLoad>();
    load->mScene = std::move(scene);
    // The steps are copied, so a later SetPreparation leaves this load unchanged.
    if (auto it = Preparations().find(load->mScene); it != Preparations().end()) load->mSteps = it->second;
    return load;
}

void AsyncSceneLoad::Advance() {
    if (mActivated) return;
    if (mNext < mSteps.size()) {
        if (mSteps[mNext]) mSteps[mNext]();
        ++mNext;
    }
    // Three steps give 0.3, 0.6, 0.9; with none it is 0.9 at once, without dividing by zero.
    mProgress = mNext >= mSteps.size() ? 0.9f : 0.9f * static_cast<float>(mNext) / static_cast<float>(mSteps.size());
    if (mNext >= mSteps.size() && allowSceneActivation) {
        // Set before opening, so further Advance calls return early.
        mActivated = true;
        mProgress = 1;
        World::OpenScene(mScene);
    }
}

}  // namespace rs
