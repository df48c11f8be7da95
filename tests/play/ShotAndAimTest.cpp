// The field, the flying ball and the aim, on fixture boards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "play/FlyBall.h"
#include "play/IFlyBallEventDelegate.h"
#include "progress/GameConst.h"
#include "progress/ItemMgr.h"
#include "scenarios/ScenarioFixture.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

// In a BallSpec the first number is the type (kColor, kBomb) and the second the colour (kGreen,
// kRed); the remaining three say which ring, side and place the ball has. The two sets overlap in
// meaning only by position, so a swapped pair still compiles.
constexpr int kColor = 0, kBomb = 3, kGreen = 1, kRed = 2;

// Writes each callback down as a string and does nothing else. It neither stops nor turns the
// ball, so what a test sees is the behaviour of FlyBall alone, without the game's answer to a hit.
struct Recorder : IFlyBallEventDelegate {
    std::vector<std::string> calls;
    void OnFlyBallHitBall(SceneObject& b, Vec3) override { calls.push_back("ball:" + b.Name()); }
    void OnFlyballHitWall(SceneObject& w, int n) override { calls.push_back("wall:" + w.Name() + ":" + std::to_string(n)); }
    void OnFlyballHitCenter(SceneObject&, Vec3) override { calls.push_back("center"); }
};

using FieldTest = ScenarioTest;

TEST_F(FieldTest, WallsLieOnThePanelEdgesAndTheFieldIsWallRangeHigh) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}}));
    Start(3);
    Walls& w = *Game()->m_Walls;
    ASSERT_TRUE(w.Placed());
    // Position is the middle of a wall, so half its scaled height leads to the face that looks
    // into the field: down from the top wall, up from the bottom one.
    const float faceTop = w.m_TopWall->Position().y - w.m_TopWall->LossyScale().y / 2;
    const float faceBottom = w.m_BottomWall->Position().y + w.m_BottomWall->LossyScale().y / 2;
    EXPECT_NEAR(faceTop - faceBottom, 7.5f, 1e-4f);
    EXPECT_NEAR(Camera::Main()->orthographicSize, GameSceneLayout::CameraSize(), 1e-4f);
    // The range is one unit more than the gap between the faces: 7.5 + 1 = 8.5.
    EXPECT_NEAR(w.range, faceTop - faceBottom + 1.0f, 1e-4f);
    // LeftEdge is a fraction of the view, so it has to go through the camera before it can be
    // compared with the wall's right face in world units.
    const Vec3 leftEdge = Camera::Main()->ViewportToWorldPoint({w.LeftEdge(), 0.5f, 0});
    EXPECT_NEAR(w.m_LeftWall->Position().x + w.m_LeftWall->LossyScale().x / 2, leftEdge.x, 1e-4f);
}

TEST_F(FieldTest, StraightUpReachesTheCentreAndReportsOnlyThat) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}}));
    Start(3);
    SceneObject* obj = GS_Game::CreateAFlyBallObj(EBallType::Color, EColorType::Red, Shooter::mInstance->LaunchPoint(), "FlyBall");
    ASSERT_NE(obj, nullptr);
    Recorder rec;
    FlyBall& fly = *obj->Get<FlyBall>();
    // The second point only gives the direction here, straight up. The map's one ball is on side
    // 0, away from the path, so nothing stands between the shot and the centre.
    fly.StartFly(obj->Position(), obj->Position() + Vec3{0, 5, 0}, &rec);
    // The limit of 200 steps, 4 seconds of flight, makes a ball that never arrives fail the checks
    // below instead of hanging the test.
    for (int i = 0; i < 200 && fly.Moving(); ++i) fly.MoveStep(0.02f);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"center"}));
    EXPECT_FALSE(fly.Moving());
    const Vec3 before = obj->Position();
    fly.MoveStep(0.02f);
    EXPECT_EQ(obj->Position(), before) << "a ball at rest is never moved";
}

TEST_F(FieldTest, SameWallTwiceInARowBouncesOnce) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}}));
    Start(3);
    // The ball starts close to the right wall and flies almost level, so a few of the 12 steps
    // bring it there and the rest press it against the same wall.
    SceneObject* obj = GS_Game::CreateAFlyBallObj(EBallType::Color, EColorType::Red, {2.6f, -2, 0}, "FlyBall");
    Recorder rec;
    FlyBall& fly = *obj->Get<FlyBall>();
    fly.StartFly(obj->Position(), obj->Position() + Vec3{1, 0.05f, 0}, &rec);
    for (int i = 0; i < 12; ++i) fly.MoveStep(0.02f);
    ASSERT_EQ(rec.calls.size(), 1u) << "the recorder does not turn the ball, so it keeps pressing the wall";
    EXPECT_EQ(rec.calls[0], "wall:RightWall:1");
}

