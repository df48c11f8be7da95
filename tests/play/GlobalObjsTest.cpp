/*
 * Checks the start-up of the object that carries the game-wide managers, once with the real data
 * files and once with an empty asset directory. The first test needs REEFSPIN_ASSETS in the
 * environment and is skipped without it. The asset directory is a process-wide setting that both
 * tests change, so the fixture saves it and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/SoundMgr.h"
#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/World.h"
#include "play/GameLogic.h"
#include "play/GlobalObjs.h"
#include "progress/GlobalData.h"
#include "progress/ItemMgr.h"
#include "progress/ProgressStatics.h"
#include "progress/UnlockMgr.h"
#include "world/FreshWorld.h"
#include "support/ScratchDir.h"

using namespace rs;

namespace {

class GlobalObjsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        Paths::SetAssetDir(savedAssets);
    }
    static void Reset() {
        FreshWorld();
        ResetProgressStatics();
        StaticDataMgr::ResetForTests();
    }
    // Initialised when the fixture is constructed, so it holds the directory from before the test
    // body changes it.
    std::filesystem::path savedAssets = Paths::AssetDir();
};

}  // namespace

TEST_F(GlobalObjsTest, StartsTheManagersAndSurvivesSceneLoads) {
    const char* assets = std::getenv("REEFSPIN_ASSETS");
    // GTEST_SKIP leaves the test here, so the null from getenv never reaches SetAssetDir.
    if (!assets) GTEST_SKIP() << "REEFSPIN_ASSETS not set";
    Paths::SetAssetDir(assets);
    World::RegisterScene("Game", [] {});

    ASSERT_TRUE(GlobalObjs::CreateAndStart());
    SceneObject& obj = GlobalObjs::Create();  // the same object again
    EXPECT_EQ(&obj, &GlobalObjs::mInstance->Object());
    EXPECT_EQ(obj.Name(), "GlobalObjs");
    EXPECT_NE(GlobalData::mInstance, nullptr);
    EXPECT_NE(ItemMgr::mInstance, nullptr);
    EXPECT_NE(UnlockMgr::mInstance, nullptr);
    EXPECT_NE(SoundMgr::mInstance, nullptr);
    // An ASSERT, unlike the checks above, because the next line dereferences the pointer.
    ASSERT_NE(StaticDataMgr::mInstance, nullptr);
    EXPECT_NE(StaticDataMgr::mInstance->GetLevelData(1), nullptr);
    EXPECT_TRUE(SoundMgr::mInstance->mSfxDic.contains("Combo"));

    GlobalData::sCurLevel = 1;
    GameLogic::LoadLevelData(1);
    EXPECT_EQ(GameLogic::sLevelID, 1);
    EXPECT_FALSE(GameLogic::sLevelData.mMapName.empty());

    // The scene's builder is empty, so whatever is still there afterwards was carried over the
    // load and not made again by the scene.
    World::OpenSceneNow("Game");
    FrameLoop::RunFrames(2);
    EXPECT_EQ(GlobalObjs::mInstance, obj.Get<GlobalObjs>());
    EXPECT_NE(SoundMgr::mInstance, nullptr);
}

TEST_F(GlobalObjsTest, MissingDataFilesAreReportedNotThrown) {
    test::ScratchDir empty;
    Paths::SetAssetDir(empty.Path());
    LogCapture cap;
    // Failure comes back as false with one logged reason; an exception escaping here would fail
    // the test.
    EXPECT_FALSE(GlobalObjs::CreateAndStart());
    EXPECT_TRUE(cap.Contains("GlobalObjs:Start-up failed:", LogLevel::Error));
    // The frame loop goes on.
    FrameLoop::RunFrames(3);
}
