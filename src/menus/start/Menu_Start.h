#pragma once
// The start menu, the menu's "Start" state: the player's invite code, Start, Quit and the
// settings (the language). Start leads a player who never passed a level straight into level 1
// and everyone else to the level page, through the blackout; Quit and Escape save and quit.
#include <string>

#include "events/LogicStateBase.h"
#include "platform/scene/ObjRef.h"

namespace rs {

class SceneObject;
class Text;

class Menu_Start : public LogicStateBase {
public:
    static inline Menu_Start* mInstance = nullptr;
    static constexpr const char* kStartBtn = "StartBtn";
    static constexpr const char* kQuitBtn = "QuitBtn";
    static constexpr const char* kSettingsBtn = "SettingsBtn";

    // Handles: the state hides them when it is hidden, also while the scene is torn down.
    ObjRef m_UIRoot;
    Text* m_SerialNumber = nullptr;
    ObjRef m_TaskCanvas;
    ObjRef m_SettingsPanel;

    void OnStartBtn();
    void OnQuitBtn();
    void OnClickGameCenterBtn() {}
    void OnAdSetupBtn() {}
    void OnSettingsBtn();
    // A panel over the start menu is open (settings, a popup): Escape closes it first.
    bool PanelOpen() const;

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    // A panel (the reward popup, the guide) was open last frame: its Escape was not ours.
    bool mPanelWasOpen = false;
};

}  // namespace rs
