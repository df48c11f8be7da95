// Levels played from a fixture map and a list of aims, checking what a shot does to the board.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/physics/Physics.h"
#include "events/EventMgr.h"
#include "play/FlyBall.h"
#include "progress/GameConst.h"
#include <cmath>
#include "play/GS_Result.h"
#include "play/PunishBall.h"
#include "world/SimRunner.h"
#include "progress/ItemMgr.h"
#include "scenarios/ScenarioFixture.h"

namespace rs::test {
namespace {

// Writes small maps, fires at given aims and checks the board, the game result and the shooter's
// queue afterwards. A map has to be written before Start, which loads it; shots, frames and events
// come after that. A win or loss is set at once, while the result state and the animations need
// frames, so tests wait for those with RunUntil and a frame limit. Logic, map, shooter and game
// are shared objects that tests read and sometimes set directly. The last tests drive the headless
// runner instead.
constexpr int kColor = 0, kIce = 1, kStone = 2, kBomb = 3, kIcyBomb = 4, kZombie = 8;
// A ball is written as kind, colour, layer, phase, index: {kColor, kRed, 0, 3, 0} is a red ball in
// slot 0_3_0. The list after the balls is the shooter's first queue.
constexpr int kGreen = 1, kRed = 2;

// 0_3_0 is straight below the centre, so a shot fired straight up meets it (or what hangs below it).
TEST_F(ScenarioTest, ThreeOfAColourBurstAndStarsRiseOnlyAfterIt) {
    WriteMap(3, MapJson({{kColor, kRed, 0, 3, 0}, {kColor, kRed, 1, 3, 0}, {kColor, kGreen, 0, 0, 0}}, {kRed, kRed, kRed}));
    Start(3);
    EXPECT_EQ(Logic().mCurStar, 0);
    const int queueBefore = Shooter::QueueCount();
    Shoot(0);
    EXPECT_EQ(Game()->mLastShot.hit, "Ball");
    EXPECT_EQ(Game()->mLastShot.slot, "2_3_0");
    // The two reds of the map and the shot itself; the green ball is the one that the count below
    // still finds.
    EXPECT_EQ(Game()->mLastShot.burst, 3);
    EXPECT_EQ(At(0, 3, 0), nullptr);
    EXPECT_EQ(At(1, 3, 0), nullptr);
    EXPECT_EQ(Map().GetBallCount(), 1);
    EXPECT_GE(Logic().mCurStar, 1);
    EXPECT_EQ(Shooter::QueueCount(), queueBefore) << "a burst gives the shot ball back";
}

TEST_F(ScenarioTest, OneNeighbourOfTheColourDoesNotBurstAndUsesUpTheBall) {
    WriteMap(3, MapJson({{kColor, kRed, 0, 3, 0}, {kColor, kGreen, 0, 0, 0}}, {kRed, kRed, kRed}));
    Start(3);
    Shoot(0);
    // The shot and its neighbour make two, one short of the group of three that bursts above, so
    // the shot stays at 1_3_0 and the queue goes from 3 to 2.
    EXPECT_EQ(Game()->mLastShot.burst, 0);
    ASSERT_NE(At(1, 3, 0), nullptr);
    EXPECT_EQ(At(1, 3, 0)->mColorType, EColorType::Red);
    EXPECT_EQ(Logic().mCurStar, 0);
    EXPECT_EQ(Shooter::QueueCount(), 2);
}

TEST_F(ScenarioTest, CentreBeforeTheFirstBurstOnlyReceivesABall) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}}, {kRed, kRed, kRed}));
    Start(3);
    Shoot(0);
    // No ball hangs below the centre, so the shot meets the centre itself; before a burst that
    // adds a ball and leaves the game open.
    EXPECT_EQ(Game()->mLastShot.hit, "Center");
    EXPECT_EQ(Map().GetBallCount(), 2);
    EXPECT_EQ(Logic().mGameResult, EGameResult::NotYet);
}

