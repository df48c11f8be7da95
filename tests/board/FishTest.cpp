/*
 * Checks the fish that gather at the board's centre, whose number follows the stars, and the
 * background fish that dart from a flying ball. The fixture builds a small world: a recording
 * audio backend, the manager, a centre with marker points and three score bar stars, and only then
 * reports the map as loaded. The tests call the manager's static functions and step whole frames,
 * because swims and moves take several frames to finish.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/SoundMgr.h"
#include "board/CenterFish.h"
#include "board/Fish.h"
#include "board/BoardServices.h"
#include "board/FishMgr.h"
#include "board/SceneBg.h"
#include "platform/audio/AudioSource.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/Time.h"
#include "platform/scene/World.h"
#include "platform/settings/Settings.h"
#include "world/FreshWorld.h"

using namespace rs;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Compares x and y only; a test that cares about z has to check it itself.
void ExpectAt(const SceneObject& obj, Vec3 p, const char* what) {
    EXPECT_NEAR(obj.Position().x, p.x, 1e-3f) << what;
    EXPECT_NEAR(obj.Position().y, p.y, 1e-3f) << what;
}

class FishTest : public ::testing::Test {
protected:
    // The backend goes in before the sound manager is made, and the markers and stars exist before
    // OnMapLoaded, which picks the markers up from the centre.
    void SetUp() override {
        FreshWorld();
        Settings::ResetStatics();
        AudioBackend::Install(&backend);
        World::Create("GlobalObjs").Add<SoundMgr>();
        BoardServices::playSoundEffect = [](const std::string& n, float v) { SoundMgr::PlaySoundEffect(n, v); };
        mgrObj = &World::Create("FishMgr");
        mgr = &mgrObj->Add<FishMgr>();
        center = &World::Create("Center");
        // Off the origin, so that mixing up local and world positions would show in the results.
        center->SetPosition({1.0f, 2.0f, 0.0f});
        // Marker points as the centre template carries them.
        for (const auto& names : FishMgr::MarkerNames())
            for (std::size_t i = 0; i < names.size(); ++i) {
                SceneObject& m = World::Create(names[i], center);
                // Spreads each group along x and gives each group size its own height: three names
                // get x = -0.2, 0, 0.2 at y = 0.3, while a lone one sits at (-0.2, 0.1).
                m.SetLocalPosition({0.2f * static_cast<float>(i) - 0.2f, 0.1f * static_cast<float>(names.size()), 0});
            }
        for (int s = 0; s < 3; ++s) {
            SceneObject& star = World::Create("Star" + std::to_string(s));
            star.SetPosition({-2.0f + static_cast<float>(s), 5.0f, 0});
            mgr->m_ScoreBarStars.push_back(&star);
        }
        FishMgr::OnMapLoaded(*center);
        Run(0.05f);
    }
    // The world is cleared while the backend is still installed. The backend is a member of the
    // fixture, so its pointer must be taken out before the fixture is destroyed.
    void TearDown() override {
        FreshWorld();
        AudioBackend::Install(nullptr);
        Settings::ResetStatics();
    }
    // Rounds up to whole frames, so at least the asked time passes: 0.01 s still runs one frame.
    static void Run(float seconds) {
        const int n = static_cast<int>(std::ceil(seconds / kDt));
        FrameLoop::RunFrames(n, kDt);
    }
    // Gives the world position at the time of the call. An unknown name fails the test but does
    // not stop it; the caller goes on with a default vector.
    Vec3 Marker(const char* name) const {
        for (SceneObject* m : mgr->m_CenterFishTrans_1) if (m->Name() == name) return m->Position();
        for (SceneObject* m : mgr->m_CenterFishTrans_2) if (m->Name() == name) return m->Position();
        for (SceneObject* m : mgr->m_CenterFishTrans_3) if (m->Name() == name) return m->Position();
        ADD_FAILURE() << "no marker " << name;
        return {};
    }
    // Counts over the backend's whole request list, so tests compare running totals, not the
    // sounds since the last call.
    int FishInCenterSounds() const {
        int n = 0;
        for (const auto& r : backend.Requests()) n += r.clip == "Sounds/FishInCenter";
        return n;
    }

    NullAudioBackend backend;
    SceneObject* mgrObj = nullptr;
    FishMgr* mgr = nullptr;
    SceneObject* center = nullptr;
};

}  // namespace

TEST_F(FishTest, MapLoadMakesOneFishOnTheSingleMarker) {
    ASSERT_EQ(FishMgr::FishCount(), 1);
    CenterFish* f = FishMgr::GetFish(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Object().Name(), "Fish1");
    EXPECT_EQ(f->mIndex, 0);
    ExpectAt(f->Object(), Marker("FishPos_1"), "first fish");
    // The markers were taken off the centre and keep their place while it turns.
    const Vec3 before = Marker("FishPos_3_1");
    // A marker still hanging on the centre would swing from (0.8, 2.3) to (0.7, 1.8) with this
    // quarter turn.
    center->SetRotationZ(90.0f);
    EXPECT_EQ(mgr->m_CenterFishTrans_3[0]->Parent(), mgrObj);
    ExpectAt(*mgr->m_CenterFishTrans_3[0], before, "marker after the spin");
}

TEST_F(FishTest, CountFollowsStarsAndNeverDropsBelowOne) {
    struct Step {
        int stars;
        int fish;
    };
    // The steps cover growth by one, a drop of two, a jump from one to three and a fall to no
    // stars. Indices and names must stay gapless each time, so a regrown group is again Fish1 to
    // Fish3.
    for (Step s : {Step{0, 1}, Step{1, 1}, Step{2, 2}, Step{3, 3}, Step{1, 1}, Step{3, 3}, Step{0, 1}}) {
        FishMgr::SetFishCount(s.stars);
        Run(2.0f);
        EXPECT_EQ(FishMgr::FishCount(), s.fish) << s.stars << " stars";
        for (int i = 0; i < FishMgr::FishCount(); ++i) {
            EXPECT_EQ(FishMgr::GetFish(i)->mIndex, i);
            EXPECT_EQ(FishMgr::GetFish(i)->Object().Name(), "Fish" + std::to_string(i + 1));
        }
    }
}

TEST_F(FishTest, ThreeFishLineUpInReverseMarkerOrderAndDropToOne) {
    FishMgr::SetFishCount(3);
    Run(2.0f);
    ASSERT_EQ(FishMgr::FishCount(), 3);
    // Fish 0 takes the last marker of the group and fish 2 the first.
    ExpectAt(FishMgr::GetFish(0)->Object(), Marker("FishPos_3_3"), "fish 0");
    ExpectAt(FishMgr::GetFish(1)->Object(), Marker("FishPos_3_2"), "fish 1");
    ExpectAt(FishMgr::GetFish(2)->Object(), Marker("FishPos_3_1"), "fish 2");

    CenterFish* first = FishMgr::GetFish(0);
    FishMgr::SetFishCount(1);
    // The count falls at once, before a frame has run, and the oldest fish is the one that stays.
    // Only its move back to the single marker takes time.
    EXPECT_EQ(FishMgr::FishCount(), 1);
    EXPECT_EQ(FishMgr::GetFish(0), first);
    Run(1.1f);
    ExpectAt(first->Object(), Marker("FishPos_1"), "first fish after losing stars");
}

TEST_F(FishTest, SecondNewFishArrivesPointThreeSecondsAfterTheFirst) {
    // Fish 0 is already there from the map load, so the new ones are indices 1 and 2.
    FishMgr::SetFishCount(3);
    ASSERT_EQ(FishMgr::FishCount(), 3);
    CenterFish* second = FishMgr::GetFish(1);
    CenterFish* third = FishMgr::GetFish(2);
    EXPECT_TRUE(second->IsSwiming());
    EXPECT_TRUE(third->IsSwiming());
    EXPECT_TRUE(FishMgr::HasSwimingFish());
    // The new fish appear at their star of the score bar, pushed back in z.
    EXPECT_NEAR(mgr->m_ScoreBarTrans->Position().z, -0.5f, 1e-5f);

    // The totals of 0.05, 0.25 and 0.35 s bracket the third fish's arrival: still swimming at the
    // second, done at the third. Each arrival adds one sound.
    Run(0.05f);
    EXPECT_FALSE(second->IsSwiming());
    EXPECT_TRUE(third->IsSwiming());
    EXPECT_EQ(FishInCenterSounds(), 1);
    Run(0.2f);
    EXPECT_TRUE(third->IsSwiming());
    Run(0.1f);
    EXPECT_FALSE(third->IsSwiming());
    EXPECT_FALSE(FishMgr::HasSwimingFish());
    EXPECT_EQ(FishInCenterSounds(), 2);
}

TEST_F(FishTest, LookupsAndMovesOutOfRange) {
    FishMgr::SetFishCount(3);
    Run(2.0f);
    EXPECT_EQ(FishMgr::GetFish(5), nullptr);
    EXPECT_EQ(FishMgr::GetFish(-1), nullptr);
    bool called = false;
    // With three fish the valid indices are 0 to 2, so these lie just outside on both sides. The
    // callback must stay silent too, even after time has passed.
    FishMgr::CenterFishMoveToStar(-1, center, 0, [&] { called = true; });
    FishMgr::CenterFishMoveToStar(3, center, 0, [&] { called = true; });
    Run(0.5f);
    EXPECT_FALSE(called);
    EXPECT_FALSE(FishMgr::HasSwimingFish());

    CenterFish* mid = FishMgr::GetFish(1);
    // Taking out the middle fish lowers the count and deactivates its object at once, with no
    // frame in between.
    FishMgr::DeleteFish(mid);
    EXPECT_EQ(FishMgr::FishCount(), 2);
    EXPECT_FALSE(mid->Object().ActiveSelf());
}

TEST_F(FishTest, FishFliesToItsResultStarAndGrowsToItsScale) {
    SceneObject& star = World::Create("ResultStar");
    star.SetPosition({-1.5f, 4.0f, 0});
    star.SetLocalScale(2.0f);
    bool arrived = false;
    double arrivedAt = 0;
    FishMgr::CenterFishMoveToStar(0, &star, 0.2f, [&] {
        arrived = true;
        arrivedAt = Time::GameTime();
    });
    const double start = Time::GameTime();
    CenterFish* fish = FishMgr::GetFish(0);
    EXPECT_TRUE(fish->IsSwiming());
    EXPECT_TRUE(FishMgr::HasSwimingFish());
    // The cap of 600 frames is 10 s, so a fish that never arrives fails the test and does not hang
    // it. The flight limit is well below that: from (0.8, 2.1) to the star d0 is about 2.98, which
    // allows about 7.7 s with the delay.
    for (int i = 0; i < 600 && !arrived; ++i) FrameLoop::Frame(kDt);
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(fish->IsSwiming());
    // Arrival means coming near the star, not landing exactly on it, hence the wide radius. The
    // start marker can be read after the flight because markers stay put.
    const float r = Vec2::Distance(fish->Object().Position().xy(), star.Position().xy());
    const float d0 = Vec2::Distance(Marker("FishPos_1").xy(), star.Position().xy());
    EXPECT_LE(r, 0.55f);
    // Within the flight limit of |d0| * 5 / 2 after the delay.
    EXPECT_LE(arrivedAt - start, 0.2 + d0 * 2.5 + 2 * kDt);
    // The star's scale is 2, so passing 1.5 shows that the fish grew towards it on the way.
    EXPECT_GT(fish->Object().LocalScale().x, 1.5f);
}

TEST_F(FishTest, NoManagerMeansNothingHappens) {
    // Deactivating the object clears the static instance, and the static calls must then cope
    // without one: null, false and zero.
    mgrObj->SetActive(false);
    EXPECT_EQ(FishMgr::mInstance, nullptr);
    FishMgr::SetFishCount(3);
    EXPECT_EQ(FishMgr::GetFish(0), nullptr);
    EXPECT_FALSE(FishMgr::HasSwimingFish());
    EXPECT_EQ(FishMgr::FishCount(), 0);
}

TEST_F(FishTest, BackgroundFishDartsAwayFromTheBall) {
    SceneObject& bg = World::Create("SceneBg");
    SceneObject& fishObj = World::Create("BgFish", &bg);
    fishObj.SetPosition({0, -3, 1});
    auto& fish = fishObj.Add<Fish>();
    auto& sceneBg = bg.Add<SceneBg>();
    // The fish must already be a child of the background when it is collected.
    sceneBg.CollectFishes();
    ASSERT_EQ(sceneBg.mFishes.size(), 1u);
    FrameLoop::Frame(kDt);  // starts swimming
    EXPECT_NEAR(fish.mInitPos.y, -3.0f, 1e-5f);

    // Far away: nothing.
    sceneBg.SetFlyBallPos({3.0f, 3.0f, 0});
    EXPECT_FALSE(fish.mRushing);

    // Sets a known facing, as the frame of swimming may have changed it; the position is read
    // after that frame for the same reason.
    fishObj.SetLocalScale(Vec3{1, 1, 1});  // facing right
    const Vec3 p = fishObj.Position();
    sceneBg.SetFlyBallPos({p.x + 0.3f, p.y, 0});  // just to its right
    EXPECT_TRUE(fish.mRushing);
    EXPECT_LT(fishObj.LocalScale().x, 0);  // turned about
    // Just long enough for the rush, which carries the fish 2 units away from the ball. A longer
    // run could let the resumed swimming shift x out of the tolerance.
    Run(0.85f);
    EXPECT_NEAR(fishObj.Position().x, p.x - 2.0f, 1e-3f);
    EXPECT_NEAR(fishObj.Position().z, 1.0f, 1e-5f);
    EXPECT_FALSE(fish.mRushing);  // swimming again
}

TEST_F(FishTest, BackgroundFishSwimsWithinItsBand) {
    SceneObject& fishObj = World::Create("BgFish");
    fishObj.SetPosition({0, 1, 0.5f});
    fishObj.Add<Fish>();
    // 20 s of frames, checked after each one. ASSERT stops at the first frame outside the band, so
    // one stray fish does not report hundreds of failures.
    for (int i = 0; i < 20 * 60; ++i) {
        FrameLoop::Frame(kDt);
        const Vec3 p = fishObj.Position();
        // The band is 0.5 to either side of the starting height, here y from 0.5 to 1.5, plus a
        // little room for rounding.
        ASSERT_LE(std::fabs(p.y - 1.0f), 0.5f + 1e-4f);
        ASSERT_LE(p.x, 8.0f);
        ASSERT_FLOAT_EQ(p.z, 0.5f);
    }
}
