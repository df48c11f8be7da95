// The end of a shot: the compliment holds the turn, shots by the centre attach where they touched
// it, trails never stay on a pooled ball, the log says what happened, and the settlement of a
// win over an earlier best.
#include <gtest/gtest.h>

#include <string>

#include "board/Ball.h"
#include "events/EventMgr.h"
#include "platform/Log.h"
#include "platform/loop/Time.h"
#include "platform/pool/Templates.h"
#include "platform/routine/Routine.h"
#include "play/FlyBall.h"
#include "play/PunishBall.h"
#include "platform/pool/Pool.h"
#include "progress/GameConst.h"
#include "scenarios/ScenarioFixture.h"

namespace rs::test {
namespace {

constexpr int kColor = 0;
constexpr int kGreen = 1, kRed = 2;

int TailsOn(const SceneObject& ball) {
    int n = 0;
    for (const SceneObject* c : ball.Children())
        if (c->Name().find("BallTail") != std::string::npos) ++n;
    return n;
}

// Seven red balls round the centre (five of the first ring, two beyond) and a green one on the
// first ring that stays: a burst of the seven earns the first compliment.
class ComplimentTest : public ScenarioTest {
protected:
    std::vector<Ball*> SevenRedsAroundTheCentre() {
        std::vector<BallSpec> balls;
        for (int p = 0; p < 5; ++p) balls.push_back({kColor, kRed, 0, p, 0});
        balls.push_back({kColor, kRed, 1, 0, 0});
        balls.push_back({kColor, kRed, 1, 1, 0});
        balls.push_back({kColor, kGreen, 0, 5, 0});
        WriteMap(3, MapJson(balls, {kRed, kRed, kRed}));
        Start(3);
        std::vector<Ball*> group;
        for (int p = 0; p < 5; ++p) group.push_back(At(0, p, 0));
        group.push_back(At(1, 0, 0));
        group.push_back(At(1, 1, 0));
        for (Ball* b : group) EXPECT_NE(b, nullptr);
        return group;
    }
};

// A burst of seven earns the first compliment; the turn (and aiming) waits for the compliment's
// rise of 0.8 s before the new turn begins.
TEST_F(ComplimentTest, TheTurnEndsOnlyAfterTheComplimentHasRisen) {
    const std::vector<Ball*> group = SevenRedsAroundTheCentre();
    bool turnEnded = false;
    const double start = Time::GameTime();
    double endedAt = -1, lastBallGoneAt = -1;
    StartRoutine(Game()->Object(), Game()->ComboBalls(group, {}, [&] {
        turnEnded = true;
        endedAt = Time::GameTime();
    }));
    ASSERT_TRUE(Game()->mAnimating);
    ASSERT_TRUE(RunUntil([&] { return At(1, 1, 0) == nullptr; }, 120));
    lastBallGoneAt = Time::GameTime();
    ASSERT_TRUE(RunUntil([&] { return turnEnded; }, 240));
    EXPECT_EQ(Logic().mComplimentCount[0], 1);
    EXPECT_GE(endedAt - lastBallGoneAt, 0.8 - 1e-3) << "the new turn waits for the compliment";
    EXPECT_GE(endedAt - start, 0.9 - 1e-3);
    // Aiming was held for the whole burst and compliment.
    EXPECT_FALSE(Game()->mAnimating);
}

// A wall contact while the compliment rises is a contact during the burst: it is ignored.
TEST_F(ComplimentTest, AWallContactDuringTheComplimentDoesNotLose) {
    const std::vector<Ball*> group = SevenRedsAroundTheCentre();
    Ball* stays = At(0, 5, 0);
    StartRoutine(Game()->Object(), Game()->ComboBalls(group, {}, {}));
    ASSERT_TRUE(RunUntil([&] { return At(1, 1, 0) == nullptr; }, 120));
    Frames(20);  // a third of a second into the compliment's rise
    ASSERT_EQ(At(0, 5, 0), stays) << "the green ball stays on the board";
    stays->mLiveTime = 5;
    EventMgr::FireEvent("BallHitWall", std::any(stays));
    EXPECT_EQ(Logic().mGameResult, EGameResult::NotYet);
}

// A board of one ball away from the line of fire: every shot by the centre's middle, before the
// first burst, stays by the centre at layer 0.
TEST_F(ScenarioTest, EveryShotAtTheCentreBeforeABurstAttachesNextToIt) {
    // The shipped ball pictures size the balls and the centre as in the game.
    fs::copy(fs::path(std::getenv("REEFSPIN_ASSETS")) / "Balls", Paths::AssetDir() / "Balls",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}}, {kRed, kRed, kRed}));
    for (int aim = -4; aim <= 4; ++aim) {
        Start(3);
        const int before = Map().GetBallCount();
        Shoot(static_cast<float>(aim));
        EXPECT_EQ(Game()->mLastShot.hit, "Center") << aim;
        ASSERT_FALSE(Game()->mLastShot.slot.empty()) << "aim " << aim << ": the shot vanished";
        EXPECT_EQ(Game()->mLastShot.slot.substr(0, 2), "0_") << aim << ": " << Game()->mLastShot.slot;
        EXPECT_EQ(Map().GetBallCount(), before + 1) << aim;
        EXPECT_EQ(Logic().mGameResult, EGameResult::NotYet) << aim;
    }
}

