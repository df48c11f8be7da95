/*
 * Drives a GameMap through its public calls and checks which balls it reports, what a new turn
 * changes, what snapshots bring back and how balls look and animate. Balls are placed by
 * "layer_phase_index" addresses, the map is queried or changed, and FrameLoop::RunFrames then
 * moves time on at 60 frames a second for effects that finish later. Calls that change the board
 * take effect in its counts at once, while fades, growth and falls need those frames. Later
 * fixtures cover links far from the centre and, with physics installed, falling balls and wall
 * contacts.
 */
#include <gtest/gtest.h>

#include <set>

#include "board/BoardTestSupport.h"
#include "board/FrameAnim.h"
#include "board/IShooterQueue.h"
#include "platform/Random.h"
#include "platform/loop/FrameLoop.h"

namespace rs::test {
namespace {

using C = EColorType;
using T = EBallType;

// Gives each test an empty map, set up after BoardTest::SetUp because that is where the map
// pointer has to be ready.
class Queries : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        map->InitEmptyMap("1", {}, false);
    }
    // Returns what CreateANewBall returns, so a test can keep the pointer and watch the ball after
    // it has left the board.
    Ball* Put(T t, C c, const char* id) {
        int l, p, i;
        GameMap::ParseBallID(id, l, p, i);
        return map->CreateANewBall(t, c, l, p, i);
    }
    // Builds each address from the ball's own fields, not from its table key. The set drops order,
    // so comparisons do not depend on how the search walks the board.
    std::set<std::string> Ids(const std::vector<Ball*>& balls) {
        std::set<std::string> out;
        for (Ball* b : balls) out.insert(GameMap::BallID(b->mLayer, b->mPhase, b->mIndex));
        return out;
    }
};

// Freed places are handed out last in, first out, and Keys() lists by place, not by age: 1_0_1
// stands ahead of 1_0_0 in the result though it was added after it.
TEST_F(Queries, TableReusesTheLastRemovedPlaceFirst) {
    for (const char* id : {"0_0_0", "0_0_1", "0_1_0", "0_1_1"}) Put(T::Color, C::Red, id);
    map->DeleteBall("0_0_1", false);
    map->DeleteBall("0_1_0", false);
    Put(T::Color, C::Red, "1_0_0");  // takes 0_1_0's place
    Put(T::Color, C::Red, "1_0_1");  // then 0_0_1's
    Put(T::Color, C::Red, "1_0_2");  // then the end
    EXPECT_EQ(map->mBallDic.Keys(), (std::vector<std::string>{"0_0_0", "1_0_1", "1_0_0", "0_1_1", "1_0_2"}));
}

// A ball is linked when a chain of touching balls joins it to layer 0. A lone ball on layer 0 is
// linked by itself, while two that touch each other on layers 1 and 2 are both loose.
TEST_F(Queries, LinkedAndUnlinked) {
    Put(T::Color, C::Red, "0_3_1");
    EXPECT_EQ(Ids(map->GetLinkedBalls()), (std::set<std::string>{"0_3_1"}));
    EXPECT_TRUE(map->GetUnlinkedBalls().empty());

    map->DeleteAllBalls(false);
    Put(T::Color, C::Red, "1_0_0");
    Put(T::Color, C::Red, "2_0_0");
    EXPECT_TRUE(map->GetLinkedBalls().empty());
    EXPECT_EQ(Ids(map->GetUnlinkedBalls()), (std::set<std::string>{"1_0_0", "2_0_0"}));

    // Stones conduct.
    map->DeleteAllBalls(false);
    Put(T::Stone, C::Red, "0_0_0");
    Put(T::Stone, C::Red, "1_0_0");
    Put(T::Stone, C::Red, "2_0_0");
    Put(T::Color, C::Red, "3_3_0");  // alone far below
    EXPECT_EQ(Ids(map->GetLinkedBalls()), (std::set<std::string>{"0_0_0", "1_0_0", "2_0_0"}));
    EXPECT_EQ(Ids(map->GetUnlinkedBalls()), (std::set<std::string>{"3_3_0"}));
}