TEST_F(ScenarioTest, CentreAfterABurstWins) {
    WriteMap(3, MapJson({{kColor, kRed, 0, 3, 0}, {kColor, kRed, 1, 3, 0}, {kColor, kGreen, 0, 0, 0}},
                        {kRed, kGreen, kGreen}));
    Start(3);
    Shoot(0);
    // The first shot has to clear the way and be the burst after which the centre wins; without it
    // the second shot would prove nothing.
    ASSERT_EQ(Game()->mLastShot.burst, 3);
    Shoot(0);
    EXPECT_EQ(Game()->mLastShot.hit, "Center");
    EXPECT_EQ(Logic().mGameResult, EGameResult::Win);
    EXPECT_TRUE(RunUntil([] { return Logic().CurStateName() == "Result"; }, 120));
    EXPECT_EQ(Map().GetBallCount(), 0) << "a win drops every ball";
}

TEST_F(ScenarioTest, ShootingABombLosesWithHitBomb) {
    WriteMap(3, MapJson({{kBomb, kRed, 0, 3, 0}, {kColor, kGreen, 0, 0, 0}}, {kRed}));
    Start(3);
    Shoot(0);
    EXPECT_EQ(Logic().mGameResult, EGameResult::Lose);
    EXPECT_EQ(Game()->mGameLoseReason, "HitBomb");
    ASSERT_TRUE(RunUntil([] { return Logic().CurStateName() == "Result"; }, 120));
    // The cast shows that the current state really is the result screen, and gives access to the
    // reason handed over to it.
    auto* result = dynamic_cast<GS_Result*>(Logic().mCurState);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->mReason, "HitBomb");
}

TEST_F(ScenarioTest, SpecialBallsHitDirectly) {
    struct Case {
        const char* name;
        int hitType;
        EBallType newBall;       // kind of the ball the shot leaves at 1_3_0
        EBallType hitAfter;      // kind of the ball that was hit, afterwards
    } cases[] = {
        {"zombie", kZombie, EBallType::Zombie, EBallType::Zombie},
        {"ice", kIce, EBallType::Color, EBallType::Color},
        {"stone", kStone, EBallType::Color, EBallType::Stone},
        {"icy bomb", kIcyBomb, EBallType::Ice, EBallType::Color},
    };
    // The ball that is hit is green and the shot is red, so no burst hides the effect. Level 3 is
    // written and started afresh for each kind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteMap(3, MapJson({{c.hitType, kGreen, 0, 3, 0}, {kColor, kRed, 0, 2, 1}, {kColor, kRed, 0, 3, 1},
                             {kColor, kGreen, 0, 0, 0}},
                            {kRed, kRed, kRed}));
        Start(3);
        Shoot(0);
        ASSERT_NE(At(1, 3, 0), nullptr);
        EXPECT_EQ(At(1, 3, 0)->mBallType, c.newBall);
        ASSERT_NE(At(0, 3, 0), nullptr);
        EXPECT_EQ(At(0, 3, 0)->mBallType, c.hitAfter);
        EXPECT_EQ(Game()->mLastShot.burst, 0);
        // An icy bomb freezes the shot and the neighbours 0_2_1 and 0_3_1, while it turns into a
        // plain ball itself.
        if (c.hitType == kIcyBomb) {
            EXPECT_EQ(At(0, 2, 1)->mBallType, EBallType::Ice);
            EXPECT_EQ(At(0, 3, 1)->mBallType, EBallType::Ice);
        }
    }
}

TEST_F(ScenarioTest, LooseBallsFallAfterABurstAndIceNextToItBreaks) {
    // 1_2_2 hangs only from the two reds that burst; the ice at 0_2_0 touches the group.
    WriteMap(3, MapJson({{kColor, kRed, 0, 3, 0}, {kColor, kRed, 0, 2, 1}, {kColor, kGreen, 1, 2, 2},
                         {kIce, kGreen, 0, 2, 0}, {kColor, kGreen, 0, 0, 0}},
                        {kRed, kRed, kRed}));
    Start(3);
    Shoot(-2);
    ASSERT_EQ(Game()->mLastShot.burst, 3);
    // Burst and fallen are counted apart: of six balls with the shot, 3 burst and 1 falls, and the
    // green ball and the thawed ice stay.
    EXPECT_EQ(Game()->mLastShot.fallen, 1);
    EXPECT_EQ(At(1, 2, 2), nullptr);
    ASSERT_NE(At(0, 2, 0), nullptr);
    EXPECT_EQ(At(0, 2, 0)->mBallType, EBallType::Color);
}

