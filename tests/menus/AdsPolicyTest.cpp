// The advertising policy: when interstitials show and through which service, the moments of each
// policy type, the rewarded video's three ends, and the app-open advert on a return.
#include <algorithm>

#include "menus/Context.h"
#include "menus/MenusFixture.h"
#include "menus/flow/AdsSetup.h"
#include "menus/levelmap/LevelPageBars.h"
#include "menus/AdsFakes.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/loop/Time.h"
#include "platform/ui/MessagePopup.h"
#include "play/GS_Result.h"
#include "play/ui/LevelInterface.h"
#include "progress/GlobalData.h"
#include "services/AdsManager.h"

namespace rs::test {
namespace {

// Drives the advertising calls with two scripted services and reads the outcome mostly from a
// journal that the services and the analytics fake share. A test sets the limits in GlobalData or
// the held and ready flags, runs the clock, triggers a moment and closes the advert by hand with
// End. Until End the fake stays on screen and its handler waits. Tests with several cases call
// SetUp again to start a case afresh.
class AdsPolicyTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        World::RegisterScene("Menu", [] {});
        World::RegisterScene("Loading", [] {});
        // New on each SetUp, so a loop that calls SetUp per case counts from zero shows, with held
        // and ready back at true.
        journal = std::make_shared<Journal>();
        first = std::make_shared<FakeAdService>("first", journal);
        second = std::make_shared<FakeAdService>("second", journal);
        AdServices::Set(first, second);
        AnalyticsService::Set(std::make_shared<JournalAnalytics>(journal));
        AdsSetupOptions o;
        AdsSetup::Install(o);
        // Install put the house services in; the fakes take their place.
        AdServices::Set(first, second);
        GlobalData::sCurPassedLevel = 3;
        GlobalData::sLevelShowAds = 3;
        GlobalData::sTimeDelayAds = 60;
        GlobalData::sTypeShowAds = 1;
    }
    // Real time past the start-up delay.
    static void PastTheDelay() { RunFor(61.0f); }
    // Counts the full-screen adverts of both services since the journal was last cleared. The dot
    // and the space in the search text matter: "first.show rewarded" counts, while
    // "first.hidebanner" and "event show_ad_1" do not.
    int Shows() const {
        return static_cast<int>(std::count_if(journal->begin(), journal->end(),
                                              [](const std::string& s) { return s.find(".show ") != std::string::npos; }));
    }
    std::shared_ptr<Journal> journal;
    std::shared_ptr<FakeAdService> first, second;
};

TEST_F(AdsPolicyTest, LoadAdLogsAPlainLineAndLoadsTheFirstService) {
    LogCapture log;
    AdsManager::LoadAd();
    EXPECT_TRUE(log.Contains("Load Ads", LogLevel::Info));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(*journal, Journal{"first.load"});
}

