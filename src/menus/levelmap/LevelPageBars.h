#pragma once
// What both level pages (the zone map and the route map) show around their levels: the top bar
// with the gem balance, the star total and what the next zone needs, and the gem shop; the
// bottom bar with the way back, the item stock, the item shop, the daily reward and sharing. The
// shop, daily and share buttons show only when their panel or service exists.
#include <functional>
#include <string>

namespace rs {

class SceneObject;
class Text;

struct LevelPageBars {
    static constexpr const char* kReturnBtn = "ReturnBtn";
    static constexpr const char* kShopBtn = "ShopBtn";
    static constexpr const char* kPowerShopBtn = "PowerShopBtn";
    static constexpr const char* kDailyLoginBtn = "DailyLoginBtn";
    static constexpr const char* kShareBtn = "ShareBtn";
    // The daily login panel's name in GUIManager.
    static constexpr const char* kDailyLoginPanel = "PanelDailyLogin";
    static constexpr float kTopBar = 150;
    static constexpr float kBottomBar = 180;
    // Sharing: set by whoever provides it; the share button shows only then.
    static inline std::function<void()> onShare;

    Text* gems = nullptr;
    Text* stars = nullptr;
    Text* nextZone = nullptr;
    Text* spin = nullptr;
    Text* laser = nullptr;

    // Both bars on `canvas`; `onReturn` is the way back.
    static LevelPageBars Build(SceneObject& canvas, std::function<void()> onReturn);
    // Item stock and gems as they are now.
    void UpdateCounts() const;
    // Stars and what the next zone still needs ("every zone open" when nothing).
    void SetStars(int total, int missing, int nextZoneNumber) const;

    static void OpenShop();
    static void OpenPowerShop();
    static void OpenDailyLogin();
    // Opens what is due when a level page shows: the daily login panel when `dailyDue`, then
    // (once that panel is closed) the daily award dialog when its award is due and at least
    // three levels are passed.
    static void OpenDueRewards(bool dailyDue);
    static void Share();
    // Shows each optional button under `root` exactly when what it opens exists.
    static void RefreshOptionalButtons(SceneObject* root);
};

}  // namespace rs
