#pragma once
// The menu scene's state machine: "Start" (the start menu) and "Level" (the level page, the zone
// map or the route map, whichever the scene installs). At its start it asks for the banner,
// hides every screen, and opens on the level page when the level scene asked for it.
#include <functional>
#include <vector>

#include "events/LogicStateMachine.h"

namespace rs {

class SceneObject;

class MenuMgr : public LogicStateMachine {
public:
    static inline MenuMgr* mInstance = nullptr;
    // Asks the advertising service for its banner; set by the advertising side.
    static inline std::function<void()> onShowBanner;

    std::vector<SceneObject*> m_SubStateUIs;

    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetStatics();
};

}  // namespace rs
