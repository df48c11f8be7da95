#pragma once
// The loading screen of the first scene: it loads the next scene ("Menu" unless LoadScene asked
// for another) in the background, held back from opening; its bar follows the load's progress
// smoothly, and the scene opens once loading is over, a second of real time has passed and the
// bar shows at least 95 %.
#include <memory>
#include <string>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace rs {

class AsyncSceneLoad;
class Image;

class LoadingSceneManager : public Component {
public:
    static inline LoadingSceneManager* mInstance = nullptr;
    static inline std::string sceneToLoad = "Menu";
    static inline std::string loadingScene = "Loading";

    Image* progressBar = nullptr;
    float speedLoad = 2;
    float DelayAfterLoad = 1;  // seconds of real time once loading has reached 90 %
    std::shared_ptr<AsyncSceneLoad> asyncOperation;
    float progress = 0;
    bool isLoadDone = false;

    // Opens the loading scene, whose loading screen then opens `sceneName`.
    static void LoadScene(const std::string& sceneName);

    // The bar's fill (also without a bar image).
    float Fill() const { return mFill; }
    // One frame's smoothing: fill + (target - fill) * clamp(dt * speed, 0, 1).
    static float Smooth(float fill, float target, float unscaledDt, float speed);

    void OnCreate() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    Routine LoadAsync();
    float mFill = 0;
};

}  // namespace rs