TEST_F(Queries, LinkedSearchOnAFullBoardNeedsNoDeepStack) {
    // Layer l has l + 2 places in each of its six phases, so twenty layers hold 6 x (2 + 3 + ... +
    // 21) = 6 x 230 = 1380 balls.
    for (int l = 0; l < 20; ++l)
        for (int p = 0; p < 6; ++p)
            for (int i = 0; i <= l + 1; ++i) map->CreateANewBall(T::Color, C::Red, l, p, i);
    ASSERT_EQ(map->GetBallCount(), 1380);
    EXPECT_EQ(map->GetLinkedBalls().size(), 1380u);
    // Cut ring 10 all round: everything outside falls.
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i <= 11; ++i) map->DeleteBall(10, p, i, false);
    const auto unlinked = map->GetUnlinkedBalls();
    // Layers 11 to 19 hold 6 x (13 + ... + 21) = 6 x 153 = 918 balls, and all of them must be
    // reported once ring 10 is gone.
    int outside = 0;
    for (int l = 11; l < 20; ++l) outside += 6 * (l + 2);
    EXPECT_EQ(static_cast<int>(unlinked.size()), outside);
    for (Ball* b : unlinked) EXPECT_GT(b->mLayer, 10);
}

TEST_F(Queries, CountsAndColourList) {
    Put(T::Stone, C::Green, "0_0_0");
    Put(T::Zombie, C::Yellow, "0_0_1");
    Put(T::Bomb, C::Red, "0_1_0");
    Put(T::Color, C::Blue, "0_1_1");
    Put(T::Ice, C::Purple, "0_2_0");
    Put(T::Color, C::Red, "0_2_1");
    // Three of the six balls count as comboable. Green and yellow sit only on the Stone and the
    // Zombie and stay out of the colour list; red sits on two balls and is listed once.
    EXPECT_EQ(map->GetComboableBallCount(), 3);
    EXPECT_EQ(map->GetBallsColorList(), (std::vector<C>{C::Red, C::Blue, C::Purple}));
    EXPECT_EQ(map->GetBallsColorCount(), 3);
    EXPECT_EQ(map->GetTypedBallCount(T::Color, C::Red), 1);
    EXPECT_EQ(map->GetTypedBallCount(T::Color, C::Green), 0);
    EXPECT_EQ(map->GetTypedBallCount(T::Stone, C::Rand), 1);
    EXPECT_EQ(map->GetTypedBallCount(T::Bomb, C::Blue), 1);  // only Color balls test the colour
}

TEST_F(Queries, FallingBallsLeaveAtOnceAndReturnLater) {
    Ball* b = Put(T::Color, C::Red, "0_0_0");
    Put(T::Color, C::Red, "0_0_1");
    // Passing true makes the ball fall instead of vanishing: it leaves the count and the centre's
    // children at once, yet its object stays active for the drop.
    map->DeleteBall("0_0_0", true);
    EXPECT_EQ(map->GetBallCount(), 1);
    EXPECT_TRUE(b->mIsFlyBall);
    EXPECT_TRUE(b->Object().ActiveSelf());
    EXPECT_NE(b->Object().Parent(), map->GetCenter());
    map->DeleteBall("0_0_0", true);  // gone already: nothing happens
    FrameLoop::RunFrames(66);       // 1.1 s
    EXPECT_TRUE(b->Object().ActiveSelf());
    // That makes 78 frames, or 1.3 s, so the object must be switched off somewhere between 1.1 s
    // and 1.3 s. It is deactivated, not destroyed, which is why b can still be read.
    FrameLoop::RunFrames(12);
    EXPECT_FALSE(b->Object().ActiveSelf());
}