TEST_F(FieldTest, SidewaysPastANeighbourIsAGraze) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}}));
    Start(3);
    // The null test comes before the call to Object(), so a missing ball ends in the assertion
    // below and not in a crash.
    SceneObject* ball = Map().GetBall(0, 0, 0) ? &Map().GetBall(0, 0, 0)->Object() : nullptr;
    ASSERT_NE(ball, nullptr);
    // BallDiameter is in the centre's local units; the centre's scale turns it into the world
    // units that the start point needs.
    const float d = GameMap::BallDiameter() * Map().GetCenter()->LossyScale().x;
    // Passing level with the ball, 0.9 diameters above its centre line.
    const Vec3 start = ball->Position() + Vec3{-2.0f, 0.9f * d, 0};
    SceneObject* obj = GS_Game::CreateAFlyBallObj(EBallType::Color, EColorType::Red, start, "FlyBall");
    Recorder rec;
    FlyBall& fly = *obj->Get<FlyBall>();
    fly.StartFly(start, start + Vec3{1, 0, 0}, &rec);
    for (int i = 0; i < 20; ++i) fly.MoveStep(0.02f);
    // The message is built only if the check fails, and then the list has at least one entry, so
    // front() is valid.
    EXPECT_TRUE(rec.calls.empty()) << rec.calls.front();
}

TEST_F(FieldTest, LaserAimReflectsAtMostThreeTimesAndStopsAtTheSpheresCentre) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}}));
    Start(3);
    Shooter& s = *Shooter::mInstance;
    // The angle is counted from straight up, so 88 is nearly sideways and the line spends all its
    // reflections on the walls. The second argument chooses the laser's reflecting line; false
    // gives the arrow, which ends at the first wall.
    const auto steep = s.TraceAim(AimTarget(88), true);
    EXPECT_EQ(steep.size(), 4u) << "origin and three wall points";
    const auto up = s.TraceAim(AimTarget(0), true);
    ASSERT_EQ(up.size(), 2u);
    const Vec3 c = Map().GetCenter()->Position();
    // The line ends this far from the middle of the centre, not on it, and the distance grows with
    // the centre's scale.
    const float reach = 0.17f * 0.9f + 0.8f * Map().GetCenter()->LossyScale().x;
    EXPECT_NEAR(Vec3::Distance({up[1].x, up[1].y, 0}, {c.x, c.y, 0}), reach, 1e-3f);
    const auto arrow = s.TraceAim(AimTarget(60), false);
    ASSERT_EQ(arrow.size(), 2u);
    // The arrow's end is held half a unit to the left of the wall's middle.
    EXPECT_NEAR(arrow[1].x, Game()->m_Walls->m_RightWall->Position().x - 0.5f, 1e-3f);
}

TEST_F(FieldTest, TouchesAimAndShootOnlyFromThePlayArea) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}, {kColor, kRed, 0, 3, 0}}));
    Start(3);
    const Vec2 launch = LaunchPointCanvas();
    // Press and release get a frame each, so the game sees both as separate events.
    auto tap = [](Vec2 at) {
        Input::PointerDown(0, at);
        Frames(1);
        Input::PointerUp(0, at);
        Frames(1);
    };
    tap({launch.x, launch.y - 50});
    EXPECT_EQ(Game()->mShotsFired, 0) << "released below the launch point";
    // Every point now counts as being over a button. The tap is well above the launch point, so
    // the rule checked before cannot be what holds this shot back.
    Input::SetOverUiTest([](Vec2) { return true; });
    tap({launch.x, launch.y + 300});
    EXPECT_EQ(Game()->mShotsFired, 0) << "began over a button";
    // Without this the last tap would also count as over a button, and no shot would be fired.
    Input::SetOverUiTest(nullptr);
    tap(AimCanvasPoint(0));
    EXPECT_EQ(Game()->mShotsFired, 1);
}

TEST_F(FieldTest, UndoKeyRestoresTheBoardBeforeTheShot) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}, {kColor, kRed, 0, 3, 0}}, {kRed, kGreen, kGreen}));
    Start(3);
    // The red shot stops under the red ball of side 3, in the second ring. Two reds stay on the
    // board, so there is a landed ball for the undo to take away.
    Shoot(0);
    ASSERT_NE(At(1, 3, 0), nullptr);
    ASSERT_EQ(Shooter::QueueCount(), 2);
    Input::KeyDown("R");
    Frames(1);
    Input::KeyUp("R");
    Frames(1);
    EXPECT_EQ(At(1, 3, 0), nullptr);
    // The shot took one of three queued balls; the undo must return it to the front, not the back.
    EXPECT_EQ(Shooter::QueueCount(), 3);
    EXPECT_EQ(Shooter::Queue().front(), EColorType::Red);
}

