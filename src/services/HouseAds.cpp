/*
 * Runs an advert service that draws its own full-screen panels and bottom banner from a fixed list
 * of adverts. A show goes from Show to BuildPanel and finishes in End, which is reached from the
 * close button, from the video clock or, with a Failing fill, from a routine on the next frame.
 * mShown marks a show in progress and blocks a second one until End clears it. Load has to run
 * before anything can be shown. Panels and the banner take their adverts from one shared rotation.
 */
#include "services/HouseAds.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/Log.h"
#include "platform/loop/Time.h"
#include "platform/routine/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRect.h"

namespace rs {
namespace {

constexpr Color kGold = Color::Rgb255(255, 214, 90);

// Places a rectangle by its middle: the second argument is fixed at the centre, so position says
// where the centre lies relative to the anchor.
RectLayout At(Vec2 anchor, Vec2 position, Vec2 size) { return RectLayout::At(anchor, {0.5f, 0.5f}, position, size); }

// Drives a shown video's countdown from real time: a paused game does not stop it.
class HouseAdPanel : public Component {
public:
    // Not owned; the service has to outlive the panel, which calls it on each update.
    HouseAdService* service = nullptr;
    Text* countdown = nullptr;
    Image* bar = nullptr;
    // Full length of the video in seconds, the measure for the bar.
    float total = 1;
    void Update(float) override {
        if (!service || !countdown) return;
        service->AdvanceVideo(Time::UnscaledDeltaTime());
        Refresh();
    }
    void Refresh() {
        if (!service || !countdown) return;
        const float left = service->VideoSecondsLeft();
        // Rounded up, so 4.2 seconds left reads as 5 and 0 appears only when the time is used up.
        countdown->text = fmt::format("Reward in {} s", static_cast<int>(std::ceil(std::max(0.0f, left))));
        // The bar grows as time passes: 2 s left of 5 gives 1 - 0.4 = 0.6. A video of zero length
        // gets a full bar instead of a division by zero.
        if (bar) bar->fillAmount = total > 0 ? std::clamp(1.0f - left / total, 0.0f, 1.0f) : 1.0f;
    }
};

// The canvas is kept when the scene changes, so an advert stays up while another screen loads
// behind it.
SceneObject& Canvas(const std::string& name, int order) {
    SceneObject& root = UiFactory::CreateCanvas(name, order);
    root.KeepAcrossScenes();
    return root;
}

void Picture(SceneObject& parent, const std::string& sprite, const RectLayout& r) {
    SceneObject& o = UiFactory::CreateObject("Picture", parent, r);
    Image& img = o.Add<Image>();
    img.preserveAspect = true;
    img.raycastTarget = false;
    // When the sprite cannot be set, a plain tinted image stands in its place.
    if (!img.SetSprite(sprite)) img.color = Color::Rgb255(90, 170, 230);
}

}  // namespace

// Matches the lower-case words exactly, so "Ready" gives nullopt; whatever AdFillName returns for
// a valid fill parses back to that fill.
std::optional<AdFill> ParseAdFill(std::string_view text) {
    if (text == "ready") return AdFill::Ready;
    if (text == "empty") return AdFill::Empty;
    if (text == "failing") return AdFill::Failing;
    return std::nullopt;
}

const char* AdFillName(AdFill fill) {
    switch (fill) {
    case AdFill::Ready: return "ready";
    case AdFill::Empty: return "empty";
    case AdFill::Failing: return "failing";
    }
    return "?";
}

const std::vector<HouseAd>& HouseAdService::Adverts() {
    // Built on the first call and shared by all services. NextAdvert takes a remainder by its
    // size, so the list must not become empty.
    static const std::vector<HouseAd> ads = {
        {"Bank your shots", "Balls bounce off all four walls. Aim at a wall to reach a ball hiding behind the cluster.",
         "Aim at a wall to get behind the cluster", "Balls/Blue"},
        {"Build your own reef", "Run  reefspin editor  to lay out levels ring by ring, play-test them at once and let the bot check they can be won.",
         "Make levels with  reefspin editor", "UI/Logo"},
        {"Three stars pay more", "Clear a level with few balls left for three stars and the most gems.",
         "Fewer balls left, more gems", "UI/StarFilled"},
        {"See the whole bounce", "The laser item draws the path of your shot off every wall before you let go.",
         "The laser shows every bounce", "UI/ItemLaser"},
        {"Spin out of trouble", "The spin item whirls the cluster and strips its outer balls, and it can save a lost level.",
         "A spin can save a lost level", "UI/ItemSpin"},
        {"Colours with symbols", "Press C in a level to mark every colour with its own symbol.",
         "Press C for colour symbols", "Balls/Bomb"},
    };
    return ads;
}

HouseAdService::HouseAdService(std::string name, std::string label, Color accent, HouseAdOptions options)
    : mName(std::move(name)), mLabel(std::move(label)), mAccent(accent), mOptions(options) {}

// A Failing service counts as loaded, which lets Show accept the request and report the failure
// afterwards.
void HouseAdService::Load() {
    mLoaded = mOptions.fill != AdFill::Empty;
    Log::Info(fmt::format("HouseAds:{}: {}", mName, mLoaded ? "adverts loaded" : "no adverts to load"));
}

// Going from Empty back to Ready loads nothing by itself: mLoaded stays false until Load is called
// again.
void HouseAdService::SetFill(AdFill fill) {
    mOptions.fill = fill;
    if (fill == AdFill::Empty) {
        mLoaded = false;
        HideBanner();
    }
}

// The kind is not looked at; one load serves the banner and the full-screen adverts alike.
bool HouseAdService::IsLoaded(AdKind) const { return mLoaded && mOptions.fill != AdFill::Empty; }

bool HouseAdService::CanShow(AdKind kind) const { return IsLoaded(kind) && !FullScreenShown(); }

bool HouseAdService::FullScreenShown() const { return mShown.has_value(); }

std::optional<AdKind> HouseAdService::ShownKind() const { return mShown; }
// End leaves mShownTitle as it was, so the title is handed out only while something is shown.
std::string HouseAdService::ShownTitle() const { return mShown ? mShownTitle : std::string(); }

// Steps through the list and wraps: with six adverts, index 5 is followed by (5 + 1) % 6 = 0.
const HouseAd& HouseAdService::NextAdvert() {
    const auto& ads = Adverts();
    const HouseAd& ad = ads[static_cast<std::size_t>(mNext) % ads.size()];
    mNext = (mNext + 1) % static_cast<int>(ads.size());
    return ad;
}

// True means the show was taken on and End will pass its outcome to onEnd; false means onEnd is
// dropped without being called. Banners are refused because they go through ShowBanner and have no
// end to report.
bool HouseAdService::Show(AdKind kind, AdEndHandler onEnd) {
    if (kind == AdKind::Banner || !CanShow(kind)) return false;
    mShown = kind;
    mOnEnd = std::move(onEnd);
    if (mOptions.fill == AdFill::Failing) {
        // A service that holds adverts but cannot play them reports the failure a frame later,
        // as an outside service would.
        mShownTitle.clear();
        // The service is passed as a parameter, not captured: a coroutine keeps its parameters in
        // its own frame, while captures would vanish with this lambda when Show returns. mShown
        // stays set meanwhile, so no other show can start in that frame.
        auto fail = [](HouseAdService* self) -> Routine {
            co_await NextFrame();
            self->End(AdEnd::Failed);
        };
        StartRoutine(fail(this));
        return true;
    }
    BuildPanel(kind);
    return true;
}

void HouseAdService::BuildPanel(AdKind kind) {
    const bool video = kind == AdKind::Rewarded;
    const HouseAd& ad = NextAdvert();
    // A rewarded show reports this fixed title, yet it still uses up the next advert for its
    // picture and text.
    mShownTitle = video ? "Rewarded video" : ad.title;
    SceneObject& root = Canvas(kPanelName, kFullScreenOrder);
    mPanel = root.Ref();
    UiFactory::CreatePanel("AdDim", root, RectLayout::Stretch(), Color::Rgb255(4, 12, 30, 235));
    SceneObject& box = UiFactory::CreatePanel("AdBox", root, At({0.5f, 0.5f}, {0, 20}, {640, 1000}), Color::Rgb255(18, 58, 110));
    auto& panel = *box.Get<Panel>();
    panel.gradient = true;
    panel.bottomColor = Color::Rgb255(8, 28, 60);
    UiFactory::CreatePanel("AdStripe", box, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, 0}, {640, 12}), mAccent);
    const std::string header = kind == AdKind::AppOpen ? "Welcome back · " + mLabel : "Advert · " + mLabel;
    UiFactory::CreateText("AdHeader", box, RectLayout::At({0, 1}, {0, 1}, {24, -24}, {480, 44}), header, 26,
                          Color::Rgb255(170, 200, 230), TextAlign::MiddleLeft);
    if (video) {
        UiFactory::CreateText("AdTitle", box, At({0.5f, 1}, {0, -150}, {580, 90}), "Watch to the end", 56, kGold);
        Picture(box, ad.picture, At({0.5f, 0.5f}, {0, 190}, {220, 220}));
        UiFactory::CreateText("AdText", box, At({0.5f, 0.5f}, {0, -5}, {560, 150}), ad.text, 32);
        SceneObject& track = UiFactory::CreatePanel("AdProgressBg", box, At({0.5f, 0}, {0, 260}, {520, 36}),
                                                    Color::Rgb255(10, 30, 60));
        SceneObject& fill = UiFactory::CreatePanel("AdProgress", track, RectLayout::Stretch(), mAccent);
        Image* bar = fill.Get<Image>();
        bar->type = ImageType::Filled;
        bar->fillAmount = 0;
        Text* countdown = UiFactory::CreateText("AdCountdown", box, At({0.5f, 0}, {0, 330}, {520, 70}), "", 44).Get<Text>();
        auto& driver = root.Add<HouseAdPanel>();
        driver.service = this;
        driver.countdown = countdown;
        driver.bar = bar;
        // A negative length counts as zero, which makes the video finish at its first update.
        driver.total = std::max(0.0f, mOptions.videoSeconds);
        // Must come before Refresh, which reads the time left from the service; otherwise the
        // first countdown text would come from the previous video.
        mVideoLeft = driver.total;
        driver.Refresh();
        UiFactory::CreateText("AdHint", box, At({0.5f, 0}, {0, 180}, {560, 60}), "Closing it now pays nothing", 26,
                              Color::Rgb255(170, 200, 230));
    } else {
        UiFactory::CreateText("AdTitle", box, At({0.5f, 1}, {0, -150}, {580, 100}), ad.title, 60, kGold);
        Picture(box, ad.picture, At({0.5f, 0.5f}, {0, 120}, {320, 320}));
        UiFactory::CreateText("AdText", box, At({0.5f, 0.5f}, {0, -160}, {560, 200}), ad.text, 34);
        UiFactory::CreateText("AdFoot", box, At({0.5f, 0}, {0, 190}, {560, 50}), "A house advert for Reefspin", 24,
                              Color::Rgb255(150, 180, 210));
    }
    UiFactory::CreateButton(kCloseButton, box, At({0.5f, 0}, {0, 90}, {280, 90}), video ? "Close" : "Close  X",
                            [this] { PressClose(); }, video ? Color::Rgb255(150, 70, 70) : Color::Rgb255(60, 160, 90));
}

