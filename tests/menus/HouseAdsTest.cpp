// The house-advert services: what each fill holds, the panels' close button, the video's
// countdown in real time, and a banner that lets taps through.
#include "menus/MenusFixture.h"
#include "platform/loop/Time.h"
#include "platform/ui/UiSystem.h"
#include "services/HouseAds.h"

namespace rs::test {
namespace {

// Shows adverts of the house service at each fill and checks how they end. Service makes one with
// its options; a test must call Load before it holds anything, then Show takes a handler that
// receives the end, which comes from a tap on the close button, the countdown or a failure.
class HouseAdsTest : public MenusTest {
protected:
    HouseAdService Service(AdFill fill, float seconds = 2.0f) {
        HouseAdOptions o;
        o.fill = fill;
        o.videoSeconds = seconds;
        return HouseAdService("house", "Test", Color::White(), o);
    }
};

TEST_F(HouseAdsTest, EachFillHoldsWhatItSays) {
    struct Case {
        AdFill fill;
        bool loaded;
        AdEnd end;  // of an interstitial closed at once
    } cases[] = {{AdFill::Ready, true, AdEnd::Finished}, {AdFill::Empty, false, AdEnd::Failed}, {AdFill::Failing, true, AdEnd::Failed}};
    for (const Case& c : cases) {
        HouseAdService s = Service(c.fill);
        EXPECT_FALSE(s.IsLoaded(AdKind::Interstitial)) << "nothing before it loads";
        s.Load();
        EXPECT_EQ(s.IsLoaded(AdKind::Interstitial), c.loaded) << AdFillName(c.fill);
        std::optional<AdEnd> end;
        const bool shown = s.Show(AdKind::Interstitial, [&](AdEnd e) { end = e; });
        EXPECT_EQ(shown, c.loaded) << AdFillName(c.fill);
        // The end given for Empty is never compared, because a refused show leaves the case here.
        if (!shown) continue;
        EXPECT_FALSE(s.CanShow(AdKind::Interstitial)) << "one at a time";
        if (c.fill == AdFill::Ready) {
            ASSERT_NE(Named(HouseAdService::kCloseButton), nullptr);
            EXPECT_TRUE(Tap(HouseAdService::kCloseButton));
        } else {
            // A failing advert reports its end by itself within two frames, with no tap.
            Frames(2);
        }
        // An optional without a value is unequal to every end, so a missing report fails here too.
        EXPECT_EQ(end, c.end) << AdFillName(c.fill);
        Frames(1);
        EXPECT_EQ(Named(HouseAdService::kPanelName), nullptr);
        EXPECT_TRUE(s.CanShow(AdKind::Interstitial));
    }
}

TEST_F(HouseAdsTest, TheVideoPaysOnlyWhenItsCountdownRunsOut) {
    HouseAdService s = Service(AdFill::Ready, 2.0f);
    s.Load();
    std::optional<AdEnd> end;
    ASSERT_TRUE(s.Show(AdKind::Rewarded, [&](AdEnd e) { end = e; }));
    Time::SetTimeScale(0);  // a paused game does not hold the video up
    RunFor(1.0f);
    EXPECT_FALSE(end);
    EXPECT_NEAR(s.VideoSecondsLeft(), 1.0f, 0.05f);
    // Makes 2.1 seconds in all, past the 2.0 of the video.
    RunFor(1.1f);
    EXPECT_EQ(end, AdEnd::Finished);
    Time::SetTimeScale(1);

    // Cleared so that the Finished of the first video cannot pass for the end of the second.
    end.reset();
    ASSERT_TRUE(s.Show(AdKind::Rewarded, [&](AdEnd e) { end = e; }));
    RunFor(1.0f);
    EXPECT_TRUE(Tap(HouseAdService::kCloseButton));
    EXPECT_EQ(end, AdEnd::Skipped);
}

TEST_F(HouseAdsTest, TheBannerLetsTapsThroughAndKeepsAcrossScenes) {
    HouseAdService s = Service(AdFill::Ready);
    s.Load();
    s.ShowBanner();
    EXPECT_TRUE(s.BannerShown());
    Frames(1);
    EXPECT_EQ(UiSystem::Raycast({360, 30}), nullptr);
    World::RegisterScene("Menu", [] {});
    World::OpenSceneNow("Menu");
    EXPECT_TRUE(s.BannerShown());
    s.HideBanner();
    EXPECT_FALSE(s.BannerShown());
    HouseAdService empty = Service(AdFill::Empty);
    empty.Load();
    // With nothing held, ShowBanner puts up no banner and the service reports none.
    empty.ShowBanner();
    EXPECT_FALSE(empty.BannerShown());
}

}  // namespace
}  // namespace rs::test
