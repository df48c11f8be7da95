/*
 * Publishes the menu scene's state machine as mInstance and prepares the scene before the base
 * class starts its states.
 */
#include "menus/start/MenuMgr.h"

#include "menus/Context.h"
#include "platform/scene/SceneObject.h"

namespace rs {

void MenuMgr::OnCreate() { mInstance = this; }

void MenuMgr::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void MenuMgr::Start() {
    if (onShowBanner) onShowBanner();
    for (SceneObject* ui : m_SubStateUIs)
        if (ui) ui->SetActive(false);
    // The jump flag is cleared once read, so the next menu load opens normally.
    if (Context::sJumpToLevelPageAtStartup) {
        Context::sJumpToLevelPageAtStartup = false;
        mStartupStateName = "Level";
    }
    LogicStateMachine::Start();
}

void MenuMgr::ResetStatics() {
    mInstance = nullptr;
    onShowBanner = nullptr;
}

}  // namespace rs
