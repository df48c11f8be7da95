#pragma once
// The gem shop: the item section (offers paid with gems, from ShopOffers) and the gem section
// (the ways to earn gems: the daily reward, and a rewarded video while adverts are on), in one
// scrolled content with a gem counter above.
// Replaces the placeholder shop under GUIManager::kShop.
#include <vector>

#include "menus/GUIManager.h"
#include "platform/math/Vec.h"

namespace rs {

class Button;
class PanelItemBuyGemController;
class SceneObject;

class PanelShopController : public ShopPanel {
public:
    static constexpr float kScrollDelay = 0.2f;
    static constexpr int kVideoGems = 5;
    static constexpr const char* kWatchVideoBtn = "WatchVideoBtn";

    Button* buttonClose = nullptr;
    SceneObject* content = nullptr;
    SceneObject* panelPower = nullptr;
    SceneObject* panelGem = nullptr;
    float offset = 20.0f;
    Vec2 rectPosition;
    std::vector<PanelItemBuyGemController*> offers;

    // Registers the shop, the daily login panel and the reward popup with GUIManager.
    static void RegisterPanels();
    static SceneObject& Build();
    // The gem section's video: watched to its end it pays kVideoGems.
    static void WatchVideoForGems();

    void OnClickClose() override;

protected:
    void Open(Section section) override;

private:
    void GoToPosition(Vec2 position);
};

}  // namespace rs