void HouseAdService::PressClose() {
    if (!mShown) return;
    // Only a rewarded video with time left counts as skipped: closing with 1.5 s to go gives
    // Skipped, closing an interstitial gives Finished.
    End(*mShown == AdKind::Rewarded && mVideoLeft > 0 ? AdEnd::Skipped : AdEnd::Finished);
}

void HouseAdService::AdvanceVideo(float seconds) {
    // An empty mShown compares unequal to Rewarded, so this also returns when nothing is shown.
    // The Failing test keeps a show that is waiting to fail from finishing here.
    if (mShown != AdKind::Rewarded || mOptions.fill == AdFill::Failing) return;
    mVideoLeft -= seconds;
    if (mVideoLeft <= 0) {
        mVideoLeft = 0;
        End(AdEnd::Finished);
    }
}

// The single way out of a show. The first test makes a second call harmless, so the handler hears
// one outcome for each show.
void HouseAdService::End(AdEnd end) {
    if (!mShown) return;
    Log::Info(fmt::format("HouseAds:{}: {} {}", mName, AdKindName(*mShown), AdEndName(end)));
    // Cleared before the handler runs, so the handler may start another show at once.
    mShown.reset();
    // The panel may already be gone, in which case the lookup gives null and only the bookkeeping
    // is left.
    if (SceneObject* panel = World::Get(mPanel)) {
        panel->SetActive(false);
        panel->Destroy();
    }
    mPanel = {};
    // Moved out first, because a handler that calls Show stores a new handler in mOnEnd, which
    // must be neither overwritten nor cleared afterwards.
    auto done = std::move(mOnEnd);
    mOnEnd = nullptr;
    if (done) done(end);
}

