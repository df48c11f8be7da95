#pragma once
// The parts of the gem shop: one offer paid with gems, the reward summary popup and the gem
// counter. The shop panel that holds them is PanelShopController.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "menus/daily/PanelDailyLoginController.h"
#include "platform/scene/Component.h"
#include "progress/RewardDetail.h"

namespace rs {

class Button;
class SceneObject;
class Text;

// One offer: pressing buy takes the price and pays the reward together, or neither.
class PanelItemBuyGemController : public Component {
public:
    Button* buttonBuy = nullptr;
    std::int32_t priceGem = 0;
    Text* textPrice = nullptr;
    RewardDetail rewardDetail;
    RewardUI rewardUI;
    std::string packName;

    void Start() override;
    // Shows the price and the amount.
    void Refresh();
    void OnClickBuy();
    // After the gems are taken and the reward paid: the thank-you note.
    virtual void OnComplete();
};

// An item offer: after the purchase the analytics event and the reward popup.
class PanelItemPowerController : public PanelItemBuyGemController {
public:
    void OnComplete() override;
};

// The reward summary: one display per reward, the rest hidden; made once on first use.
class ConfirmRewardPopup : public Component {
public:
    std::vector<RewardUI> rewardUIs;
    std::vector<SceneObject*> panelReward;
    Button* buttonConfirm = nullptr;

    static constexpr std::string_view kName = "ConfirmRewardPopup";
    // The popup (built through GUIManager on first use); nullptr when it is not registered.
    static ConfirmRewardPopup* Instance();
    static SceneObject& Build();
    void ShowPopup(const std::vector<RewardDetail>& rewardDetails);
    void OnClickConfirm();
};

// A gem counter: follows every gem change while shown; its add button opens the shop's gems.
class PanelCurrencyController : public Component {
public:
    Text* textGem = nullptr;
    Button* buttonAdd = nullptr;

    static PanelCurrencyController& Create(SceneObject& parent, const std::string& name, float x, float y);
    void OnShow() override;
    void OnHide() override;
    void Refresh(int gems);

private:
    int mListener = 0;
};

}  // namespace rs
