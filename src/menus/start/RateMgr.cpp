/*
 * Decides at scene start whether the rating prompt is due and handles its two buttons. Start hides
 * the prompt, reads the stored flag and lets CountMenuLoad decide; ShowLater then shows it after
 * the delay. The counter is static, so it carries on from one menu scene to the next.
 */
#include "menus/start/RateMgr.h"

#include "platform/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/LinkOpener.h"
#include "platform/settings/Settings.h"
#include "progress/GlobalData.h"
#include "services/AdsManager.h"

namespace rs {

bool RateMgr::CountMenuLoad(bool rated, int curLevel) {
    if (rated || curLevel < kFromLevel) return false;
    const int before = mMenuSceneEnterCount++;
    // The value before the increment is compared: the fifth counted load sees 4, which equals 5 -
    // 1, and resets the counter.
    if (before != kEveryNthLoad - 1) return false;
    mMenuSceneEnterCount = 0;
    return true;
}

void RateMgr::OnCreate() { mInstance = this; }

void RateMgr::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void RateMgr::Start() {
    if (m_RateUI) m_RateUI->SetActive(false);
    mIsRated = Settings::GetBool(kIsRatedKey, false);
    if (CountMenuLoad(mIsRated, GlobalData::sCurLevel)) StartRoutine(Object(), ShowLater());
}

Routine RateMgr::ShowLater() {
    co_await WaitSeconds(kShowDelay);
    if (m_RateUI) m_RateUI->SetActive(true);
}

bool RateMgr::PromptShown() const { return m_RateUI && m_RateUI->ActiveSelf(); }

void RateMgr::OnYesBtn() {
    // A channel without an address, or an address without "http", returns before the flag is
    // stored: the prompt stays open and can come back on later loads.
    auto it = m_UrlsForPlatform.find(sStoreChannel);
    if (it == m_UrlsForPlatform.end()) {
        Log::Warning("No url was configed for this platform:" + sStoreChannel);
        return;
    }
    const std::string& url = it->second;
    if (url.find("http") == std::string::npos) {
        Log::Warning("Url is not valid:" + url);
        return;
    }
    AdsManager::IsRate = true;
    mIsRated = true;
    Settings::SetBool(kIsRatedKey, true);
    Settings::Flush();
    if (m_RateUI) m_RateUI->SetActive(false);
    LinkOpener::Open(url);
}

void RateMgr::OnNoBtn() {
    if (m_RateUI) m_RateUI->SetActive(false);
}

void RateMgr::ResetStatics() {
    mInstance = nullptr;
    mMenuSceneEnterCount = 0;
    sStoreChannel = "Desktop";
}

}  // namespace rs