TEST_F(ScenarioTest, RefillsShrinkByOneAndStartAgain) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}}, {}, 3));
    Start(3);
    std::vector<int> sizes{Shooter::QueueCount()};
    for (int i = 0; i < 4; ++i) {
        Shooter::mInstance->mQueue.clear();
        Shooter::mInstance->FillQueue();
        // The new size is read after the animation has ended; asking for a count above zero as
        // well keeps the wait from ending on the queue just emptied.
        ASSERT_TRUE(RunUntil([] { return !Shooter::mInstance->mAnimating && Shooter::QueueCount() > 0; }, 300));
        Frames(2);
        sizes.push_back(Shooter::QueueCount());
    }
    // The first 3 is the starting queue. After 1 the size goes back to 3, not down to 0.
    EXPECT_EQ(sizes, (std::vector<int>{3, 2, 1, 3, 2}));
}

TEST_F(ScenarioTest, PunishmentWaveHasTheMapsSizeAndSticks) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}, {kColor, kRed, 0, 3, 0}}, {}, 3, 4));
    Start(3);
    const int before = Map().GetBallCount();
    Shooter::mInstance->mQueue.clear();
    Game()->AddPunishBallsAddFillShooter();
    EXPECT_EQ(static_cast<int>(Game()->mPunishBalls.size()), 4);
    Game()->AddPunishBallsAddFillShooter();
    EXPECT_EQ(static_cast<int>(Game()->mPunishBalls.size()), 4) << "no second wave while one flies";
    ASSERT_TRUE(RunUntil([] { return Game()->mPunishBalls.empty(); }, 600));
    // At least one of the four punishing balls must stick; the upper limit leaves room for some
    // that do not stay.
    EXPECT_GT(Map().GetBallCount(), before);
    EXPECT_LE(Map().GetBallCount(), before + 4);
    for (Ball* b : Map().mBallDic.Values()) EXPECT_FALSE(b->mIsFlyBall);
}

TEST_F(ScenarioTest, FifthWallCancelsTheShotAndGivesTheColourBack) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}, {kColor, kRed, 0, 0, 1}}, {kRed, kGreen, kGreen}));
    Start(3);
    // Nearly level, so the shot goes from wall to wall without reaching the cluster.
    Shoot(86);
    EXPECT_EQ(Game()->mLastShot.hit, "Wall5");
    EXPECT_EQ(Game()->mLastShot.walls, 5);
    ASSERT_EQ(Shooter::QueueCount(), 3);
    // Red was shot first and returns to the front, so the queue is Red, Green, Green again and not
    // Green, Green, Red.
    EXPECT_EQ(Shooter::Queue().front(), EColorType::Red);
    EXPECT_EQ(Map().GetBallCount(), 2);
}

TEST_F(ScenarioTest, WallContactLosesExceptJustAfterLandingOrWhileAnimating) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}, {kColor, kRed, 0, 3, 0}}, {kRed}));
    Start(3);
    Ball* fresh = At(0, 3, 0);
    // The ball's live time decides the outcome: at 0.1 it counts as just landed and is dropped, at
    // 5 as settled, and the level is lost.
    fresh->mLiveTime = 0.1f;
    EventMgr::FireEvent("BallHitWall", std::any(fresh));
    EXPECT_EQ(At(0, 3, 0), nullptr) << "a ball that lands against a wall is dropped";
    EXPECT_EQ(Logic().mGameResult, EGameResult::NotYet);

    Ball* old = At(0, 0, 0);
    old->mLiveTime = 5;
    // The same report is fired twice for one ball, the first time with mAnimating on, so that flag
    // alone makes the difference.
    Game()->mAnimating = true;
    EventMgr::FireEvent("BallHitWall", std::any(old));
    EXPECT_EQ(Logic().mGameResult, EGameResult::NotYet) << "ignored during a burst or spin";
    Game()->mAnimating = false;
    EventMgr::FireEvent("BallHitWall", std::any(old));
    EXPECT_EQ(Logic().mGameResult, EGameResult::Lose);
    EXPECT_EQ(Game()->mGameLoseReason, "HitWall");
}

