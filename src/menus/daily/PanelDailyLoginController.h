#pragma once
// The daily login panel: seven day buttons with their rewards and marks, a claim button and a
// close button. It reads the cycle from GlobalData and asks DailyLogin to pay and advance; it is
// built by GUIManager on first request under kName.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "progress/RewardDetail.h"

namespace rs {

class Button;
class SceneObject;
class Text;

struct RewardUI {
    Text* textAmount = nullptr;
    SceneObject* imageReward = nullptr;
};

class ButtonDailyLogin : public Component {
public:
    Text* textDay = nullptr;
    std::vector<RewardUI> rewardUIs;
    std::vector<RewardDetail> rewardDetails;
    SceneObject* objectHighLight = nullptr;
    SceneObject* objectClaimed = nullptr;
    SceneObject* objectNextDay = nullptr;
    int indexButton = 0;

    void SetClaimed(bool isClaimed);
    void SetIndexLogin(int indexLogin, int indexButton, bool hasDailyLogin);
};

class PanelDailyLoginController : public Component {
public:
    static constexpr std::string_view kName = "PanelDailyLogin";

    std::vector<ButtonDailyLogin*> buttonDailyLogins;
    Button* buttonClose = nullptr;
    Button* buttonClaim = nullptr;
    ButtonDailyLogin* currentDailyLogin = nullptr;
    int indexDailyLogin = 0;
    // Run once when the panel closes next (what opens after it).
    std::function<void()> onClosed;

    // Registers the builder with GUIManager.
    static void Register();
    // The panel, built on first use, shown and refreshed.
    static PanelDailyLoginController* Open();

    void OnShow() override;
    void Refresh();
    void OnClickClaim();
    void OnClickClose();
};

}  // namespace rs