// Builds the banner on first use and reuses it later. Each change from hidden to shown takes the
// next advert; a call while it is already up changes nothing.
void HouseAdService::ShowBanner() {
    if (!IsLoaded(AdKind::Banner) || mOptions.fill == AdFill::Failing) return;
    SceneObject* banner = World::Get(mBanner);
    if (!banner) {
        SceneObject& root = Canvas(kBannerName, kBannerOrder);
        mBanner = root.Ref();
        SceneObject& strip = UiFactory::CreatePanel("AdBannerStrip", root, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 0}, {720, kBannerHeight}),
                                                    Color::Rgb255(10, 34, 70, 230));
        strip.Get<Image>()->raycastTarget = false;
        SceneObject& edge = UiFactory::CreatePanel("AdBannerEdge", strip, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, 0}, {720, 4}), mAccent);
        edge.Get<Image>()->raycastTarget = false;
        UiFactory::CreateText("AdBannerTag", strip, RectLayout::At({0, 0.5f}, {0, 0.5f}, {10, 0}, {50, 40}), "AD", 22, mAccent);
        Text& line = *UiFactory::CreateText("AdBannerText", strip, RectLayout::Stretch(64, 4, 12, 4), "", 23, Color::White(),
                                            TextAlign::MiddleLeft).Get<Text>();
        line.wrap = false;
        // Starts hidden so that the check below treats a new banner like a hidden one and fills in
        // its text.
        root.SetActive(false);
        banner = &root;
    }
    if (!banner->ActiveSelf()) {
        const HouseAd& ad = NextAdvert();
        // The path repeats the names given when the banner was built; if one is renamed alone, the
        // lookup fails and the text stays as it was.
        if (SceneObject* t = banner->FindChild("AdBannerStrip/AdBannerText"))
            if (auto* text = t->Get<Text>()) text->text = fmt::format("<color=yellow>{}</color>   {}", ad.title, ad.line);
        banner->SetActive(true);
    }
}

void HouseAdService::HideBanner() {
    // Only hides the banner, keeping its objects for the next ShowBanner.
    if (SceneObject* banner = World::Get(mBanner)) banner->SetActive(false);
}

bool HouseAdService::BannerShown() const {
    const SceneObject* banner = World::Get(mBanner);
    return banner && banner->ActiveSelf();
}

}  // namespace rs