TEST_F(Queries, SpinStripsOnlyFarBallsAndNeverLayerZero) {
    // The limit is 0.7 of this distance, so 0.7 here. The ball on layer 0 lies beyond that too,
    // and its absence from the result shows that the layer itself exempts it.
    map->mMinCenterWallDistance = 1.0f;  // very close walls
    Put(T::Color, C::Red, "0_0_0");
    Put(T::Color, C::Red, "1_0_0");   // 3 x 0.85 = 2.55 > 0.7
    Put(T::Color, C::Red, "2_1_1");
    const auto got = map->FindSpinLosingBalls();
    // The order matters as well as the count: the inner ball comes before the outer one.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->mLayer, 1);
    EXPECT_EQ(got[1]->mLayer, 2);
    map->mMinCenterWallDistance = 10.0f;  // 7 > every distance here
    EXPECT_TRUE(map->FindSpinLosingBalls().empty());
}

TEST_F(Queries, SplittingBudsIntoTheFirstFreeNeighbour) {
    map->mRandColorList = {C::Red, C::Blue};
    Ball* s = Put(T::Spliting, C::Red, "0_0_0");
    // Fills one neighbour of the splitter, so the bud has to pass over it and land on 0_0_1.
    Put(T::Color, C::Red, "0_5_1");
    map->OnNewTurn();
    Ball* bud = map->GetBall("0_0_1");
    ASSERT_NE(bud, nullptr);
    EXPECT_EQ(bud->mBallType, T::Color);
    EXPECT_EQ(bud->mColorType, C::Blue);
    EXPECT_EQ(bud->Object().LocalScale().x, 0.0f);  // grows in after 0.15 s
    // The bud is on the board in the same call, at scale zero; only its growth is spread over the
    // following frames.
    EXPECT_EQ(map->GetBallCount(), 3);
    FrameLoop::RunFrames(30);
    EXPECT_NEAR(bud->Object().LocalScale().x, 1.0f, 1e-4);
    EXPECT_EQ(s->mBallType, T::Spliting);
}

TEST_F(Queries, TwoSplittersContestOneSlot) {
    map->mRandColorList = {C::Red, C::Blue};
    // 0_0_0 and 0_0_1 both split; 0_0_0's only free neighbour is 1_0_1, which 0_0_1 also sees.
    Put(T::Spliting, C::Red, "0_0_0");
    Put(T::Spliting, C::Red, "0_0_1");
    for (const char* id : {"0_5_1", "1_5_2", "1_0_0", "0_1_0", "1_0_2"}) Put(T::Stone, C::Red, id);
    // Seven balls are placed, and one bud makes eight. The slot must be checked again when the
    // second splitter acts, or two balls would be put at 1_0_1.
    map->OnNewTurn();
    EXPECT_NE(map->GetBall("1_0_1"), nullptr);
    EXPECT_EQ(map->GetBallCount(), 8);  // the second splitter had no free slot left
}

TEST_F(Queries, ChangingBallsTakeAnotherColour) {
    map->mRandColorList = {C::Red, C::Blue};
    Ball* b = Put(T::Changing, C::Red, "0_0_0");
    int kept = 0;
    C last = C::Red;
    for (int turn = 0; turn < 40; ++turn) {
        map->OnNewTurn();
        // Adds one for each turn that leaves the colour as it was; the later check wants none in
        // forty turns.
        kept += b->mColorType == last;
        last = b->mColorType;
        EXPECT_TRUE(last == C::Red || last == C::Blue);
        EXPECT_EQ(b->mBallType, T::Changing);
    }
    EXPECT_EQ(kept, 0);  // 1/2048 a turn; the seed is fixed
    // With a single colour to draw from, no different one exists once the ball is Green, so the
    // second turn must settle for Green again instead of searching on.
    map->mRandColorList = {C::Green};
    map->OnNewTurn();
    EXPECT_EQ(b->mColorType, C::Green);
    map->OnNewTurn();
    EXPECT_EQ(b->mColorType, C::Green);
}

