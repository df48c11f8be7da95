// The world reset puts every folder's statics back: a test that dirtied the board, the progress,
// the menus or the level leaves nothing behind for the next one.
#include <gtest/gtest.h>

#include "audio/SoundMgr.h"
#include "board/BoardServices.h"
#include "board/GameMap.h"
#include "data/StaticDataMgr.h"
#include "events/EventMgr.h"
#include "menus/Context.h"
#include "platform/Random.h"
#include "platform/scene/World.h"
#include "play/GameLogic.h"
#include "play/Shooter.h"
#include "progress/GlobalData.h"
#include "tasks/TaskAwardPanel.h"
#include "tasks/TaskMgr.h"
#include "world/FreshWorld.h"

namespace rs {
namespace {

TEST(FreshWorld, RestoresAStaticOfEveryFolder) {
    FreshWorld();
    const auto seed = Random::CurrentSeed();
    const float diameter = GameMap::mBallDiameter;

    // One static per folder, changed the way a test or a level would change it.
    Random::Seed(seed + 17);                                              // platform
    World::Create("Stray");                                               // platform
    EventMgr::mInstance = reinterpret_cast<EventMgr*>(0x10);              // events
    StaticDataMgr::mInstance = reinterpret_cast<StaticDataMgr*>(0x20);     // data
    SoundMgr::mMusicOn = false;                                           // audio
    GameMap::mBallDiameter = diameter * 2;                                // board
    BoardServices::playSoundEffect = [](const std::string&, float) {};    // board
    GlobalData::sGem = 999;                                               // progress
    GlobalData::sCurLevel = 42;                                           // progress
    TaskMgr::mInstance = reinterpret_cast<TaskMgr*>(0x30);                // tasks
    TaskAwardPanel::sSpriteButtonInputLayer = TaskAwardPanel::kInputLayer; // tasks
    Context::sJumpToLevelPageAtStartup = true;                            // menus
    Context::sOpenMenuScene = [] {};                                      // menus
    GameLogic::sLevelID = 77;                                             // play
    Shooter::lastColorBall = EColorType::Red;                             // play
    Shooter::list.push_back({1, 2, 0});                                   // play

    FreshWorld();

    EXPECT_EQ(Random::CurrentSeed(), seed);
    EXPECT_TRUE(World::AllObjects().empty());
    EXPECT_EQ(EventMgr::mInstance, nullptr);
    EXPECT_EQ(StaticDataMgr::mInstance, nullptr);
    EXPECT_TRUE(SoundMgr::mMusicOn);
    EXPECT_FLOAT_EQ(GameMap::mBallDiameter, diameter);
    EXPECT_FALSE(BoardServices::playSoundEffect);
    EXPECT_EQ(GlobalData::sGem, 0);
    EXPECT_EQ(GlobalData::sCurLevel, 1);
    EXPECT_EQ(TaskMgr::mInstance, nullptr);
    EXPECT_EQ(TaskAwardPanel::sSpriteButtonInputLayer, 0);
    EXPECT_FALSE(Context::sJumpToLevelPageAtStartup);
    EXPECT_FALSE(Context::sOpenMenuScene);
    EXPECT_EQ(GameLogic::sLevelID, 0);
    EXPECT_EQ(Shooter::lastColorBall, EColorType::Rand);
    EXPECT_TRUE(Shooter::list.empty());
}

}  // namespace
}  // namespace rs
