#pragma once
// An advertising service as the game's advertising policy sees it: per kind of advert, whether
// one is held (loaded), whether it can be shown now, showing it, and a report when it ends. A
// banner is shown and hidden; full-screen adverts (interstitial, rewarded video, app-open) end
// once, with finished, skipped (closed before its end, rewarded videos) or failed. No service is
// installed until the game installs one: the null service holds nothing and shows nothing, so
// every advert operation degrades to nothing.
#include <functional>
#include <memory>
#include <string>

namespace rs {

enum class AdKind { Banner, Interstitial, Rewarded, AppOpen };
enum class AdEnd { Finished, Skipped, Failed };

const char* AdKindName(AdKind kind);
const char* AdEndName(AdEnd end);

using AdEndHandler = std::function<void(AdEnd)>;

class IAdService {
public:
    virtual ~IAdService() = default;
    virtual std::string Name() const = 0;
    // Starts loading its adverts.
    virtual void Load() = 0;
    // An advert of this kind is held.
    virtual bool IsLoaded(AdKind kind) const = 0;
    // A held advert of this kind can be shown now (none is on screen).
    virtual bool CanShow(AdKind kind) const = 0;
    // Shows a full-screen advert; `onEnd` runs once when it ends (at once with Failed when it
    // cannot be shown). False when nothing was shown.
    virtual bool Show(AdKind kind, AdEndHandler onEnd) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual bool BannerShown() const = 0;
    // A full-screen advert of this service is on screen.
    virtual bool FullScreenShown() const = 0;
};

// Holds nothing, shows nothing.
class NullAdService final : public IAdService {
public:
    std::string Name() const override { return "none"; }
    void Load() override {}
    bool IsLoaded(AdKind) const override { return false; }
    bool CanShow(AdKind) const override { return false; }
    bool Show(AdKind, AdEndHandler) override { return false; }
    void ShowBanner() override {}
    void HideBanner() override {}
    bool BannerShown() const override { return false; }
    bool FullScreenShown() const override { return false; }
};

class AdServices {
public:
    // The first and the second service; the null service until one is set.
    static IAdService& First();
    static IAdService& Second();
    static void Set(std::shared_ptr<IAdService> first, std::shared_ptr<IAdService> second);
    static bool Installed();
    static void ResetStatics();
};

}  // namespace rs
