/*
 * Builds the two bars that surround a level page and carries out what their buttons do. Build
 * returns a struct of plain pointers to the texts it made; the page keeps it and refreshes it
 * through UpdateCounts and SetStars. Apart from the way back, which the page passes in, the button
 * actions are static and look up their panel or service when pressed, so no button holds a pointer
 * to one. RefreshOptionalButtons finds the buttons again by the names Build gave them, so both
 * must use the same constants.
 */
#include "menus/levelmap/LevelPageBars.h"

#include <vector>

#include "menus/GUIManager.h"
#include "menus/daily/AwardMgr.h"
#include "menus/daily/PanelDailyLoginController.h"
#include "menus/shop/ShopParts.h"
#include "menus/ui/MenuWidgets.h"
#include "menus/ui/TranslatedText.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "progress/GlobalData.h"
#include "progress/ItemMgr.h"
#include "services/AdsManager.h"

namespace rs {
namespace {

using namespace MenuWidgets;

Text& CountWithIcon(SceneObject& bar, const std::string& name, Vec2 anchor, Vec2 pos, const std::string& icon) {
    Picture(name + "Icon", bar, At(anchor, pos, {56, 56}), icon);
    // The label's pivot is the middle of its left edge, so the number starts 34 units right of the
    // icon's position and a longer one grows away from the icon.
    Text& t = Label(name, bar, RectLayout::At(anchor, {0, 0.5f}, pos + Vec2{34, 0}, {130, 56}), "0", 36);
    t.alignment = TextAlign::MiddleLeft;
    return t;
}

// Searches the whole tree below root, root included, with an explicit stack. It returns the first
// match, so a name should occur only once there. A null root gives null, which SetShown accepts.
SceneObject* FindUnder(SceneObject* root, const char* name) {
    if (!root) return nullptr;
    std::vector<SceneObject*> todo{root};
    while (!todo.empty()) {
        SceneObject* o = todo.back();
        todo.pop_back();
        if (o->Name() == name) return o;
        for (SceneObject* c : o->Children()) todo.push_back(c);
    }
    return nullptr;
}

void SetShown(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

SceneObject& Bar(const char* name, SceneObject& canvas, Vec2 anchor, float height, const char* picture) {
    // The anchor also serves as the pivot, which lays the bar flush against its edge: {0.5, 1} for
    // the top, {0.5, 0} for the bottom.
    SceneObject& bar = UiFactory::CreatePanel(name, canvas, RectLayout::At(anchor, anchor, {0, 0}, {Canvas::kWidth, height}), kDeepBlue);
    // White leaves the picture untinted. It is set only when SetSprite succeeds; otherwise the bar
    // stays a plain deep blue panel.
    if (Image* img = bar.Get<Image>(); img && img->SetSprite(picture)) img->color = Color::White();
    return bar;
}

}  // namespace

LevelPageBars LevelPageBars::Build(SceneObject& canvas, std::function<void()> onReturn) {
    LevelPageBars bars;
    SceneObject& top = Bar("TopBar", canvas, {0.5f, 1}, kTopBar, "UI/TopBar");
    bars.gems = &CountWithIcon(top, "GemCount", {0, 0.5f}, {60, 8}, "UI/IconGem");
    // The balance follows every gem change, also one made in a panel over the page.
    bars.gems->Object().Add<PanelCurrencyController>().textGem = bars.gems;
    bars.stars = &CountWithIcon(top, "StarCount", {0.5f, 0.5f}, {-60, 22}, "UI/StarFilled");
    bars.nextZone = &Label("NextZone", top, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {-20, -30}, {300, 36}), "", 24, kSkyText);
    Translate(IconButton(kShopBtn, top, At({1, 0.5f}, {-70, 10}, {92, 92}), "UI/IconShop", " ", [] { OpenShop(); }).Object(),
              "Menu-Shop", "Shop");

