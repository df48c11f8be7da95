/*
 * Runs the start menu as a state: OnShow turns the canvas on and fills in the serial number,
 * OnHide turns it off together with the settings panel. The button handlers switch state, start
 * level 1, quit or toggle the settings. Update maps Escape to closing the settings or to the quit
 * handler.
 */
#include "menus/start/Menu_Start.h"

#include <utility>

#include "events/LogicStateMachine.h"
#include "menus/GUIManager.h"
#include "menus/ScreenSwitchBlackout.h"
#include "menus/flow/LevelEntry.h"
#include "platform/Application.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/MessagePopup.h"
#include "platform/ui/Text.h"
#include "progress/GlobalData.h"
#include "progress/GuideMgr.h"

namespace rs {

void Menu_Start::OnCreate() { mInstance = this; }

void Menu_Start::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void Menu_Start::OnShow() {
    mInstance = this;
    if (m_UIRoot) m_UIRoot->SetActive(true);
    if (m_SerialNumber) m_SerialNumber->text = GlobalData::sSerialNumber;
    if (m_TaskCanvas) m_TaskCanvas->SetActive(false);
}

void Menu_Start::OnHide() {
    if (m_UIRoot) m_UIRoot->SetActive(false);
    if (m_SettingsPanel) m_SettingsPanel->SetActive(false);
}

void Menu_Start::OnStartBtn() {
    if (GlobalData::sCurPassedLevel != 0) {
        ScreenSwitchBlackout::Show(LevelEntry::kTransitionTime, [this] {
            if (mStateMachine) mStateMachine->ChangeState("Level", {});
        });
        return;
    }
    // A new player goes straight into the first level.
    LevelEntry::PlayLevel(1);
}

void Menu_Start::OnQuitBtn() {
    GlobalData::Save();
    Application::Quit();
}

void Menu_Start::OnSettingsBtn() {
    if (m_SettingsPanel) m_SettingsPanel->SetActive(!m_SettingsPanel->ActiveSelf());
}

bool Menu_Start::PanelOpen() const {
    return (m_SettingsPanel && m_SettingsPanel->ActiveSelf()) || MessagePopup::Current() != nullptr;
}

void Menu_Start::Update(float) {
    const bool panelOpen = !GUIManager::OpenPanels().empty() || GuideMgr::IsShowing();
    // The exchange stands before the early return so that the flag is renewed in each Update. If a
    // popup closes on this very Escape, panelOpen is already false but panelWasOpen still true,
    // and the game does not quit.
    const bool panelWasOpen = std::exchange(mPanelWasOpen, panelOpen);
    if (!Input::GetKeyDown("Escape") || ScreenSwitchBlackout::IsRunning() || panelOpen || panelWasOpen) return;
    if (m_SettingsPanel && m_SettingsPanel->ActiveSelf()) {
        m_SettingsPanel->SetActive(false);
        return;
    }
    if (MessagePopup::Current()) return;
    OnQuitBtn();
}

}  // namespace rs