// Stands in for the shooter on both sides of a snapshot: the getters supply what is saved, and
// RestoreLastQueue notes what comes back. The restored colours go into their own list, so they
// cannot be mistaken for the live queue.
struct FakeShooter : IShooterQueue {
    std::vector<C> queue{C::Red, C::Blue};
    int length = 3;
    std::vector<C> restored;
    std::vector<C> GetQueueColors() const override { return queue; }
    int GetQueueLength() const override { return length; }
    void RestoreLastQueue(const MapSnapshot& s) override {
        length = s.mQueueLength;
        restored = s.mQueue;
    }
};

TEST_F(Queries, SnapshotsRestoreBallsCentreAndQueue) {
    FakeShooter shooter;
    map->mShooter = &shooter;
    Ball* gone = Put(T::Color, C::Red, "0_0_0");
    Ball* changing = Put(T::Changing, C::Red, "0_0_1");
    map->GetCenter()->SetLocalEuler({0, 0, 30});
    map->SaveSnapshot();

    // Each change from here to the restore is undone by a different part of it: a ball removed,
    // one added, one recoloured, the centre turned, and the queue's colours and length replaced.
    map->DeleteBall(*gone, false);
    Put(T::Color, C::Blue, "1_0_0");
    changing->SetBallType(T::Changing, C::Blue);
    map->GetCenter()->SetLocalEuler({0, 0, 200});
    shooter.queue = {C::Green};
    shooter.length = 5;

    LogCapture log;
    map->RestoreLastSnapShot();
    EXPECT_TRUE(log.Contains("Restore Last Snap Shot"));
    EXPECT_EQ(map->GetBallCount(), 2);
    EXPECT_EQ(map->GetBall("1_0_0"), nullptr);
    ASSERT_NE(map->GetBall("0_0_0"), nullptr);
    EXPECT_EQ(map->GetBall("0_0_0")->mColorType, C::Red);
    // A ball that is still on the board is recoloured in place, so pointers to it stay good. The
    // deleted one is only looked up by address, since nothing here requires it to be the same
    // object.
    EXPECT_EQ(map->GetBall("0_0_1"), changing);
    EXPECT_EQ(changing->mColorType, C::Red);
    EXPECT_FLOAT_EQ(map->GetCenter()->LocalEuler().z, 30.0f);
    EXPECT_EQ(shooter.length, 3);
    EXPECT_EQ(shooter.restored, (std::vector<C>{C::Red, C::Blue}));
    // Restoring uses the snapshot up, so a further restore steps back to an earlier save or, as
    // here, finds none and leaves the board alone.
    EXPECT_TRUE(map->mSnapshotList.empty());
    map->RestoreLastSnapShot();  // empty list: nothing
    EXPECT_EQ(map->GetBallCount(), 2);
}

TEST_F(Queries, TwentySnapshotsAtMost) {
    for (int n = 0; n < 21; ++n) {
        map->CreateANewBall(T::Color, C::Red, 1, n / 3, n % 3);
        map->SaveSnapshot();  // save n holds n + 1 balls
    }
    // The twenty-first save pushes out the oldest, the one with a single ball. Twenty restores
    // then run from save 20 back to save 1, which holds two balls, and one more finds the list
    // empty.
    EXPECT_EQ(map->mSnapshotList.size(), 20u);
    for (int n = 0; n < 20; ++n) map->RestoreLastSnapShot();
    EXPECT_EQ(map->GetBallCount(), 2);  // as at the second save
    map->RestoreLastSnapShot();
    EXPECT_EQ(map->GetBallCount(), 2);
}

TEST_F(Queries, SnapshotKeepsTheFirstOfTwoEqualAddresses) {
    Ball* a = Put(T::Color, C::Red, "0_0_0");
    Ball* b = Put(T::Color, C::Blue, "0_0_1");
    // The table still files this ball under 0_0_1, but its fields now spell 0_0_0. The snapshot
    // goes by the fields, so it meets the same address twice, logs an error and keeps the first
    // ball.
    b->mIndex = 0;  // never made by the board; a snapshot still copes
    LogCapture log;
    MapSnapshot s = map->CreateSnapshot();
    EXPECT_TRUE(log.Contains("Ball ID already exists:0_0_0", LogLevel::Error));
    ASSERT_EQ(s.mBalls.size(), 1u);
    EXPECT_EQ(s.mBalls[0].second.mColorType, a->mColorType);
}

