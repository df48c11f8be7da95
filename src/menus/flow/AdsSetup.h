#pragma once
// Puts the advertising side together for the window build: the two house-advert services (or
// none, when the player turned adverts off), the policy's numbers from saved progress, the
// banner at the menu start, the return from the background, and the remote configuration read
// at the services' start from a local file or fetched from an https address (none by default:
// nothing is fetched and the saved values stay).
#include <string>

#include "services/HouseAds.h"
#include "services/RemoteConfig.h"

namespace rs {

struct AdsSetupOptions {
    bool enabled = true;
    HouseAdOptions first;
    HouseAdOptions second;
    std::string remoteConfigFile;  // read at the services' start when set
    std::string remoteConfigUrl;   // else fetched from here when set (https only)
};

class AdsSetup {
public:
    // Saved settings: adverts off entirely, and the remote configuration's address.
    static constexpr const char* kAdsOffKey = "AdsOff";
    static constexpr const char* kRemoteConfigUrlKey = "RemoteConfigUrl";

    // Installs the services and the hooks. Adverts off: no service at all, so nothing shows.
    static void Install(const AdsSetupOptions& options);
    static bool AdsOff();
    // The house services when installed (status line, tests).
    static HouseAdService* First();
    static HouseAdService* Second();

    // Each value through its GlobalData setter, then one flush.
    static RemoteConfigSetters GlobalDataSetters();
    static void ApplyRemoteConfig(const RemoteConfigValues& values, const std::string& source);
    // The services' start: the first service loads its adverts, then the remote configuration.
    static void StartServices(const AdsSetupOptions& options);

    // The status line's advert fields: "adShown" (the full-screen advert's kind, or ""),
    // "adTitle", "adBanner", "adInterstitials", "adVideos", "adAppOpen", "adVideoLeft".
    static std::string StatusJson();
};

}  // namespace rs