TEST_F(AdsPolicyTest, LoadAdWithNoServiceInstalledIsNoError) {
    AdServices::Set(nullptr, nullptr);
    LogCapture log;
    AdsManager::LoadAd();
    EXPECT_TRUE(log.Contains("Load Ads", LogLevel::Info));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Both limits must be met: 10 passed of 3 wanted shows nothing at 30 of 60 seconds, and 5 of 6
// shows nothing even without a delay.
TEST_F(AdsPolicyTest, InterstitialNeedsTheLevelsPassedAndTheTimeSinceStart) {
    struct Case {
        int passed, levelShowAds;
        float delay, runSeconds;
        bool shows;
    } cases[] = {
        {2, 3, 60, 61, false},  // two passed, three wanted
        {3, 3, 60, 61, true},
        {3, 3, 60, 59, false},  // still within the first minute
        {10, 3, 60, 30, false},
        {0, 0, 0, 0.1f, true},  // no limits
        {5, 6, 0, 0.1f, false},
    };
    for (const Case& c : cases) {
        // The third row runs 59 seconds right after one that ran 61, so it holds only because
        // SetUp starts the time anew.
        SetUp();
        GlobalData::sCurPassedLevel = c.passed;
        GlobalData::sLevelShowAds = c.levelShowAds;
        GlobalData::sTimeDelayAds = c.delay;
        RunFor(c.runSeconds);
        // True in every row, even in those that show nothing: this answers whether an advert is
        // ready, and ShowInterstitial applies the level and time limits.
        ASSERT_TRUE(AdsManager::CheckInterstitial());
        AdsManager::ShowInterstitial();
        EXPECT_EQ(Shows(), c.shows ? 1 : 0) << c.passed << " passed of " << c.levelShowAds << ", " << c.runSeconds << " s";
    }
}

TEST_F(AdsPolicyTest, FirstServiceFirstThenTheSecondWithTheEventsInOrderAndTheCallbackAtTheEnd) {
    PastTheDelay();
    int called = 0;
    journal->clear();
    AdsManager::ShowInterstitial([&] { ++called; });
    // The banner goes before the advert appears, and the events are logged only once the service
    // has accepted the show.
    EXPECT_EQ(*journal, (Journal{"first.hidebanner", "first.show interstitial", "event show_ad_1", "event show_ad_2",
                                 "event show_interstitial"}));
    EXPECT_EQ(AdsManager::sLastInterstitialService, "first");
    EXPECT_TRUE(AdsManager::PauseByAds);
    EXPECT_EQ(called, 0);
    journal->clear();
    first->End(AdEnd::Finished);
    EXPECT_EQ(*journal, Journal{"first.banner"});
    EXPECT_EQ(called, 1);

    // The first holds one it cannot show: the banner goes and the second shows its own.
    first->ready = false;
    journal->clear();
    // Held but not ready makes CanShow false while IsLoaded stays true, so the choice of service
    // has to follow CanShow.
    AdsManager::ShowInterstitial([&] { ++called; });
    EXPECT_EQ(*journal, (Journal{"first.hidebanner", "second.show interstitial", "event show_ad_1", "event show_ad_2",
                                 "event show_interstitial"}));
    EXPECT_EQ(AdsManager::sLastInterstitialService, "second");
    second->End(AdEnd::Finished);
    EXPECT_EQ(called, 2);

    // Neither ready: nothing at all.
    second->ready = false;
    EXPECT_FALSE(AdsManager::CheckInterstitial());
    journal->clear();
    // The empty journal means that the banner is not hidden either, and the count staying at 2
    // means that the callback does not run when no advert shows.
    AdsManager::ShowInterstitial([&] { ++called; });
    EXPECT_TRUE(journal->empty());
    EXPECT_EQ(called, 2);
}

// Type 0 asks at neither moment, type 1 at both, type 2 only at the return button. Each pair needs
// its own SetUp, since an advert left on screen would block the next.
TEST_F(AdsPolicyTest, EachPolicyTypeAsksAtItsOwnMoments) {
    // The moments the level and the result screen have, and the types that ask at each.
    struct Moment {
        const char* name;
        std::function<void()> run;
        bool type0, type1, type2;
    };
    const Moment moments[] = {
        {"level return button", [] { LevelButtons::OnReturnBtn(); }, false, true, true},
        {"completed-level button", [] { GS_Result r; r.OnCompletedLevel(); }, false, true, false},
    };
    for (int type = 0; type <= 2; ++type) {
        for (const Moment& m : moments) {
            SetUp();
            PastTheDelay();
            GlobalData::sTypeShowAds = type;
            m.run();
            const bool expected = type == 0 ? m.type0 : type == 1 ? m.type1 : m.type2;
            EXPECT_EQ(Shows(), expected ? 1 : 0) << m.name << " with type " << type;
        }
    }
}

TEST_F(AdsPolicyTest, OneFullScreenAdvertAtATime) {
    PastTheDelay();
    AdsManager::ShowInterstitial();
    ASSERT_TRUE(first->FullScreenShown());
    // The second service is ready, but an advert is already on screen.
    AdsManager::ShowInterstitial();
    // The second fake knows nothing of the first and would accept a show, so the refusal has to
    // come from the code above the services.
    Context::ShowVideoAds("test", {}, {});
    EXPECT_EQ(Shows(), 1);
    EXPECT_FALSE(second->FullScreenShown());
}

TEST_F(AdsPolicyTest, NoMomentAsksWhenNoInterstitialIsReady) {
    PastTheDelay();
    first->held = second->held = false;
    LevelButtons::OnReturnBtn();
    EXPECT_EQ(Shows(), 0);
    // The return button's request is counted even though neither service holds an advert; only the
    // show is left out.
    EXPECT_EQ(GS_Result::sInterstitialRequests, 1);
}

TEST_F(AdsPolicyTest, RewardedVideoEndsRunTheirActionsAfterTheirPopups) {
    struct Case {
        AdEnd end;
        bool success;
        const char* title;
        const char* text;
    } cases[] = {
        {AdEnd::Finished, true, nullptr, nullptr},
        {AdEnd::Skipped, false, "Notice", "you have to watch until ending video"},
        {AdEnd::Failed, false, "Error", "Watching ad failed. Try again!"},
    };
    for (const Case& c : cases) {
        SetUp();
        int ok = 0, failed = 0;
        std::string popupWhenFailed;
        journal->clear();
        // The failure action reads the popup at the moment it runs, which proves the order: the
        // popup is already up when the action starts. For Skipped the text becomes "Notice/you
        // have to watch until ending video".
        Context::ShowVideoAds("test", [&] { ++ok; }, [&] {
            ++failed;
            if (const MessagePopup* p = MessagePopup::Current()) popupWhenFailed = p->Title() + "/" + p->Message();
        });
        EXPECT_EQ(*journal, (Journal{"first.hidebanner", "first.show rewarded", "event show_ad_1", "event show_ad_2",
                                     "event show_rewarded"}));
        first->End(c.end);
        EXPECT_EQ(ok, c.success ? 1 : 0) << AdEndName(c.end);
        EXPECT_EQ(failed, c.success ? 0 : 1) << AdEndName(c.end);
        if (c.title) {
            EXPECT_EQ(popupWhenFailed, std::string(c.title) + "/" + c.text);
        } else {
            EXPECT_EQ(MessagePopup::Current(), nullptr);
        }
        // A second end report pays nothing more.
        first->End(AdEnd::Finished);
        EXPECT_EQ(ok, c.success ? 1 : 0);
    }
}

TEST_F(AdsPolicyTest, NoVideoReadySaysSoAndRunsNeitherAction) {
    first->held = false;
    second->held = false;
    int ran = 0;
    Context::ShowVideoAds("test", [&] { ++ran; }, [&] { ++ran; });
    ASSERT_NE(MessagePopup::Current(), nullptr);
    EXPECT_EQ(MessagePopup::Current()->Title(), "Notice");
    EXPECT_EQ(MessagePopup::Current()->Message(), "Video not available now. Wait a second and Try again!");
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(Shows(), 0);
}

TEST_F(AdsPolicyTest, VideoFromTheSecondServiceWhenTheFirstHoldsNone) {
    first->held = false;
    int ok = 0;
    Context::ShowVideoAds("test", [&] { ++ok; }, {});
    EXPECT_EQ(AdsManager::sLastRewardedService, "second");
    second->End(AdEnd::Finished);
    EXPECT_EQ(ok, 1);
}

TEST_F(AdsPolicyTest, AppOpenOnReturnExceptFromTheRatingPageOrAnAdvert) {
    Frames(2);
    World::OpenSceneNow("Menu");
    // A plain return shows the app-open advert.
    Application::WentToBackground();
    Application::CameBack();
    EXPECT_EQ(Shows(), 1);
    first->End(AdEnd::Finished);
    // One frame must pass after the end, since a return in the same frame still counts as coming
    // back from the advert.
    Frames(1);

    // Back from the rating page (the share button set the flag): nothing, and the flag is spent.
    LevelPageBars::onShare = [] {};
    LevelPageBars::Share();
    EXPECT_TRUE(AdsManager::IsRate);
    Application::WentToBackground();
    Application::CameBack();
    EXPECT_EQ(Shows(), 1);
    // The return itself clears the flag, so one visit to the rating page holds back one app-open
    // advert and the next return shows again.
    EXPECT_FALSE(AdsManager::IsRate);
    Application::WentToBackground();
    Application::CameBack();
    EXPECT_EQ(Shows(), 2);
    first->End(AdEnd::Finished);
    Frames(1);
}

TEST_F(AdsPolicyTest, PauseByAdsNeverLetsTheReturnFromAnAdvertShowTheAppOpenAdvert) {
    World::OpenSceneNow("Menu");
    PastTheDelay();
    // Both services, every kind of full-screen advert: a return while it shows or in the frame it
    // ended shows nothing; one frame later a return does.
    struct Case {
        bool second;
        bool video;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        first->ready = !c.second;
        if (c.video) Context::ShowVideoAds("test", {}, {});
        else AdsManager::ShowInterstitial();
        FakeAdService& by = c.second ? *second : *first;
        ASSERT_TRUE(by.FullScreenShown());
        // The journal runs on through the cases, so later counts are compared with this one: 1 in
        // the first case, then 3, 5 and 7, as each case adds its own advert and one app-open
        // advert.
        const int shows = Shows();
        Application::WentToBackground();
        Application::CameBack();
        by.End(AdEnd::Finished);
        Application::WentToBackground();
        Application::CameBack();
        EXPECT_EQ(Shows(), shows) << "second " << c.second << " video " << c.video;
        // The flag outlives End until the next frame; clearing it at once would let the second
        // return above show an advert.
        EXPECT_TRUE(AdsManager::PauseByAds);
        Frames(1);
        EXPECT_FALSE(AdsManager::PauseByAds);
        // The app-open advert has to come from the first service in every case, so that first->End
        // below can close it.
        first->ready = true;
        Application::WentToBackground();
        Application::CameBack();
        EXPECT_EQ(Shows(), shows + 1);
        first->End(AdEnd::Finished);
        Frames(1);
    }
}

TEST_F(AdsPolicyTest, NoAppOpenWhileLoadingOrWithoutOne) {
    World::OpenSceneNow("Loading");
    Application::WentToBackground();
    Application::CameBack();
    // Both fakes are ready here, so it is the Loading scene that keeps the advert back.
    EXPECT_EQ(Shows(), 0);
    World::OpenSceneNow("Menu");
    // The second service still holds an advert, yet nothing shows: the app-open advert is taken
    // from the first service only.
    first->held = false;
    LogCapture log;
    Application::WentToBackground();
    Application::CameBack();
    EXPECT_EQ(Shows(), 0);
    EXPECT_TRUE(log.Contains("AppOpenAd not loaded."));
}

}  // namespace
}  // namespace rs::test