// --- looks -------------------------------------------------------------------------------------

TEST_F(Queries, IceLooksAndItsFadeIn) {
    Ball* b = Put(T::Ice, C::Blue, "0_0_0");
    // Ice hides the ball's own sprite and shows the mask layer in its place, starting at alpha 0.1
    // and fading in over the next frames.
    EXPECT_FALSE(b->mSprRenderer->Enabled());
    EXPECT_TRUE(b->m_MaskLayer->Object().ActiveSelf());
    EXPECT_EQ(b->m_MaskLayer->SpriteName(), "Balls/Ice");
    EXPECT_FLOAT_EQ(b->m_MaskLayer->color.a, 0.1f);
    FrameLoop::RunFrames(30);
    EXPECT_GE(b->m_MaskLayer->color.a, 1.0f);
    // Alpha may settle slightly above 1, so the value reached is kept for comparison; a restarted
    // fade would drop it back to 0.1.
    const float settled = b->m_MaskLayer->color.a;
    b->SetIsIce(true);  // already ice: no new fade-in
    EXPECT_FLOAT_EQ(b->m_MaskLayer->color.a, settled);
    // Thawing turns the ball into an ordinary Color ball that keeps its blue. Calling it again on
    // a ball that is no longer ice changes nothing.
    b->SetIsIce(false);
    EXPECT_EQ(b->mBallType, T::Color);
    EXPECT_TRUE(b->mSprRenderer->Enabled());
    EXPECT_EQ(b->mSprRenderer->SpriteName(), "Balls/Blue");
    EXPECT_FALSE(b->m_MaskLayer->Object().ActiveSelf());
    b->SetIsIce(false);
    EXPECT_EQ(b->mBallType, T::Color);
}

TEST_F(Queries, ChangingFramesStayUntilTheKindIsSetAgain) {
    Ball* b = Put(T::Changing, C::Red, "0_0_0");
    FrameAnim* anim = b->m_MaskLayerFramAnim;
    ASSERT_EQ(anim->mFrames.size(), 11u);
    EXPECT_EQ(anim->mFrames[10]->name, "Balls/Changing_Red_10");
    // The ball's own sprite is fully transparent while the mask layer plays the frames. Setting
    // the colour therefore swaps only the hidden picture, and the red frames chosen with the kind
    // keep showing.
    EXPECT_FLOAT_EQ(b->mSprRenderer->color.a, 0.0f);
    b->SetBallColor(C::Yellow);
    EXPECT_EQ(anim->mFrames[0]->name, "Balls/Changing_Red_0");
    EXPECT_EQ(b->mSprRenderer->SpriteName(), "Balls/Yellow");
}

TEST_F(Queries, SplitFramesAreLoadedOnceAndPingPong) {
    Ball* a = Put(T::Spliting, C::Pink, "0_0_0");
    EXPECT_EQ(Ball::sSplitFramesDic().size(), 5u);
    Put(T::Spliting, C::Pink, "0_0_1");
    // The second pink splitter adds no entry, so it shares the frames already in the static table.
    EXPECT_EQ(Ball::sSplitFramesDic().size(), 5u);
    FrameAnim* anim = a->m_MaskLayerFramAnim;
    std::vector<int> shown{anim->mCurFrameIdx};
    // Only changes of index are noted, so each number in the list is one step. The turning points
    // 4 and 0 appear once per pass: the animation reverses without showing an end frame twice in a
    // row.
    for (int n = 0; n < 68; ++n) {  // a little over 1 s: a step every 6 or 7 frames
        FrameLoop::RunFrames(1);
        if (anim->mCurFrameIdx != shown.back()) shown.push_back(anim->mCurFrameIdx);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 3, 2, 1, 0, 1}));
}

