/*
 * Tests describe a board with MapJson, store it with WriteMap, then call Start, which loads that
 * file and leaves the level ready for a shot. From there Shoot, Frames and RunUntil move the game
 * on by running frames, and Game, Map, Logic and At read the outcome. WriteMap has to come before
 * Start, because the level is read there. The game state sits in process-wide statics, so Start
 * resets it and may be called again within one test.
 */
#pragma once
// Plays fixture levels headless: a scratch asset folder with the built tables, a ball picture
// that fixes the ball size, and map files written by each test; a scratch save folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/Ball.h"
#include "board/GameMap.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/settings/Settings.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "play/GS_Game.h"
#include "play/GameLogic.h"
#include "play/GameScene.h"
#include "play/GlobalObjs.h"
#include "play/Shooter.h"
#include "play/sim/PlayStatus.h"
#include "progress/GlobalData.h"
#include "world/FreshWorld.h"
#include "support/ScratchDir.h"

namespace rs::test {

namespace fs = std::filesystem;

// Layer, phase and index together name the slot, in the order At takes them: {0, 2, 1, 0, 0} is
// read back with At(1, 0, 0).
struct BallSpec {
    int type, color, layer, phase, index;
};

inline nlohmann::json MapJson(const std::vector<BallSpec>& balls, std::vector<int> starting = {}, int maxBall = 3,
                              int punish = 2, int colors = 3) {
    // The explicit array makes an empty board dump as [] rather than null.
    nlohmann::json list = nlohmann::json::array();
    for (const BallSpec& b : balls)
        list.push_back({{"BallType", b.type}, {"ColorType", b.color}, {"Layer", b.layer}, {"Phase", b.phase},
                        {"Index", b.index}});
    // Braces holding only pairs that begin with a string become a JSON object; {0, 0.6, 0} has no
    // such pairs and becomes an array.
    return {{"PunishmentUpperLimit", maxBall}, {"NumPunishmentBubbles", punish}, {"NumColors", colors},
            {"Center", {{"Position", {0, 0.6, 0}}}}, {"NumberBallRandom", 0}, {"BallList", list}, {"StartingNewBubbles", starting}};
}

class ScenarioTest : public ::testing::Test {
protected:
    fs::path mRoot;

    void SetUp() override {
        const char* assets = std::getenv("REEFSPIN_ASSETS");
        // A failed assertion here skips the test body, but TearDown still runs, with mRoot still
        // empty.
        ASSERT_NE(assets, nullptr) << "REEFSPIN_ASSETS is not set";
        mRoot = rs::test::MakeScratchFolder(std::string("rs-scenario-") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-");
        fs::create_directories(mRoot / "assets" / "RingMaps");
        fs::create_directories(mRoot / "assets" / "Balls");
        fs::create_directories(mRoot / "data");
        for (const char* sub : {"Xml", "Data"})
            if (fs::exists(fs::path(assets) / sub))
                fs::copy(fs::path(assets) / sub, mRoot / "assets" / sub, fs::copy_options::recursive);
        const char* src = std::getenv("REEFSPIN_SOURCE");
        ASSERT_NE(src, nullptr);
        fs::copy_file(fs::path(src) / "tests/scenarios/fixtures/Balls/Rand.png", mRoot / "assets/Balls/Rand.png");
        fs::copy_file(fs::path(src) / "tests/scenarios/fixtures/RingMaps/1.json", mRoot / "assets/RingMaps/1.json",
                      fs::copy_options::overwrite_existing);
        Paths::SetAssetDir(mRoot / "assets");
        Paths::SetDataDir(mRoot / "data");
    }
    void TearDown() override {
        FreshWorld();
        // With an error code remove_all does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(mRoot, ec);
    }

    void WriteMap(int level, const nlohmann::json& map) {
        // The temporary stream closes at the end of the statement, so the map is on disk before
        // Start reads it. Writing a level again replaces its file.
        std::ofstream(mRoot / "assets/RingMaps" / (std::to_string(level) + ".json")) << map.dump(1);
    }

    // Opens the level and runs until the first shot can be taken.
    void Start(int level, std::uint64_t seed = 7) {
        FreshWorld();
        Random::Seed(seed);
        ASSERT_TRUE(Settings::Open());
        ASSERT_TRUE(GlobalObjs::CreateAndStart());
        GameLogic::LoadLevelData(static_cast<std::uint16_t>(level));
        // Catches a level that does not fit 16 bits: 65539 would be loaded as 3.
        ASSERT_EQ(GameLogic::sLevelID, level);
        GlobalData::sCurLevel = static_cast<std::uint16_t>(level);
        RegisterGameScene();
        World::OpenSceneNow("Game");
        // Game() is tested first because the instance may still be null during the early frames.
        ASSERT_TRUE(RunUntil([] { return Game() && Game()->CanShoot(); }, 600));
    }
    // Opens the item locks as a player past level 9 would have them (the spin opens at 9).
    static void OpenItemLocks() { GlobalData::sCurPassedLevel = std::max(GlobalData::sCurPassedLevel, 9); }
    static GS_Game* Game() { return GS_Game::mInstance; }
    // Needs a living board: mMap reads as null once the board object is destroyed.
    static GameMap& Map() { return *Game()->mMap; }
    static GameLogic& Logic() { return *GameLogic::mInstance; }

    // The condition is checked before each frame and once after the last, so one that already
    // holds runs no frame.
    template <class Pred>
    static bool RunUntil(Pred pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            FrameLoop::RunFrames(1);
        }
        return pred();
    }
    static void Frames(int n) { FrameLoop::RunFrames(n); }

    // Fires at an aim and waits until the shot is resolved and the level has settled again.
    static void Shoot(float aim) {
        ASSERT_TRUE(Game()->CanShoot());
        // Taken before firing, so only this shot can end the wait: from 4, it lasts until the
        // count reaches 5.
        const int resolved = Game()->mShotsResolved;
        ASSERT_NE(Game()->ShootToward(AimTarget(aim)), nullptr);
        ASSERT_TRUE(RunUntil([&] { return Game()->mShotsResolved > resolved; }, 1200)) << "shot never resolved";
        // A won or lost level may never allow another shot, so a decided result ends the wait too.
        RunUntil([] { return Game()->CanShoot() || Logic().mGameResult != EGameResult::NotYet; }, 1200);
    }
    // Null when the slot holds no ball, as after a burst.
    static Ball* At(int l, int p, int i) { return Map().GetBall(l, p, i); }
};

}  // namespace rs::test
