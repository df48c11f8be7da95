/*
 * Connects the advert services, the saved progress and the remote configuration through hooks that
 * other classes call later. Install chooses the services and sets the hooks; loading adverts and
 * reading the configuration wait until Context runs its own hook, which leads to StartServices.
 * The status line reads the same services back and copes with there being none.
 */
#include "menus/flow/AdsSetup.h"

#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "menus/Context.h"
#include "menus/start/MenuMgr.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/services/AdService.h"
#include "platform/settings/Settings.h"
#include "progress/GlobalData.h"
#include "services/AdsManager.h"
#include "services/RemoteConfigFetch.h"

namespace rs {
bool AdsSetup::AdsOff() { return Settings::GetBool(kAdsOffKey, false); }

// The pointer cast gives null when the service in this place is not a house one, so callers must
// check the result.
HouseAdService* AdsSetup::First() { return dynamic_cast<HouseAdService*>(&AdServices::First()); }
HouseAdService* AdsSetup::Second() { return dynamic_cast<HouseAdService*>(&AdServices::Second()); }

RemoteConfigSetters AdsSetup::GlobalDataSetters() {
    RemoteConfigSetters s;
    s.typeShowAds = [](std::int32_t v) { GlobalData::SetTypeShowAds(v); };
    s.levelShowAds = [](std::int32_t v) { GlobalData::SetLevelShowAds(v); };
    s.timeDelayAds = [](float v) { GlobalData::SetTimeDelayAds(v); };
    s.timeDelayFullBanner = [](float v) { GlobalData::SetTimeDelayFullBanner(v); };
    s.typeBanner = [](std::int32_t v) { GlobalData::SetTypeBanner(v); };
    s.typeBuySpinLose = [](std::int32_t v) { GlobalData::SetTypeBuySpinLose(v); };
    return s;
}

void AdsSetup::ApplyRemoteConfig(const RemoteConfigValues& values, const std::string& source) {
    RemoteConfig::Apply(values, GlobalDataSetters(), source);
    // Only a readable answer with at least one value is written out; a failed fetch causes no
    // flush.
    if (values.parsed && values.Count() > 0) Settings::Flush();
}

void AdsSetup::StartServices(const AdsSetupOptions& o) {
    AdsManager::LoadAd();
    // The local file wins when both sources are set, and the address is then not contacted.
    if (!o.remoteConfigFile.empty()) {
        ApplyRemoteConfig(RemoteConfig::ReadFile(o.remoteConfigFile), o.remoteConfigFile);
    } else if (!o.remoteConfigUrl.empty()) {
        // Copied because the fetch may answer after this call has returned, when the options could
        // be gone.
        const std::string url = o.remoteConfigUrl;
        RemoteConfigFetch::Start(url, [url](const RemoteConfigValues& v) { ApplyRemoteConfig(v, url); });
    } else {
        Log::Info("RemoteConfig:No address configured; the saved values stay");
    }
}

void AdsSetup::Install(const AdsSetupOptions& options) {
    // Either switch is enough to turn adverts off: the caller's option or the saved setting. The
    // hooks below are set in both cases.
    const bool enabled = options.enabled && !AdsOff();
    if (enabled) {
        AdServices::Set(std::make_shared<HouseAdService>("house-1", "Reef Tips", Color::Rgb255(60, 200, 230), options.first),
                        std::make_shared<HouseAdService>("house-2", "Reef News", Color::Rgb255(250, 150, 60), options.second));
    } else {
        AdServices::Set(nullptr, nullptr);
        Log::Info("AdsSetup:Adverts are off");
    }
    // Reads GlobalData each time it is asked, so new progress or a later remote value counts
    // without another Install.
    AdsManager::policy = [] {
        return AdsManager::Policy{GlobalData::sCurPassedLevel, GlobalData::sLevelShowAds, GlobalData::sTimeDelayAds};
    };
    MenuMgr::onShowBanner = [] { AdsManager::ShowBanner(); };
    Application::onReturnFromBackground = [] { AdsManager::OnReturnFromBackground(); };
    // Holds its own copy of the options, since the caller's may no longer exist when the services
    // start.
    Context::onInitializeServices = [options] { StartServices(options); };
    Context::onInitializeSecondAdService = [] { AdServices::Second().Load(); };
}

std::string AdsSetup::StatusJson() {
    nlohmann::json j;
    std::string shown, title;
    float left = 0;
    bool banner = false;
    // The banner counts if either service shows one. If both had a full-screen advert up, the
    // second one's details would replace the first's.
    for (HouseAdService* s : {First(), Second()}) {
        if (!s) continue;
        banner = banner || s->BannerShown();
        if (auto kind = s->ShownKind()) {
            shown = AdKindName(*kind);
            title = s->ShownTitle();
            left = s->VideoSecondsLeft();
        }
    }
    j["adShown"] = shown;
    j["adTitle"] = title;
    j["adBanner"] = banner;
    j["adInterstitials"] = AdsManager::InterstitialsShown();
    j["adVideos"] = AdsManager::VideosShown();
    j["adAppOpen"] = AdsManager::AppOpenShown();
    // Rounded to tenths: 12.34 becomes 123.4, then 123, and is written as 12.3.
    j["adVideoLeft"] = std::round(left * 10.0f) / 10.0f;
    return j.dump();
}

}  // namespace rs