TEST_F(ScenarioTest, ClusterTouchingAWallLosesTheLevel) {
    // A settled cluster that the right wall closes in on touches it: the contact loses the level.
    std::vector<BallSpec> balls;
    for (int l = 0; l <= 3; ++l) balls.push_back({kColor, kGreen, l, 1, 1});
    WriteMap(3, MapJson(balls, {kRed}));
    Start(3);
    Frames(30);
    // Checked before the wall moves, so the loss can be put down to the wall and not to the
    // turning cluster.
    ASSERT_EQ(Logic().mGameResult, EGameResult::NotYet);
    SceneObject* wall = Game()->m_Walls->m_RightWall;
    wall->SetPosition(wall->Position() - Vec3{1.5f, 0, 0});
    ASSERT_TRUE(RunUntil([] { return Logic().mGameResult != EGameResult::NotYet; }, 10));
    EXPECT_EQ(Logic().mGameResult, EGameResult::Lose);
    EXPECT_EQ(Game()->mGameLoseReason, "HitWall");
}

TEST_F(ScenarioTest, TheCentresBodyTurnsTheClusterInPlaceAndStopsAtALoss) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}, {kColor, kRed, 0, 3, 0}}, {kRed}));
    Start(3);
    SceneObject* centre = Map().GetCenter();
    RigidBody* body = centre->Get<RigidBody>();
    ASSERT_NE(body, nullptr);
    // The first push, +x at (0, 1) above the centre at (0, 0.6), turns it clockwise.
    const float w0 = body->AngularVelocityZ();
    ASSERT_LT(w0, 0.0f);
    const Vec3 at = centre->Position();
    const float turned0 = centre->LocalEuler().z;
    const Vec3 ball0 = At(0, 0, 0)->Object().Position();
    Frames(30);
    EXPECT_LT(std::fabs(body->AngularVelocityZ()), std::fabs(w0)) << "the angular drag slows it";
    EXPECT_NE(centre->LocalEuler().z, turned0);
    EXPECT_NEAR(Vec3::Distance(centre->Position(), at), 0.0f, 1e-5f) << "the centre never moves";
    const Vec3 ball1 = At(0, 0, 0)->Object().Position();
    EXPECT_GT(Vec3::Distance(ball0, ball1), 1e-5f) << "its balls turn with it";
    // Moved, but at the same distance from the centre: the ball has turned round it and not
    // drifted.
    EXPECT_NEAR(Vec3::Distance(ball0, at), Vec3::Distance(ball1, at), 1e-4f);

    Game()->OnGameLose("HitWall");
    EXPECT_TRUE(body->RotationFrozen());
    Frames(2);
    // Read after two frames, so that exact equality over the next five shows a full stop rather
    // than a slow turn.
    const float frozen = centre->LocalEuler().z;
    Frames(5);
    EXPECT_EQ(centre->LocalEuler().z, frozen);

    // Continuing releases the turn and the spin wheel drives the body, speeding up every frame.
    OpenItemLocks();
    // Continuing uses up one of item 1, so one has to be owned first.
    ItemMgr::mInstance->AddItem(1, 1);
    Game()->UseSpinToContinue();
    EXPECT_FALSE(body->RotationFrozen());
    Frames(20);
    EXPECT_GT(body->AngularVelocityZ(), 2.0f);
}