// However a flight ends, the pooled ball keeps no trail, and the next shot flies with one.
TEST_F(ScenarioTest, APooledShotBallCarriesNoTrail) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}}, {kRed, kRed, kRed, kRed, kRed}, 5));
    Start(3);
    // The trail effect as the level scene has it (a bare object is enough here).
    Templates::Register("Effects/BallTail", [](SceneObject&) {});
    // Straight up the middle: first the centre takes the shot, then the ball it left there.
    struct Case {
        const char* how;
        float aim;
    } cases[] = {{"Center", 0}, {"Ball", 0}};
    for (const Case& c : cases) {
        if (!Game()->CanShoot()) break;
        const int resolved = Game()->mShotsResolved;
        FlyBall* fly = Game()->ShootToward(AimTarget(c.aim));
        ASSERT_NE(fly, nullptr);
        SceneObject& obj = fly->Object();
        EXPECT_EQ(TailsOn(obj), 1) << c.how << ": one trail in flight";
        ASSERT_TRUE(RunUntil([&] { return Game()->mShotsResolved > resolved; }, 1200));
        EXPECT_EQ(Game()->mLastShot.hit, c.how);
        EXPECT_EQ(TailsOn(obj), 0) << Game()->mLastShot.hit;
        EXPECT_FALSE(fly->mTailEffect) << Game()->mLastShot.hit;
        RunUntil([] { return Game()->CanShoot() || Logic().mGameResult != EGameResult::NotYet; }, 1200);
    }
    // A flight cut off by the lost-ball rule, or by the fifth wall, lets its trail go too.
    if (Game()->CanShoot()) {
        FlyBall* fly = Game()->ShootToward(AimTarget(0));
        ASSERT_NE(fly, nullptr);
        SceneObject& obj = fly->Object();
        EXPECT_EQ(TailsOn(obj), 1);
        Frames(1);
        Game()->OnFlyballHitWall(obj, 5);
        EXPECT_EQ(Game()->mLastShot.hit, "Wall5");
        EXPECT_EQ(TailsOn(obj), 0);
    }
}

