/*
 * Carries out the payments, shop visits, service start and rewarded videos that screens ask for.
 * The state is static: a video's two actions wait here between ShowVideoAds and HandleVideoReward,
 * and hooks set from outside supply the service start and the scene change. ResetStatics returns
 * it to its initial values.
 */
#include "menus/Context.h"

#include "menus/GUIManager.h"
#include "platform/Log.h"
#include "platform/scene/World.h"
#include "platform/ui/MessagePopup.h"
#include "progress/GlobalData.h"
#include "services/AdsManager.h"

namespace rs {

bool Context::BuyWithGem(std::int32_t numberGem, const std::function<void()>& onComplete) {
    if (GlobalData::sGem >= numberGem) {
        GlobalData::AddGem(-numberGem);
        if (onComplete) onComplete();
        return true;
    }
    MessagePopup::Show(kNotEnoughGemsTitle, kNotEnoughGemsText, kGoToShopLabel, [] { GoToShopGem(); });
    return false;
}

bool Context::BuyWithGem(std::int32_t numberGem, const RewardDetail& reward, const std::function<void()>& onComplete) {
    // The balance is already known to be too small, so the other overload is used just for its
    // popup and its false result.
    if (GlobalData::sGem < numberGem) return BuyWithGem(numberGem, std::function<void()>{});
    if (!GlobalData::SpendGemsFor(numberGem, reward)) {
        MessagePopup::Show("Shop", "The purchase could not be made; no gems were taken.", "OK");
        return false;
    }
    if (onComplete) onComplete();
    return true;
}

void Context::GoToShopGem() {
    if (ShopPanel* shop = GUIManager::Shop()) shop->GoToPanelGem();
}

void Context::GoToShopItem() {
    if (ShopPanel* shop = GUIManager::Shop()) shop->ShowPowerShop();
}

void Context::LoadMenuOnLevelPage() {
    // Set before the scene is opened, so the menu finds it when it starts.
    sJumpToLevelPageAtStartup = true;
    if (sOpenMenuScene) sOpenMenuScene();
    else if (World::HasScene("Menu")) World::OpenScene("Menu");
    else Log::Warning("Context:No scene named Menu");
}

void Context::Initialize() {
    if (sInitialized) return;
    // Marked before the hook runs, so a hook that calls Initialize again returns at once.
    sInitialized = true;
    Log::Info("Context:Services started");
    if (onInitializeServices) onInitializeServices();
}

void Context::InitializeSecondAdService() {
    if (onInitializeSecondAdService) onInitializeSecondAdService();
}

void Context::ShowVideoAds(const std::string& reason, std::function<void()> callbackSuccess,
                           std::function<void()> callbackFailed) {
    if (!AdsManager::CheckVideoRewardReady()) {
        Log::Info("Context:No rewarded video for " + reason);
        MessagePopup::Show(kNoticeTitle, kVideoNotReadyText, "OK");
        return;
    }
    Log::Info("Context:Rewarded video for " + reason);
    // Stored before the video is requested, because HandleVideoReward takes the actions from here.
    sVideoSuccess = std::move(callbackSuccess);
    sVideoFailed = std::move(callbackFailed);
    // A false result is treated as a failed video, so the caller's failure action still runs.
    if (!AdsManager::ShowVideoReward(HandleVideoReward)) HandleVideoReward(AdEnd::Failed);
}

void Context::HandleVideoReward(AdEnd result) {
    // Both actions move to locals and the statics are emptied before either runs. An action may
    // then start another video, and its new pair is not wiped when this call finishes.
    auto success = std::move(sVideoSuccess);
    auto failed = std::move(sVideoFailed);
    sVideoSuccess = sVideoFailed = nullptr;
    switch (result) {
    case AdEnd::Finished:
        if (success) success();
        break;
    case AdEnd::Skipped:
        MessagePopup::Show(kNoticeTitle, kVideoSkippedText, "OK");
        if (failed) failed();
        break;
    case AdEnd::Failed:
        MessagePopup::Show(kErrorTitle, kVideoFailedText, "OK");
        if (failed) failed();
        break;
    }
}

void Context::ResetStatics() {
    sVideoSuccess = sVideoFailed = nullptr;
    sJumpToLevelPageAtStartup = false;
    sOpenMenuScene = nullptr;
    sLevelPageNotice.clear();
    sInitialized = false;
    onInitializeServices = nullptr;
    onInitializeSecondAdService = nullptr;
}

void Context::GoToShop() {
    if (ShopPanel* shop = GUIManager::Shop()) shop->ShowShop();
}

}  // namespace rs