TEST_F(Queries, MissingFrameImagesAreLoggedAndLeftEmpty) {
    std::filesystem::remove(Paths::AssetDir() / "Balls" / "Split_White_2.png");
    // Without this, a picture loaded earlier could still be served from the cache and the removed
    // file would go unnoticed.
    Resources::ClearCache();
    LogCapture log;
    Ball* b = Put(T::Spliting, C::White, "0_0_0");
    EXPECT_TRUE(log.Contains("Didn't find Sprite resource at:Balls/Split_White_2", LogLevel::Error));
    // The missing picture keeps its slot as an empty one, so frame 3 stays at index 3 and the
    // timing of the sequence is not shortened.
    EXPECT_FALSE(b->m_MaskLayerFramAnim->mFrames[2].has_value());
    EXPECT_TRUE(b->m_MaskLayerFramAnim->mFrames[3].has_value());
    // Put it back for the other tests sharing the folder.
    WritePng(Paths::AssetDir() / "Balls" / "Split_White_2.png", 4, 4);
}

TEST_F(Queries, FrameAnimEndActions) {
    using A = FrameAnim::EAnimEndAction;
    struct Case {
        A action;
        std::vector<int> frames;  // indexes shown over 0.6 s, from 0, three frames
        bool playing, active;
    };
    // DeactiveObj runs one past its last frame, so its index ends at 3. Loop and PingPong are the
    // two that go on playing.
    const Case cases[] = {
        {A::KeepLast, {0, 1, 2}, false, true},
        {A::KeepFirst, {0, 1, 2, 0}, false, true},
        {A::Loop, {0, 1, 2, 0, 1, 2}, true, true},
        {A::PingPong, {0, 1, 2, 1, 0, 1}, true, true},
        {A::DeactiveObj, {0, 1, 2, 3}, false, false},
    };
    for (const Case& c : cases) {
        SceneObject& o = World::Create("anim");
        o.Add<SpriteRenderer>();
        auto& anim = o.Add<FrameAnim>();
        // Disabled while it is being filled, so that enabling it below starts playback with the
        // frames and the end action already in place.
        anim.SetEnabled(false);
        // The empty middle frame still takes its turn, which is why index 1 appears in each
        // expected list.
        anim.mFrames = {Resources::LoadImage("Balls/Red"), std::nullopt, Resources::LoadImage("Balls/Blue")};
        anim.mEndActionType = c.action;
        anim.SetEnabled(true);
        std::vector<int> got{anim.mCurFrameIdx};
        for (int n = 0; n < 36; ++n) {
            FrameLoop::RunFrames(1);
            if (anim.mCurFrameIdx != got.back()) got.push_back(anim.mCurFrameIdx);
        }
        EXPECT_EQ(got, c.frames) << static_cast<int>(c.action);
        EXPECT_EQ(anim.mPlaying, c.playing);
        EXPECT_EQ(o.ActiveSelf(), c.active);
        World::DestroyImmediate(o);
    }
    SceneObject& o = World::Create("anim");
    o.Add<SpriteRenderer>();
    auto& anim = o.Add<FrameAnim>();
    anim.SetEnabled(false);
    anim.mFrames = {std::nullopt};
    anim.mEndActionType = A::DestroyObj;
    // The index stays at -1 until the delay of 0.05 s, three frames, has passed. Twelve frames are
    // 0.2 s, enough for the delay and the single frame.
    anim.mPlayDelay = 0.05f;
    anim.SetEnabled(true);
    EXPECT_EQ(anim.mCurFrameIdx, -1);
    // The reference can be asked whether the object is alive after it has destroyed itself; o and
    // anim must not be used by then.
    const ObjRef ref = o.Ref();
    FrameLoop::RunFrames(12);
    EXPECT_FALSE(ref.Alive());
}

}  // namespace
}  // namespace rs::test