TEST_F(FieldTest, UndoKeyDoesNothingOnceTheLevelHasEnded) {
    struct Case {
        const char* name;
        nlohmann::json map;
        int shots;
        EGameResult result;
    };
    // In the first case the only shot meets the bomb. In the second a red shot joins the two reds
    // below the centre, and the next shot gets through to it.
    const Case cases[] = {
        {"lost to a bomb", MapJson({{kBomb, kRed, 0, 3, 0}, {kColor, kGreen, 0, 0, 0}}, {kRed, kRed}), 1, EGameResult::Lose},
        {"won at the centre", MapJson({{kColor, kRed, 0, 3, 0}, {kColor, kRed, 1, 3, 0}, {kColor, kGreen, 0, 0, 0}}, {kRed, kGreen, kGreen}), 2,
         EGameResult::Win},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteMap(3, c.map);
        Start(3);
        for (int i = 0; i < c.shots; ++i) Shoot(0);
        ASSERT_EQ(Logic().mGameResult, c.result);
        // The key has to be pressed after the result is up; the counts are taken only then, so
        // they show nothing but the key's effect.
        ASSERT_TRUE(RunUntil([] { return Logic().CurStateName() == "Result"; }, 240));
        const int balls = Map().GetBallCount(), queue = Shooter::QueueCount();
        Input::KeyDown("R");
        Frames(1);
        Input::KeyUp("R");
        Frames(2);
        EXPECT_EQ(Map().GetBallCount(), balls) << "the board came back behind the result";
        EXPECT_EQ(Shooter::QueueCount(), queue);
    }
}

TEST_F(FieldTest, AShotInTheAirWhenTheLevelIsLostChangesNothingBehindTheResult) {
    for (float aim : {0.0f, 70.0f}) {  // straight at the cluster, and banked off a wall
        SCOPED_TRACE(aim);
        WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}, {kColor, kGreen, 0, 1, 0}, {kColor, kGreen, 0, 2, 0}, {kColor, kGreen, 0, 3, 0},
                             {kColor, kGreen, 0, 4, 0}, {kColor, kGreen, 0, 5, 0}},
                            {kRed, kRed, kRed}));
        Start(3);
        ASSERT_NE(Game()->ShootToward(AimTarget(aim)), nullptr);
        // One frame puts the shot in the air before the loss is forced.
        Frames(1);
        LogCapture log;
        Game()->OnGameLose("HitWall");  // a cluster ball at a wall while the shot flies
        ASSERT_TRUE(RunUntil([] { return Logic().CurStateName() == "Result"; }, 120));
        // Long enough for a ball still flying to land; the board must keep the six balls it
        // started with.
        Frames(120);
        EXPECT_EQ(Map().GetBallCount(), 6) << "the shot landed after the loss";
        EXPECT_FALSE(log.Contains("Routine couldn't be started")) << "a hit reached the hidden playing state";
        // The continue takes the stopped shot back and refills the queue (with a spin owned and
        // open: it opens at level 9).
        GlobalData::sCurPassedLevel = 9;
        ItemMgr::mInstance->AddItem(GameConst::SPIN_GAME_ID, 1);
        Logic().ChangeState("Game", "UseSpinToContinue");
        // A state change waits for a later frame, so the checks need these frames first.
        Frames(2);
        EXPECT_EQ(Game()->CurrentFlyBall(), nullptr);
        EXPECT_EQ(Map().GetBallCount(), 6);
    }
}

// Runs the built program through the shell, in a copy of the assets, and reads its result from the
// output.
TEST(SimCommand, GreedyBotWinsLevelOne) {
    const char* bin = std::getenv("REEFSPIN_BIN");
    const char* assets = std::getenv("REEFSPIN_ASSETS");
    const char* src = std::getenv("REEFSPIN_SOURCE");
    // Checked before use, since a std::string or path cannot be made from a null pointer.
    ASSERT_TRUE(bin && assets && src);
    namespace fs = std::filesystem;
    // The shipped level 1 when the build has it; the fixture level otherwise.
    const rs::test::ScratchDir scratch("rs-simcmd-");
    const fs::path dir = scratch / "assets";
    // The fixture files are added to this copy, so the real asset folder stays as it was.
    fs::copy(assets, dir, fs::copy_options::recursive);
    fs::create_directories(dir / "Balls");
    fs::create_directories(dir / "RingMaps");
    const fs::path fixtures = fs::path(src) / "tests/scenarios/fixtures";
    // copy_file throws when the target exists, so a file the assets already have is kept and not
    // replaced.
    if (!fs::exists(dir / "Balls/Rand.png")) fs::copy_file(fixtures / "Balls/Rand.png", dir / "Balls/Rand.png");
    if (!fs::exists(dir / "RingMaps/1.json") && !fs::exists(dir / "RingMaps/1.txt"))
        fs::copy_file(fixtures / "RingMaps/1.json", dir / "RingMaps/1.json");
    const fs::path outFile = dir / "out.txt";
    // The save folder is inside the scratch copy too, so the run does not touch a player's
    // progress.
    const std::string cmd = std::string(bin) + " --assets " + dir.string() + " --data-dir " + (dir / "save").string() +
                            " sim --level 1 --bot greedy --json > " + outFile.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(outFile);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    // Only the last line of output is parsed as the result.
    const auto j = nlohmann::json::parse(last);
    EXPECT_EQ(j["result"], "Win") << last;
    // "north" is not a number, so the command must end with a non-zero exit code.
    const std::string bad = std::string(bin) + " --assets " + dir.string() + " sim --level 1 --aims 5,north > /dev/null 2>&1";
    EXPECT_NE(std::system(bad.c_str()), 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace rs::test
