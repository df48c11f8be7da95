/*
 * Holds the pieces the shop is put together from: the offer rows, the popup that shows what was
 * won, and the gem counter. A row sends its price and reward to Context::BuyWithGem and reacts in
 * OnComplete, where a power item logs the purchase and opens the popup while the plain row shows a
 * thank-you message. The popup is reached through GUIManager, so it has to be registered there.
 * The counter follows the gem total through a listener it holds while shown.
 */
#include "menus/shop/ShopParts.h"

#include <algorithm>

#include "menus/Context.h"
#include "menus/GUIManager.h"
#include "menus/RewardLooks.h"
#include "menus/ui/TranslatedText.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessagePopup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRect.h"
#include "progress/GameDelegates.h"
#include "progress/GlobalData.h"
#include "services/AnalyticsMgr.h"

namespace rs {
namespace {

constexpr Color kGold = Color::Rgb255(255, 206, 84);

// Either part of the display may be missing; the other is still filled.
void ShowReward(RewardUI& ui, const RewardDetail& r) {
    if (ui.textAmount) ui.textAmount->text = "x" + std::to_string(r.amount);
    if (ui.imageReward)
        if (auto* img = ui.imageReward->Get<Image>()) img->SetSprite(RewardLooks::Picture(r.type));
}

}  // namespace

void PanelItemBuyGemController::Start() { Refresh(); }

// Only writes the current fields into the display, so calling it again, as the shop's builder and
// Start both do, changes nothing.
void PanelItemBuyGemController::Refresh() {
    if (textPrice) textPrice->text = std::to_string(priceGem);
    ShowReward(rewardUI, rewardDetail);
}

void PanelItemBuyGemController::OnClickBuy() {
    // The callback keeps this row's pointer, so the row has to exist until the purchase has
    // completed.
    Context::BuyWithGem(priceGem, rewardDetail, [this] { OnComplete(); });
}

void PanelItemBuyGemController::OnComplete() {
    MessagePopup::Show(TranslatedText::Get("Shop-ThankYou", "Thank you"), TranslatedText::Get("Shop-Bought", "Your purchase was successful!"),
                       TranslatedText::Get("Menu-OK", "OK"));
}

void PanelItemPowerController::OnComplete() {
    // Logged before the popup is looked up, so the purchase is recorded even when no popup is
    // found.
    AnalyticsMgr::BuyItem(packName);
    if (ConfirmRewardPopup* popup = ConfirmRewardPopup::Instance()) popup->ShowPopup({rewardDetail});
}

ConfirmRewardPopup* ConfirmRewardPopup::Instance() {
    SceneObject* o = GUIManager::GetPanel(kName);
    // Null when the panel can't be had or lacks the component; callers must check.
    return o ? o->Get<ConfirmRewardPopup>() : nullptr;
}

SceneObject& ConfirmRewardPopup::Build() {
    SceneObject& canvas = UiFactory::CreateCanvas("ConfirmRewardPopup", 950);
    UiFactory::CreatePanel("Dim", canvas, RectLayout::Stretch(), Color::Rgb255(0, 0, 0, 170));
    SceneObject& box = UiFactory::CreatePanel("Box", canvas, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 460}),
                                              Color::Rgb255(16, 48, 92));
    Translate(UiFactory::CreateText("Title", box, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -24}, {500, 70}), "", 48, kGold), "Shop-YouGot",
              "YOU GOT");
    auto& popup = canvas.Add<ConfirmRewardPopup>();
    // Three slots at -160, 0 and 160. These are starting places, as ShowPopup moves the used ones.
    for (int i = 0; i < 3; ++i) {
        SceneObject& slot = UiFactory::CreateObject("Reward" + std::to_string(i), box,
                                                    RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {-160.0f + 160.0f * i, 20}, {140, 170}));
        SceneObject& icon = UiFactory::CreateObject("Icon", slot, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, 0}, {110, 110}));
        icon.Add<Image>().preserveAspect = true;
        Text* amount = UiFactory::CreateText("Amount", slot, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 0}, {140, 50}), "", 36,
                                             kGold).Get<Text>();
        // Both lists grow together, since ShowPopup uses one index for the two of them.
        popup.rewardUIs.push_back({amount, &icon});
        popup.panelReward.push_back(&slot);
    }
    popup.buttonConfirm = &RewardLooks::CreateButton("ConfirmBtn", box, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 36}, {240, 90}),
                                                     "OK", [&popup] { popup.OnClickConfirm(); });
    canvas.Add<EscapeCloses>().onClose = [&popup] { popup.OnClickConfirm(); };
    canvas.SetActive(false);
    return canvas;
}

void ConfirmRewardPopup::ShowPopup(const std::vector<RewardDetail>& rewardDetails) {
    Object().SetActive(true);
    // Rewards beyond the number of slots aren't displayed: a list of five shows its first three.
    const std::size_t shown = std::min(rewardDetails.size(), panelReward.size());
    for (std::size_t i = 0; i < panelReward.size(); ++i) {
        const bool used = i < shown;
        if (used) ShowReward(rewardUIs[i], rewardDetails[i]);
        panelReward[i]->SetActive(used);
        // The shown displays sit side by side in the middle.
        if (UiRect* r = panelReward[i]->Get<UiRect>(); r && used)
            r->anchoredPosition.x = 160.0f * (static_cast<float>(i) - static_cast<float>(shown - 1) * 0.5f);
    }
}

void ConfirmRewardPopup::OnClickConfirm() { Object().SetActive(false); }

PanelCurrencyController& PanelCurrencyController::Create(SceneObject& parent, const std::string& name, float x, float y) {
    SceneObject& root = UiFactory::CreatePanel(name, parent, RectLayout::At({0.5f, 1}, {0.5f, 1}, {x, y}, {230, 70}),
                                               Color::Rgb255(8, 28, 60, 220));
    SceneObject& icon = UiFactory::CreateObject("Icon", root, RectLayout::At({0, 0.5f}, {0, 0.5f}, {6, 0}, {58, 58}));
    icon.Add<Image>().SetSprite("UI/IconGem");
    auto& c = root.Add<PanelCurrencyController>();
    c.textGem = UiFactory::CreateText("Gems", root, RectLayout::At({0, 0.5f}, {0, 0.5f}, {70, 0}, {100, 60}), "0", 34,
                                      Color::White(), TextAlign::MiddleLeft).Get<Text>();
    c.buttonAdd = &RewardLooks::CreateButton(name + "Add", root, RectLayout::At({1, 0.5f}, {1, 0.5f}, {-6, 0}, {58, 58}), "+",
                                             [] { Context::GoToShopGem(); });
    // Called here to fill in the count and start listening at once, which needs textGem to be set
    // already.
    c.OnShow();
    return c;
}

void PanelCurrencyController::OnShow() {
    // A listener id other than 0 means the counter is registered, so a second OnShow adds no
    // duplicate.
    if (mListener) return;
    // Catches up on changes made while nothing was listening; later ones arrive through the
    // listener.
    Refresh(GlobalData::sGem);
    mListener = GameDelegates::AddOnGemChange([this](int gems) { Refresh(gems); });
}

void PanelCurrencyController::OnHide() {
    // The listener holds this object's pointer, so it must go when the counter is hidden.
    // Resetting the id to 0 lets the next OnShow register again and makes a repeated OnHide
    // harmless.
    if (mListener) GameDelegates::RemoveOnGemChange(mListener);
    mListener = 0;
}

void PanelCurrencyController::Refresh(int gems) {
    if (textGem) textGem->text = std::to_string(gems);
}

}  // namespace rs