TEST_F(ScenarioTest, FallingBallsCrossingAWallDoNotLose) {
    WriteMap(3, MapJson({{kColor, kRed, 0, 3, 0}, {kColor, kRed, 1, 3, 0}, {kColor, kGreen, 0, 0, 0}}, {kRed, kRed, kRed}));
    Start(3);
    // Taken before the shot, because the slots are empty once the balls burst. A reference can be
    // asked later whether its object still exists, which the loop does before reading a position.
    const ObjRef falling[] = {At(0, 3, 0)->Object().Ref(), At(1, 3, 0)->Object().Ref()};
    // The top edge of the bottom wall: its centre plus half its height.
    const float floor = Game()->m_Walls->m_BottomWall->Position().y + Game()->m_Walls->m_BottomWall->LossyScale().y / 2;
    Shoot(0);
    ASSERT_EQ(Game()->mLastShot.burst, 3);
    float lowest = 1e9f;
    for (int i = 0; i < 90; ++i) {
        for (const ObjRef& r : falling)
            if (SceneObject* o = r.Get(); o && o->ActiveInHierarchy()) lowest = std::min(lowest, o->Position().y);
        Frames(1);
    }
    // Without this the last check could pass although no ball had reached the wall.
    ASSERT_LT(lowest, floor) << "a burst ball fell into the bottom wall";
    EXPECT_EQ(Logic().mGameResult, EGameResult::NotYet);
}

TEST_F(ScenarioTest, AWallReportForABallNoLongerOnTheBoardIsIgnored) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}, {kColor, kRed, 0, 3, 0}}, {kRed}));
    Start(3);
    // A ball dropped off the board, whose slot has been taken again meanwhile.
    Ball* gone = At(0, 3, 0);
    // The pointer is still used below, so this relies on the dropped ball outliving its removal
    // from the board.
    Map().DeleteBall(*gone, true);
    Ball* occupant = Map().CreateANewBall(EBallType::Color, EColorType::Green, 0, 3, 0);
    ASSERT_NE(occupant, nullptr);
    ASSERT_NE(occupant, gone);
    gone->mLiveTime = 0.1f;
    // Both ages are tried: if the report were matched by slot instead of by ball, a fresh one
    // would drop the new occupant and an old one would lose the level.
    EventMgr::FireEvent("BallHitWall", std::any(gone));
    EXPECT_EQ(At(0, 3, 0), occupant) << "the new ball in the slot stays";
    gone->mLiveTime = 5;
    EventMgr::FireEvent("BallHitWall", std::any(gone));
    EXPECT_EQ(Logic().mGameResult, EGameResult::NotYet);
}

TEST_F(ScenarioTest, ContinueWithASpinClearsTheLossAndStripsOuterBalls) {
    std::vector<BallSpec> balls{{kColor, kGreen, 0, 0, 0}, {kColor, kRed, 0, 3, 0}};
    for (int l = 1; l <= 5; ++l) balls.push_back({kColor, kRed, l, 3, 0});
    WriteMap(3, MapJson(balls, {kGreen}));
    Start(3);
    Ball* old = At(0, 0, 0);
    old->mLiveTime = 5;
    EventMgr::FireEvent("BallHitWall", std::any(old));
    ASSERT_TRUE(RunUntil([] { return Logic().CurStateName() == "Result"; }, 120));
    // Counted before continuing, because the spin removes these balls from the board.
    const int losing = static_cast<int>(Map().FindSpinLosingBalls().size());
    ASSERT_GT(losing, 0);
    const int before = Map().GetBallCount();
    OpenItemLocks();
    ItemMgr::mInstance->AddItem(1, 1);
    const int owned = ItemMgr::mInstance->GetItemCnt(1);
    // Goes by way of the state change, unlike the direct call in the test of the centre's body, so
    // entering the state has to clear the loss and its reason.
    Logic().ChangeState("Game", GS_Game::kUseSpinToContinue);
    ASSERT_TRUE(RunUntil([] { return Logic().CurStateName() == "Game"; }, 10));
    EXPECT_EQ(Logic().mGameResult, EGameResult::NotYet);
    EXPECT_TRUE(Game()->mGameLoseReason.empty());
    EXPECT_TRUE(Game()->mAnimating) << "the spin wheel runs";
    EXPECT_EQ(Map().GetBallCount(), before) << "balls go only at the top speed";
    ASSERT_TRUE(RunUntil([] { return !Game()->mAnimating; }, 600));
    EXPECT_EQ(Map().GetBallCount(), before - losing);
    EXPECT_EQ(ItemMgr::mInstance->GetItemCnt(1), owned - 1);
}