    SceneObject& bottom = Bar("BottomBar", canvas, {0.5f, 0}, kBottomBar, "UI/BottomBar");
    Translate(IconButton(kReturnBtn, bottom, At({0, 0.5f}, {70, 10}, {96, 96}), "UI/IconReturn", " ", std::move(onReturn)).Object(),
              "Menu-Back", "Back");
    bars.spin = &CountWithIcon(bottom, "SpinCount", {0, 0.5f}, {180, 10}, "UI/ItemSpin");
    bars.laser = &CountWithIcon(bottom, "LaserCount", {0, 0.5f}, {320, 10}, "UI/ItemLaser");
    Translate(IconButton(kPowerShopBtn, bottom, At({0, 0.5f}, {450, 10}, {84, 84}), "UI/IconShop", " ", [] { OpenPowerShop(); }).Object(),
              "Menu-Items", "Items");
    Translate(IconButton(kDailyLoginBtn, bottom, At({1, 0.5f}, {-160, 10}, {84, 84}), "UI/RewardGem", " ", [] { OpenDailyLogin(); }).Object(),
              "Menu-Daily", "Daily");
    Translate(IconButton(kShareBtn, bottom, At({1, 0.5f}, {-60, 10}, {84, 84}), "UI/IconShare", " ", [] { Share(); }).Object(),
              "Menu-Share", "Share");
    return bars;
}

void LevelPageBars::UpdateCounts() const {
    // Item 1 is the spin stock and item 2 the laser stock. Without an item manager both show 0,
    // and the null checks let a struct that Build has not filled pass through harmlessly.
    if (spin) spin->text = std::to_string(ItemMgr::mInstance ? ItemMgr::mInstance->GetItemCnt(1) : 0);
    if (laser) laser->text = std::to_string(ItemMgr::mInstance ? ItemMgr::mInstance->GetItemCnt(2) : 0);
    if (gems) gems->text = std::to_string(GlobalData::sGem);
}

void LevelPageBars::SetStars(int total, int missing, int nextZoneNumber) const {
    if (stars) stars->text = std::to_string(total);
    if (!nextZone) return;
    // With 7 stars missing for zone 3 the text reads "7 more for zone 3". Zero or less means
    // nothing is left to open, and nextZoneNumber is then ignored.
    if (missing > 0)
        Translate(*nextZone, "Map-NextZone", "{0} more for zone {1}", {std::to_string(missing), std::to_string(nextZoneNumber)});
    else
        Translate(*nextZone, "Map-AllZonesOpen", "every zone open");
}

void LevelPageBars::OpenShop() {
    if (ShopPanel* shop = GUIManager::Shop()) shop->ShowShop();
}

void LevelPageBars::OpenPowerShop() {
    if (ShopPanel* shop = GUIManager::Shop()) shop->ShowPowerShop();
}

void LevelPageBars::OpenDailyLogin() {
    if (!GUIManager::HasPanel(kDailyLoginPanel)) return;
    if (SceneObject* panel = GUIManager::GetPanel(kDailyLoginPanel)) panel->SetActive(true);
}

void LevelPageBars::OpenDueRewards(bool dailyDue) {
    // Decided before any panel opens. The count must be above 2, so a player with two passed
    // levels gets no award dialog yet, while one with three does if it is due.
    const bool award = GlobalData::sCurPassedLevel > 2 && GUIManager::HasPanel(AwardMgr::kName) && AwardMgr::AwardDue();
    if (dailyDue && GUIManager::HasPanel(kDailyLoginPanel)) {
        if (PanelDailyLoginController* daily = PanelDailyLoginController::Open()) {
            // The award waits for the daily panel to close so the two do not lie on top of each
            // other; the return below keeps it from opening right away. If the daily panel cannot
            // be opened, control falls through and a due award opens by itself.
            if (award) daily->onClosed = [] { AwardMgr::Open(); };
            return;
        }
    }
    if (award) AwardMgr::Open();
}

void LevelPageBars::Share() {
    // Leaving here first keeps the flag below untouched when there is nothing to open. The flag
    // has to be set before onShare runs, because that call may already take the player out of the
    // game.
    if (!onShare) return;
    // The player leaves for the store page: coming back is no return from the background.
    AdsManager::IsRate = true;
    onShare();
}

void LevelPageBars::RefreshOptionalButtons(SceneObject* root) {
    // Both shop buttons depend on the same panel, since OpenShop and OpenPowerShop are two views
    // of it. The result is not kept up to date by itself: call this again after a panel or onShare
    // has changed.
    const bool shop = GUIManager::HasPanel(GUIManager::kShop);
    SetShown(FindUnder(root, kShopBtn), shop);
    SetShown(FindUnder(root, kPowerShopBtn), shop);
    SetShown(FindUnder(root, kDailyLoginBtn), GUIManager::HasPanel(kDailyLoginPanel));
    SetShown(FindUnder(root, kShareBtn), static_cast<bool>(onShare));
}

}  // namespace rs