// A shot that stops where no slot is free goes without a trace; the log says so as plain play.
TEST_F(ScenarioTest, AShotWithoutAFreeSlotIsLoggedAsPlayNotAsAnError) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}, {kColor, kRed, 0, 3, 0}}, {kRed, kRed}));
    Start(3);
    FlyBall* fly = Game()->ShootToward(AimTarget(0));
    ASSERT_NE(fly, nullptr);
    // Put the ball on the centre of an occupied slot: there is no free slot there.
    Ball* hit = At(0, 3, 0);
    fly->Object().SetPosition(hit->Object().Position());
    LogCapture log;
    Game()->OnFlyBallHitBall(hit->Object(), {0, 1, 0});
    EXPECT_TRUE(log.Contains("---Hit ball:", LogLevel::Info));
    EXPECT_FALSE(log.Contains("---Hit ball:", LogLevel::Error));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Handles, not pointers: a punishment ball pooled under the playing state stops counting (it
// would otherwise hold aiming forever), and a board destroyed under it reads as none.
TEST_F(ScenarioTest, ObjectsPooledOrDestroyedUnderThePlayingStateReadAsGone) {
    WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}}, {kRed}, 3, 2));
    Start(3);
    Game()->AddPunishBallsAddFillShooter();
    ASSERT_FALSE(Game()->mPunishBalls.empty());
    const std::size_t sent = Game()->mPunishBalls.size();
    SceneObject* first = Game()->mPunishBalls.front().Get();
    ASSERT_NE(first, nullptr);
    first->Remove<PunishBall>();
    Pool::Return(*first);
    Frames(1);
    EXPECT_LE(Game()->mPunishBalls.size(), sent - 1);
    ASSERT_TRUE(RunUntil([] { return Game()->mPunishBalls.empty(); }, 600));
    EXPECT_TRUE(RunUntil([] { return Game()->CanShoot(); }, 600));

    Game()->mMapObj->Destroy();
    Frames(1);
    EXPECT_EQ(Game()->mMap, nullptr);
    EXPECT_FALSE(Game()->CanShoot());
}

// --- the settlement of a win ------------------------------------------------------------------

class SettlementTest : public ScenarioTest {
protected:
    // A board won by its second shot: the first bursts three reds, the second reaches the centre.
    void WinLevel(int level, int starsAtTheCentre, int previousBest, std::array<int, 3> compliments = {0, 0, 0}) {
        WriteMap(level, MapJson({{kColor, kRed, 0, 3, 0}, {kColor, kRed, 1, 3, 0}, {kColor, kGreen, 0, 0, 0}},
                                {kRed, kGreen, kGreen}));
        Start(level);
        GlobalData::SetLevelStars(level, previousBest);
        Shoot(0);
        ASSERT_EQ(Game()->mLastShot.burst, 3);
        // The stars the board earned up to the winning shot, and the compliments of the level.
        Logic().mCurStar = starsAtTheCentre;
        Logic().mComplimentCount = compliments;
        Shoot(0);
        ASSERT_EQ(Logic().mGameResult, EGameResult::Win);
    }
};

TEST_F(SettlementTest, ThreeStarsOverAnEarlierOneRewardTheDifference) {
    WinLevel(3, 3, 1);
    EXPECT_EQ(Logic().mRewardStar, 2);
    EXPECT_EQ(Logic().mRewardGem, 4) << "GEM_STAR[3] - GEM_STAR[1] = 5 - 1";
    EXPECT_EQ(GlobalData::GetLevelStars(3), 3);
}

TEST_F(SettlementTest, AWorseResultKeepsTheBestAndRewardsNothing) {
    WinLevel(3, 2, 3);
    EXPECT_EQ(Logic().mRewardStar, 0);
    EXPECT_EQ(Logic().mRewardGem, 0);
    EXPECT_EQ(GlobalData::GetLevelStars(3), 3);
}

TEST_F(SettlementTest, AFirstThreeStarWinAwardsItemsByLevel) {
    struct Case {
        int level, previousBest, count;
    } cases[] = {{7, 0, 2}, {10, 2, 2}, {12, 0, 1}, {5, 0, 0}, {7, 3, 0}};
    for (const Case& c : cases) {
        WinLevel(c.level, 3, c.previousBest);
        EXPECT_EQ(Logic().mAwardItemCount, c.count) << "level " << c.level << " best " << c.previousBest;
        if (c.count > 0) {
            EXPECT_TRUE(Logic().mAwardItemID == GameConst::SPIN_GAME_ID || Logic().mAwardItemID == GameConst::LASER_GAME_ID)
                << c.level;
        } else {
            EXPECT_EQ(Logic().mAwardItemID, 0) << c.level;
        }
    }
}

TEST_F(SettlementTest, ScoreOfTwoStarsAndComplimentsThreeOneNone) {
    WinLevel(3, 2, 0, {3, 1, 0});
    EXPECT_EQ(Logic().mCurLevelScore, 225) << "200 + 3 x 5 + 1 x 10";
    EXPECT_EQ(Logic().mRewardStar, 2);
    EXPECT_EQ(Logic().mRewardGem, 3);
}

}  // namespace
}  // namespace rs::test
