// The loading screen's bar and its hand-over to the next scene; the guard of scenes opened
// without the global objects.
#include "menus/flow/AutoReturnStartScene.h"
#include "menus/flow/LoadingSceneManager.h"
#include "menus/MenusFixture.h"
#include "platform/loop/Time.h"
#include "platform/scene/AsyncSceneLoad.h"

namespace rs::test {
namespace {

using LoadingTest = MenusTest;

TEST(LoadingBar, SmoothsTowardsItsTargetAtTheLoadSpeed) {
    struct Case {
        float fill, target, dt, speed, want;
    } cases[] = {
        {0.0f, 1.0f, 0.1f, 2.0f, 0.2f},   // a fifth of the way in a tenth of a second
        {0.5f, 1.0f, 0.25f, 2.0f, 0.75f},  // half of what is left
        {0.2f, 1.0f, 1.0f, 2.0f, 1.0f},   // the step never overshoots
        {0.9f, 0.5f, 0.1f, 2.0f, 0.82f},  // follows a target below
        {0.3f, 1.0f, 0.0f, 2.0f, 0.3f},   // no time, no change
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LoadingSceneManager::Smooth(c.fill, c.target, c.dt, c.speed), c.want, 1e-5f) << c.fill << " " << c.dt;
}

class LoadingFlowTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        World::RegisterScene("Loading", [this] {
            loading = &World::Create("LoadingSceneManager").Add<LoadingSceneManager>();
        });
        World::RegisterScene("Menu", [this] { ++menuBuilds; });
        World::RegisterScene("Game", [this] { ++gameBuilds; });
        AsyncSceneLoad::SetPreparation("Menu", {[this] { ++prepared; }, [this] { ++prepared; }, [this] { ++prepared; }});
    }
    void TearDown() override {
        AsyncSceneLoad::SetPreparation("Menu", {});
        MenusTest::TearDown();
    }
    LoadingSceneManager* loading = nullptr;
    int menuBuilds = 0, gameBuilds = 0, prepared = 0;
};

TEST_F(LoadingFlowTest, OpensTheMenuASecondAfterLoadingWhenTheBarIsFull) {
    World::OpenSceneNow("Loading");
    Frames(1);
    ASSERT_NE(loading, nullptr);
    loading->speedLoad = 30;  // a bar that keeps up at once
    EXPECT_LT(loading->progress, 0.9f) << "the preparation runs over several frames";
    Frames(3);
    EXPECT_EQ(prepared, 3);
    EXPECT_FLOAT_EQ(loading->progress, 1.0f);
    // The wait after loading is a second of real time.
    RunFor(0.9f);
    EXPECT_FALSE(loading->isLoadDone);
    EXPECT_EQ(World::CurrentScene(), "Loading");
    RunFor(0.2f);
    EXPECT_EQ(World::CurrentScene(), "Menu");
    EXPECT_EQ(menuBuilds, 1);
    EXPECT_EQ(LoadingSceneManager::mInstance, nullptr) << "the loading screen went with its scene";
}

TEST_F(LoadingFlowTest, TheSceneWaitsForTheBarToShowNinetyFivePercent) {
    World::OpenSceneNow("Loading");
    // At the usual speed the bar needs about 1.5 s to pass 95 % once loading is over.
    RunFor(1.15f);
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isLoadDone);
    EXPECT_LT(loading->Fill(), 0.95f);
    EXPECT_EQ(World::CurrentScene(), "Loading");
    RunFor(0.6f);
    EXPECT_EQ(World::CurrentScene(), "Menu");
}

TEST_F(LoadingFlowTest, LoadSceneGoesThroughTheLoadingScreenToTheSceneAsked) {
    World::OpenSceneNow("Menu");
    LoadingSceneManager::LoadScene("Game");
    Frames(1);
    EXPECT_EQ(World::CurrentScene(), "Loading");
    RunFor(2.0f);
    EXPECT_EQ(World::CurrentScene(), "Game");
    EXPECT_EQ(gameBuilds, 1);
}

TEST_F(LoadingTest, ASceneOpenedWithoutTheGlobalObjectsOpensLoadingAtOnce) {
    int loadings = 0;
    World::RegisterScene("Loading", [&] { ++loadings; });
    World::RegisterScene("Menu", [] { World::Create("AutoReturnStartScene").Add<AutoReturnStartScene>(); });
    World::OpenSceneNow("Menu");
    Frames(1);
    EXPECT_EQ(World::CurrentScene(), "Loading");
    EXPECT_EQ(loadings, 1);

    // With the global objects (kept across scenes) the scene stays.
    World::Create("GlobalObjs").KeepAcrossScenes();
    World::OpenSceneNow("Menu");
    Frames(2);
    EXPECT_EQ(World::CurrentScene(), "Menu");
    EXPECT_EQ(loadings, 1);
}

}  // namespace
}  // namespace rs::test
