// The store-rating prompt: when it shows, and what its buttons do.
#include "menus/MenusFixture.h"
#include "menus/start/RateMgr.h"
#include "platform/Log.h"

namespace rs::test {
namespace {

// Plays menu loads against a RateMgr and checks both halves of the prompt: the static count that
// decides when it is due, and the buttons that answer it. LoadMenu rebuilds the world, while the
// count and the saved rated flag outlive it, so repeated calls act like one player coming back to
// the menu. The button tests run one frame and then switch the prompt on by hand instead of
// waiting for the fifth load.
class RateMgrTest : public MenusTest {
protected:
    // One menu scene load with its prompt; returns the manager.
    RateMgr& LoadMenu() {
        World::Reset();
        SceneObject& ui = World::Create("RateUI");
        // The prompt starts active, yet the tests expect it hidden after the first frame: hiding
        // it is the manager's job.
        ui.SetActive(true);
        SceneObject& obj = World::Create("RateMgr");
        auto& rate = obj.Add<RateMgr>();
        rate.m_RateUI = &ui;
        rate.m_UrlsForPlatform = {{"Desktop", "https://store.example.org/reefspin"}};
        return rate;
    }
};

TEST(RateMgrCounter, EveryFifthQualifyingMenuLoadFromLevelSevenUnlessRated) {
    struct Load {
        bool rated;
        int level;
        bool shows;
    };
    // From the second row on: levels 7, 7, 8, 9, 9 count 1 to 5 and the fifth shows. The next
    // unrated load counts 1, five rated ones leave it there, and four more unrated ones make five
    // again.
    const Load loads[] = {
        {false, 6, false}, {false, 6, false}, {false, 6, false}, {false, 6, false}, {false, 6, false},  // below 7: never counted
        {false, 7, false}, {false, 7, false}, {false, 8, false}, {false, 9, false}, {false, 9, true},   // the fifth from 7
        {false, 9, false}, {true, 9, false},  {true, 9, false},  {true, 9, false},  {true, 9, false},   // rated: not counted
        {true, 9, false},  {false, 9, false}, {false, 9, false}, {false, 9, false}, {false, 9, true},   // fifth again
    };
    RateMgr::mMenuSceneEnterCount = 0;
    int n = 0;
    for (const Load& l : loads) {
        EXPECT_EQ(RateMgr::CountMenuLoad(l.rated, l.level), l.shows) << "load " << n;
        ++n;
    }
    // The count is static, so a leftover would shift the load on which a later test sees the
    // prompt.
    RateMgr::mMenuSceneEnterCount = 0;
}

TEST_F(RateMgrTest, ThePromptShowsAFifthLoadLaterAfterThreeTenthsOfASecond) {
    GlobalData::sCurLevel = 7;
    for (int i = 0; i < 4; ++i) {
        RateMgr& r = LoadMenu();
        Frames(30);
        EXPECT_FALSE(r.PromptShown()) << "load " << i;
    }
    RateMgr& r = LoadMenu();
    Frames(1);
    EXPECT_FALSE(r.PromptShown());
    // 15 frames, 16 with the one above, make about 0.27 s, just short of the wait; the 6 frames
    // after that reach about 0.37 s.
    RunFor(0.25f);
    EXPECT_FALSE(r.PromptShown());
    RunFor(0.1f);
    EXPECT_TRUE(r.PromptShown());
}

TEST_F(RateMgrTest, YesOpensTheStoreAddressOnceAndRemembersIt) {
    RateMgr& r = LoadMenu();
    Frames(1);
    r.m_RateUI->SetActive(true);
    r.OnYesBtn();
    ASSERT_EQ(links->opened.size(), 1u);
    EXPECT_EQ(links->opened[0], "https://store.example.org/reefspin");
    EXPECT_FALSE(r.PromptShown());
    EXPECT_TRUE(Settings::GetBool(RateMgr::kIsRatedKey, false));
    // Rated players are not asked again, however often they come back.
    GlobalData::sCurLevel = 20;
    // Ten loads hold two rounds of five, so an ignored flag would bring the prompt up.
    for (int i = 0; i < 10; ++i) {
        RateMgr& again = LoadMenu();
        Frames(30);
        EXPECT_FALSE(again.PromptShown());
    }
}

TEST_F(RateMgrTest, AMissingOrInvalidAddressIsLoggedAndThePromptStays) {
    struct Case {
        std::map<std::string, std::string> urls;
        const char* log;
    } cases[] = {
        {{}, "No url was configed for this platform:Desktop"},
        {{{"Android", "https://play.example.org"}}, "No url was configed for this platform:Desktop"},
        {{{"Desktop", "store page"}}, "Url is not valid:store page"},
    };
    for (const Case& c : cases) {
        RateMgr& r = LoadMenu();
        Frames(1);
        r.m_UrlsForPlatform = c.urls;
        r.m_RateUI->SetActive(true);
        LogCapture log;
        r.OnYesBtn();
        EXPECT_TRUE(log.Contains(c.log)) << c.log;
        EXPECT_TRUE(r.PromptShown());
        EXPECT_FALSE(Settings::GetBool(RateMgr::kIsRatedKey, false));
    }
    EXPECT_TRUE(links->opened.empty());
}

TEST_F(RateMgrTest, NoClosesThePromptWithoutRating) {
    RateMgr& r = LoadMenu();
    Frames(1);
    r.m_RateUI->SetActive(true);
    r.OnNoBtn();
    EXPECT_FALSE(r.PromptShown());
    // False is also the default here, so an absent key and a saved false both pass.
    EXPECT_FALSE(Settings::GetBool(RateMgr::kIsRatedKey, false));
    EXPECT_TRUE(links->opened.empty());
}

}  // namespace
}  // namespace rs::test