TEST_F(ScenarioTest, BotWinsLevelOneAndTheWinIsSaved) {
    Start(1);
    const int passedBefore = GlobalData::sCurPassedLevel;
    for (int shot = 0; shot < 40 && Logic().mGameResult == EGameResult::NotYet; ++shot) {
        const float aim = BotChooseAim();
        ASSERT_FALSE(std::isnan(aim));
        Shoot(aim);
    }
    ASSERT_EQ(Logic().mGameResult, EGameResult::Win);
    // Copied now, since the world is reset below and the values read back are compared with these.
    const int stars = Logic().mCurStar;
    EXPECT_GE(stars, 1);
    EXPECT_EQ(Logic().mRewardStar, stars);
    EXPECT_EQ(Logic().mRewardGem, GameConst::GEM_STAR[static_cast<std::size_t>(stars)]);
    const int score = Logic().mCurLevelScore;
    EXPECT_GE(score, 100 * stars);
    EXPECT_GE(GlobalData::sCurPassedLevel, std::max(passedBefore, 1));
    // A fresh start reads the same progress back from the store.
    FreshWorld();
    // The settings store is opened before the global objects start, as they take their saved
    // progress from it.
    ASSERT_TRUE(Settings::Open());
    ASSERT_TRUE(GlobalObjs::CreateAndStart());
    EXPECT_EQ(GlobalData::GetLevelStars(1), stars);
    EXPECT_EQ(GlobalData::GetLevelScore(1), score);
    EXPECT_GE(GlobalData::sCurPassedLevel, 1);
}

// --- the headless runner ------------------------------------------------------------------------

TEST_F(ScenarioTest, SameSeedAndAimsReplayTheSameLines) {
    auto run = [](std::uint64_t seed) {
        SimOptions o;
        o.level = 1;
        o.seed = seed;
        o.aims = {-20, 10, 35, -45, 0, 15};
        o.bot = true;
        o.maxShots = 12;
        o.json = true;
        std::ostringstream out, err;
        EXPECT_EQ(SimRunner::Run(o, out, err), 0) << err.str();
        return out.str();
    };
    // The first run is compared with a later one in the same process, so state left behind by a
    // run shows up as a difference.
    const std::string first = run(11);
    EXPECT_EQ(first, run(11));
    // Two empty texts would be equal as well; this makes sure that a result was written.
    EXPECT_NE(first.find("\"result\""), std::string::npos);
}

TEST_F(ScenarioTest, RunnerRefusesBadInput) {
    std::string error;
    EXPECT_FALSE(SimRunner::ParseAims("10,abc", error));
    EXPECT_NE(error.find("abc"), std::string::npos);
    // 95 lies outside the permitted aims, nan is refused although number parsers commonly take it,
    // and an empty piece between commas is an error, whereas blanks around a number are fine.
    EXPECT_FALSE(SimRunner::ParseAims("10,95", error));
    EXPECT_FALSE(SimRunner::ParseAims("nan", error));
    EXPECT_FALSE(SimRunner::ParseAims("1,,2", error));
    ASSERT_TRUE(SimRunner::ParseAims(" -12.5, 3 ", error));

    struct Case {
        int level;
        const char* map;  // nullptr: no map file
        const char* says;
    } cases[] = {
        {4000, nullptr, "unknown level"},
        {4, nullptr, "no map file"},
        {5, "{ this is not json", "failed to load"},
        {6, "[1, 2, 3]", "failed to load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the runner reads it.
        if (c.map) std::ofstream(mRoot / "assets/RingMaps" / (std::to_string(c.level) + ".json")) << c.map;
        SimOptions o;
        o.level = c.level;
        std::ostringstream out, err;
        EXPECT_EQ(SimRunner::Run(o, out, err), 1);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace rs::test
