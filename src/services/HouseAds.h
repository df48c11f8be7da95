#pragma once
// The desktop build's two advertising services: house adverts drawn by the game itself about the
// game (tips, the map editor, its features). Nothing is downloaded, nothing is tracked.
//   - Full-screen panels (interstitial, app-open) with a close button "AdCloseBtn"; closing one
//     ends it as finished.
//   - A banner "AdBanner" along the bottom edge that lets every tap through.
//   - A rewarded "video": a panel with a countdown; when it runs out the video ends finished, and
//     "AdCloseBtn" before that ends it as skipped.
// Each service's fill says whether it holds adverts: ready (it does once loaded), empty (never),
// failing (it holds them but every show fails), so the policy above can be exercised.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/ObjRef.h"
#include "platform/services/AdService.h"

namespace rs {

enum class AdFill { Ready, Empty, Failing };
std::optional<AdFill> ParseAdFill(std::string_view text);
const char* AdFillName(AdFill fill);

struct HouseAdOptions {
    AdFill fill = AdFill::Ready;
    float videoSeconds = 5.0f;  // real seconds a rewarded video lasts
};

struct HouseAd {
    const char* title;
    const char* text;
    const char* line;  // the banner's one line
    const char* picture;
};

class HouseAdService final : public IAdService {
public:
    static constexpr int kFullScreenOrder = 3000;  // above the screen transitions: the next screen loads behind it
    static constexpr int kBannerOrder = 850;
    static constexpr float kBannerHeight = 60.0f;
    static constexpr const char* kCloseButton = "AdCloseBtn";
    static constexpr const char* kBannerName = "AdBanner";
    static constexpr const char* kPanelName = "AdPanel";

    // The adverts the services take turns to show.
    static const std::vector<HouseAd>& Adverts();

    HouseAdService(std::string name, std::string label, Color accent, HouseAdOptions options = {});

    std::string Name() const override { return mName; }
    void Load() override;
    bool IsLoaded(AdKind kind) const override;
    bool CanShow(AdKind kind) const override;
    bool Show(AdKind kind, AdEndHandler onEnd) override;
    void ShowBanner() override;
    void HideBanner() override;
    bool BannerShown() const override;
    bool FullScreenShown() const override;

    const HouseAdOptions& Options() const { return mOptions; }
    void SetFill(AdFill fill);
    // The full-screen advert on screen, if any, and what it says.
    std::optional<AdKind> ShownKind() const;
    std::string ShownTitle() const;
    // What the close button does; and the video's clock, advanced by its panel each frame.
    void PressClose();
    void AdvanceVideo(float seconds);
    float VideoSecondsLeft() const { return mVideoLeft; }

private:
    void End(AdEnd end);
    void BuildPanel(AdKind kind);
    const HouseAd& NextAdvert();
    std::string mName, mLabel;
    Color mAccent;
    HouseAdOptions mOptions;
    bool mLoaded = false;
    int mNext = 0;
    ObjRef mPanel, mBanner;
    std::optional<AdKind> mShown;
    AdEndHandler mOnEnd;
    float mVideoLeft = 0;
    std::string mShownTitle;
};

}  // namespace rs
