#pragma once
// A scene load in the background, held back from activating until allowed. The scene's
// preparation steps (registered with AddPreparation, e.g. warming its pictures) run one per
// Advance; progress climbs to 0.9 as they finish and stops there while activation is held.
// Once allowed, the next Advance opens the scene (at the end of that frame) and progress is 1.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rs {

class AsyncSceneLoad {
public:
    using Step = std::function<void()>;

    // Work done before `scene` can open, replacing what was set; kept like the scene builders
    // (a fresh world keeps them).
    static void SetPreparation(const std::string& scene, std::vector<Step> steps);
    static std::shared_ptr<AsyncSceneLoad> Start(std::string scene);

    const std::string& SceneName() const { return mScene; }
    float Progress() const { return mProgress; }
    bool IsDone() const { return mActivated; }
    bool allowSceneActivation = false;

    // One frame's worth of loading.
    void Advance();

private:
    std::string mScene;
    std::vector<Step> mSteps;
    std::size_t mNext = 0;
    float mProgress = 0;
    bool mActivated = false;
};

}  // namespace rs