namespace rs::test {
namespace {

class LinkedEdges : public BoardTest {};

TEST_F(LinkedEdges, LinksReachPastTheSearchedLayers) {
    map->InitEmptyMap("1", {}, false);
    // A corner ray out to layer 22: the new-shell command places corners with no layer limit.
    for (int l = 0; l <= 22; ++l) map->CreateANewBall(EBallType::Color, EColorType::Red, l, 0, 0);
    map->CreateANewBall(EBallType::Color, EColorType::Red, 23, 5, 24);  // touches 22_0_0 only
    map->CreateANewBall(EBallType::Color, EColorType::Red, 30, 0, 0);   // touches nothing
    // The ray gives 23 balls, layers 0 to 22, and 23_5_24 makes 24. That ball is the last place of
    // its ring, so its only way back is through the corner 22_0_0, beyond the twenty layers of a
    // full board.
    EXPECT_EQ(map->GetLinkedBalls().size(), 24u);
    const auto loose = map->GetUnlinkedBalls();
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0]->mLayer, 30);
}

}  // namespace
}  // namespace rs::test

#include "platform/physics/Physics.h"
#include "events/EventMgr.h"

namespace rs::test {
namespace {

// Physics goes in before the map is initialised, so the balls these tests create are made with it
// already running.
class BoardPhysics : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Physics::Install();
        map->InitEmptyMap("1", {}, false);
    }
};

TEST_F(BoardPhysics, FallingBallsDropAsTriggers) {
    Ball* b = map->CreateANewBall(EBallType::Color, EColorType::Red, 0, 0, 0);
    ASSERT_TRUE(b->Object().Get<RigidBody>()->IsKinematic());
    const float y0 = b->Object().Position().y;
    map->DeleteBall(*b, true);
    // A falling ball becomes a trigger, so it passes through others without pushing them, and it
    // stops being kinematic so that gravity can move it.
    EXPECT_TRUE(b->Object().Get<CircleCollider>()->IsTrigger());
    EXPECT_FALSE(b->Object().Get<RigidBody>()->IsKinematic());
    EXPECT_TRUE(b->Object().Get<RigidBody>()->UseGravity());
    FrameLoop::RunFrames(30);
    EXPECT_LT(b->Object().Position().y, y0 - 0.5f);
    // Back on the board later: a fixed, solid part of the cluster again.
    FrameLoop::RunFrames(60);
    Ball* again = map->CreateANewBall(EBallType::Color, EColorType::Red, 0, 0, 1);
    // After 90 frames, 1.5 s, the fallen ball is back in stock and is handed out again. Everything
    // the fall changed must be reset on reuse: body, collider and the fly flag.
    ASSERT_EQ(again, b);
    EXPECT_TRUE(again->Object().Get<RigidBody>()->IsKinematic());
    EXPECT_FALSE(again->Object().Get<CircleCollider>()->IsTrigger());
    EXPECT_FALSE(again->mIsFlyBall);
}

TEST_F(BoardPhysics, BoardBallsReportWallTouchesFlyingOnesDoNot) {
    EventMgr::mInstance = &World::Create("EventMgr").Add<EventMgr>();
    int hits = 0;
    // The counter is captured by reference, so each event raised while frames run shows up in
    // hits.
    EventMgr::AddEventHandler("BallHitWall", EventCallBack::Of(this, "t", [&](const std::any&) { ++hits; }));
    SceneObject& wall = World::Create("right");
    wall.SetLayer(Layers::Wall);
    wall.SetTag("Wall");
    wall.Add<BoxCollider>(Vec2{1, 10});
    wall.SetPosition({1.7f, 0.85f, 0});  // over 0_1_0
    map->CreateANewBall(EBallType::Color, EColorType::Red, 0, 1, 0);
    LogCapture log;
    FrameLoop::RunFrames(3);
    // Contact lasts through all three frames but is reported once, when it begins.
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(log.Contains("BallHitWall"));
    Ball* flying = map->CreateANewBall(EBallType::Color, EColorType::Red, 0, 1, 1);
    // Set before any frame runs. This ball also lies within the tall wall, so the flag alone keeps
    // the count at 1.
    flying->mIsFlyBall = true;
    FrameLoop::RunFrames(3);
    EXPECT_EQ(hits, 1);
}

}  // namespace
}  // namespace rs::test
