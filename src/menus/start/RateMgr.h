#pragma once
// The store-rating prompt of the menu scene. Unless the player rated already ("IsRated"), and
// only from level 7 on, every fifth menu load shows the prompt 0.3 s after the scene starts.
// Yes opens the store address of the current channel in the browser (through the platform's
// link opener) and never asks again; No closes the prompt.
#include <map>
#include <string>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace rs {

class SceneObject;

class RateMgr : public Component {
public:
    static constexpr const char* kIsRatedKey = "IsRated";
    static constexpr int kFromLevel = 7;
    static constexpr int kEveryNthLoad = 5;
    static constexpr float kShowDelay = 0.3f;
    static inline RateMgr* mInstance = nullptr;
    // Menu loads counted since the prompt last showed (qualifying loads only).
    static inline int mMenuSceneEnterCount = 0;
    // The store channel this build is sold through.
    static inline std::string sStoreChannel = "Desktop";

    SceneObject* m_RateUI = nullptr;
    std::map<std::string, std::string> m_UrlsForPlatform;
    bool mIsRated = false;

    // Counts this menu load; true when the prompt is due (the counter then starts again).
    static bool CountMenuLoad(bool rated, int curLevel);

    void OnYesBtn();
    void OnNoBtn();
    bool PromptShown() const;

    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    Routine ShowLater();
};

}  // namespace rs
