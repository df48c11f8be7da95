#pragma once
// The game's advertising policy over the two advertising services (platform/services/AdService):
// when an interstitial may be shown and through which service, what happens around a full-screen
// advert (the banner hidden before it and shown after an interstitial, the pause flag that keeps
// the return from an advert from counting as a return from the background), the rewarded video,
// and the app-open advert when the player comes back to the game. The numbers that steer the
// interstitials come from saved progress through `policy`, which the game sets; without it no
// level counts as passed and no interstitial is shown.
#include <functional>
#include <string>

#include "platform/services/AdService.h"

namespace rs {

class AdsManager {
public:
    struct Policy {
        int passedLevels = 0;       // levels passed so far
        int levelShowAds = 3;       // no interstitial before this many levels are passed
        float timeDelayAds = 60.0f;  // nor in the first this-many seconds of real time
    };
    static inline std::function<Policy()> policy;

    // The player just left for the store's rating page: the next return shows nothing.
    static inline bool IsRate = false;
    // A full-screen advert is on screen or has just closed (cleared at the end of the frame in
    // which it ended).
    static inline bool PauseByAds = false;
    static inline std::function<void()> callbackShowInterstitial;
    // The service that showed the last interstitial and the last rewarded video.
    static inline std::string sLastInterstitialService;
    static inline std::string sLastRewardedService;

    // Logs the plain line "Load Ads" and lets the first service load its adverts.
    static void LoadAd();
    static void ShowBanner();
    static void HideBanner();
    // An interstitial can be shown by the first service, or the second reports one ready.
    static bool CheckInterstitial();
    // The interstitial policy; `callback` runs when the interstitial ends (not when none shows).
    static void ShowInterstitial(std::function<void()> callback = {});
    static bool CheckVideoRewardReady();
    // Shows a rewarded video, first service first; `onEnd` hears finished, skipped or failed.
    // False (nothing shown, `onEnd` not called) when no service could start one.
    static bool ShowVideoReward(AdEndHandler onEnd);
    // The game came back from the background: the app-open advert, unless the player comes back
    // from the rating page or from a full-screen advert, or the game is still loading.
    static void OnReturnFromBackground();

    // Requests and shows counted for tests and the status line.
    static int InterstitialsShown() { return sInterstitialsShown; }
    static int VideosShown() { return sVideosShown; }
    static int AppOpenShown() { return sAppOpenShown; }

    static void ResetStatics();

private:
    static void FullScreenStarted();
    static void FullScreenEnded();
    static inline int sInterstitialsShown = 0;
    static inline int sVideosShown = 0;
    static inline int sAppOpenShown = 0;
    static inline int sPauseGeneration = 0;
};

}  // namespace rs
