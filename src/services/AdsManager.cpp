#include "services/AdsManager.h"

#include "platform/Log.h"
#include "platform/loop/Time.h"
#include "platform/routine/Routine.h"
#include "platform/scene/World.h"
#include "platform/services/AnalyticsService.h"

namespace rs {
namespace {

void Send(const char* name) { AnalyticsService::Get().LogEvent(name, {}); }

// One full-screen advert at a time, whichever service shows it.
bool AnyFullScreenShown() { return AdServices::First().FullScreenShown() || AdServices::Second().FullScreenShown(); }

// Shows a full-screen advert with the first service first: when the first holds one, the banner
// goes and the first shows it if it can; otherwise the banner goes and the second shows its own.
// The name of the service asked, or empty when neither started one.
std::string ShowFirstServiceFirst(AdKind kind, const AdEndHandler& onEnd) {
    IAdService& first = AdServices::First();
    IAdService& second = AdServices::Second();
    if (first.IsLoaded(kind)) {
        first.HideBanner();
        if (first.CanShow(kind) && first.Show(kind, onEnd)) return first.Name();
    } else {
        first.HideBanner();
    }
    if (second.Show(kind, onEnd)) return second.Name();
    return {};
}

}  // namespace

void AdsManager::LoadAd() {
    // A plain progress line: loading adverts is the normal start, whether a service is installed
    // or none is (adverts off), and nothing has failed yet. A service that cannot load says so itself.
    Log::Info("Load Ads");
    AdServices::First().Load();
}

void AdsManager::ShowBanner() { AdServices::First().ShowBanner(); }
void AdsManager::HideBanner() { AdServices::First().HideBanner(); }

bool AdsManager::CheckInterstitial() {
    return AdServices::First().CanShow(AdKind::Interstitial) || AdServices::Second().CanShow(AdKind::Interstitial);
}

bool AdsManager::CheckVideoRewardReady() {
    return AdServices::First().CanShow(AdKind::Rewarded) || AdServices::Second().CanShow(AdKind::Rewarded);
}

void AdsManager::FullScreenStarted() {
    PauseByAds = true;
    ++sPauseGeneration;
}

void AdsManager::FullScreenEnded() {
    // Kept to the end of this frame: a return from the background reported later in the frame
    // belongs to the advert that just closed.
    const int generation = sPauseGeneration;
    auto clear = [](int g) -> Routine {
        co_await WaitEndOfFrame{};
        if (g == sPauseGeneration) PauseByAds = false;
    };
    StartRoutine(clear(generation));
}

void AdsManager::ShowInterstitial(std::function<void()> callback) {
    if (!policy) return;
    const Policy p = policy();
    if (p.passedLevels < p.levelShowAds) return;
    if (Time::RealTime() < static_cast<double>(p.timeDelayAds) || !CheckInterstitial()) return;
    if (AnyFullScreenShown()) return;
    callbackShowInterstitial = std::move(callback);
    FullScreenStarted();
    const std::string by = ShowFirstServiceFirst(AdKind::Interstitial, [](AdEnd end) {
        Log::Info(std::string("AdsManager:Interstitial ended: ") + AdEndName(end));
        FullScreenEnded();
        ShowBanner();
        auto done = std::move(callbackShowInterstitial);
        callbackShowInterstitial = nullptr;
        if (done) done();
    });
    if (by.empty()) {
        FullScreenEnded();
        callbackShowInterstitial = nullptr;
        return;
    }
    Send("show_ad_1");
    Send("show_ad_2");
    Send("show_interstitial");
    sLastInterstitialService = by;
    ++sInterstitialsShown;
    Log::Info("AdsManager:Interstitial shown by " + by);
}

bool AdsManager::ShowVideoReward(AdEndHandler onEnd) {
    if (AnyFullScreenShown()) return false;
    FullScreenStarted();
    auto handler = std::make_shared<AdEndHandler>(std::move(onEnd));
    const std::string by = ShowFirstServiceFirst(AdKind::Rewarded, [handler](AdEnd end) {
        Log::Info(std::string("AdsManager:Rewarded video ended: ") + AdEndName(end));
        FullScreenEnded();
        if (*handler) (*handler)(end);
    });
    if (by.empty()) {
        FullScreenEnded();
        return false;
    }
    Send("show_ad_1");
    Send("show_ad_2");
    Send("show_rewarded");
    sLastRewardedService = by;
    ++sVideosShown;
    Log::Info("AdsManager:Rewarded video shown by " + by);
    return true;
}

void AdsManager::OnReturnFromBackground() {
    if (IsRate) {
        IsRate = false;
        return;
    }
    if (PauseByAds || World::CurrentScene() == "Loading") return;
    IAdService& first = AdServices::First();
    if (AnyFullScreenShown()) return;
    if (!first.IsLoaded(AdKind::AppOpen) || !first.CanShow(AdKind::AppOpen)) {
        Log::Info("AppOpenAd not loaded.");
        return;
    }
    first.HideBanner();
    FullScreenStarted();
    if (!first.Show(AdKind::AppOpen, [](AdEnd end) {
            Log::Info(std::string("AdsManager:App-open advert ended: ") + AdEndName(end));
            FullScreenEnded();
        })) {
        FullScreenEnded();
        return;
    }
    ++sAppOpenShown;
}

void AdsManager::ResetStatics() {
    policy = nullptr;
    IsRate = false;
    PauseByAds = false;
    callbackShowInterstitial = nullptr;
    sLastInterstitialService.clear();
    sLastRewardedService.clear();
    sInterstitialsShown = sVideosShown = sAppOpenShown = 0;
    sPauseGeneration = 0;
}

}  // namespace rs
