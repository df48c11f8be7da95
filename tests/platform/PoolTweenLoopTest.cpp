/*
 * Checks object pooling, tweens, easing curves and the fixed-step loop by running frames by hand
 * and looking at the state they leave. Nothing here waits for real time: RunFrames advances 1/60 s
 * a frame unless told otherwise, so a duration in seconds becomes a frame count, and 0.5 s is 30
 * frames. Tests often stop a frame or two past that count, to leave room for rounding in the
 * summed frame times.
 */
#include <cmath>

#include "platform/EngineFixture.h"
#include "platform/Random.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/Time.h"
#include "platform/pool/Pool.h"
#include "platform/pool/Templates.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"

using namespace rs;

namespace {
// Carries a value that shows whether a pooled object kept its state between uses.
struct Marker : Component {
    int value = 0;
};
struct FixedCounter : Component {
    int steps = 0;
    void FixedUpdate(float) override { ++steps; }
};
}  // namespace

class PoolTest : public EngineTest {
protected:
    void SetUp() override {
        // GoogleTest calls only this override, so without the explicit call the test would not
        // start from a fresh world.
        EngineTest::SetUp();
        Templates::Register("Test/Ball", [](SceneObject& o) { o.Add<Marker>(); });
    }
};

TEST_F(PoolTest, ReturnedObjectsAreReusedAsTheyWereLeftAndOldReferencesGoStale) {
    SceneObject* a = Pool::Take("Test/Ball");
    ASSERT_NE(a, nullptr);
    // The object is named after the last part of the template's path.
    EXPECT_EQ(a->Name(), "Ball");
    a->Get<Marker>()->value = 7;
    a->SetLocalPosition({3, 4, 0});
    ObjRef old = a->Ref();
    Pool::Return(*a);
    EXPECT_FALSE(a->ActiveSelf());
    // The object still exists in the pool, but a reference belongs to one use of it; taking the
    // same object again below does not revive the old reference.
    EXPECT_FALSE(old.Alive());
    EXPECT_EQ(Pool::PooledCount("Test/Ball"), 1u);

    SceneObject* b = Pool::Take("Test/Ball");
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_EQ(b->Get<Marker>()->value, 7);  // the owner rebuilds what it needs
    EXPECT_EQ(b->LocalPosition(), (Vec3{3, 4, 0}));
    EXPECT_FALSE(old.Alive());
    Pool::Return(*b);
    Pool::Return(*b);  // twice is harmless
    // A second entry would let two later takes hand out the same object.
    EXPECT_EQ(Pool::PooledCount("Test/Ball"), 1u);
}

TEST_F(PoolTest, DelayedReturnWaitsGameTimeAndAnEarlierReturnWins) {
    SceneObject* a = Pool::Take("Test/Ball");
    Pool::ReturnAfter(*a, 1.2f);
    // 1.2 s is 72 frames: after 71 the object is still out, after 73 it must be back.
    FrameLoop::RunFrames(71);
    EXPECT_TRUE(a->ActiveSelf());
    FrameLoop::RunFrames(2);
    EXPECT_FALSE(a->ActiveSelf());

    SceneObject* b = Pool::Take("Test/Ball");
    EXPECT_EQ(b, a);
    Pool::ReturnAfter(*b, 1.0f);
    Pool::Return(*b);
    SceneObject* c = Pool::Take("Test/Ball");  // reused before the old timer would fire
    // The dropped timer was due after 60 frames, so 90 would show it switching off an object that
    // is in use again.
    FrameLoop::RunFrames(90);
    EXPECT_TRUE(c->ActiveSelf());
}

TEST_F(PoolTest, UnknownTemplateLogsAndGivesNothing) {
    LogCapture cap;
    EXPECT_EQ(Pool::Take("Nope/Thing"), nullptr);
    EXPECT_TRUE(cap.Contains("Nope/Thing", LogLevel::Error));
}

class TweenTest : public EngineTest {};

TEST_F(TweenTest, MoveReachesItsTargetAndCompletesOnce) {
    SceneObject& o = World::Create("o");
    int done = 0;
    Tween::Move(o, {2, 0, 0}, 0.5f, Ease::Linear, [&] { ++done; });
    FrameLoop::RunFrames(15);
    // Halfway after 15 of 30 frames. One frame moves 2/30, about 0.067, so the tolerance is
    // tighter than a single frame's step.
    EXPECT_NEAR(o.Position().x, 1.0f, 0.05f);
    FrameLoop::RunFrames(16);
    EXPECT_FLOAT_EQ(o.Position().x, 2.0f);
    EXPECT_EQ(done, 1);
    // More frames after the end, to catch a callback that fires again.
    FrameLoop::RunFrames(5);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, ANewTweenOfTheSamePropertyReplacesTheRunningOne) {
    SceneObject& o = World::Create("o");
    int first = 0, second = 0, scaled = 0;
    Tween::Move(o, {10, 0, 0}, 1.0f, Ease::Linear, [&] { ++first; });
    Tween::Scale(o, {2, 2, 2}, 0.2f, Ease::OutBack, [&] { ++scaled; });
    FrameLoop::RunFrames(6);
    Tween::Move(o, {0, 5, 0}, 0.2f, Ease::Linear, [&] { ++second; });
    // With the 6 frames before, this passes the 60 the first move needed, so its callback would
    // have run had it not been replaced.
    FrameLoop::RunFrames(70);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(scaled, 1);  // a different property keeps running
    EXPECT_NEAR(o.Position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(o.LocalScale().x, 2.0f, 1e-5f);
}

TEST_F(TweenTest, FadeReachesFadeablesAndTweensStopWithTheirObject) {
    SceneObject& o = World::Create("o");
    auto& sprite = o.Add<SpriteRenderer>();
    Tween::Fade(o, 0.0f, 0.1f);
    FrameLoop::RunFrames(8);
    EXPECT_FLOAT_EQ(sprite.color.a, 0.0f);

    SceneObject& p = World::Create("p");
    bool done = false;
    Tween::Move(p, {5, 5, 0}, 0.5f, Ease::Linear, [&] { done = true; });
    p.Destroy();
    // Longer than the tween's 30 frames: its callback is dropped with the object, not called early
    // or late.
    FrameLoop::RunFrames(40);
    EXPECT_FALSE(done);
    EXPECT_EQ(Tween::RunningCount(), 0u);
}

TEST(Ease, CurvesStartAtZeroAndEndAtOne) {
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, Ease::InExpo, Ease::OutExpo,
                   Ease::InOutExpo, Ease::InBack, Ease::OutBack, Ease::OutElastic, Ease::Default}) {
        EXPECT_NEAR(Evaluate(e, 0), 0.0f, 1e-3f) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 1), 1.0f, 1e-3f) << static_cast<int>(e);
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_EQ(EaseFromName("OutElastic"), Ease::OutElastic);
    // An unknown name falls back to Default, which the loop above checks as a usable curve.
    EXPECT_EQ(EaseFromName("bogus"), Ease::Default);
}

class LoopTest : public EngineTest {};

TEST_F(LoopTest, FixedStepsPerFrameFollowTheAccumulator) {
    SceneObject& o = World::Create("o");
    auto& counter = o.Add<FixedCounter>();
    struct Case { float frame; int frames; int expected; };
    // 60 fps gives 50 steps a second; 30 fps two steps on some frames; a long stall is capped.
    for (Case c : {Case{1 / 60.f, 60, 50}, Case{1 / 30.f, 30, 50}, Case{0.01f, 10, 5}}) {
        // Only the counter restarts; time left over in the accumulator carries into the next case,
        // one reason for the tolerance of one step.
        counter.steps = 0;
        FrameLoop::RunFrames(c.frames, c.frame);
        EXPECT_NEAR(counter.steps, c.expected, 1) << c.frame;
    }
    counter.steps = 0;
    // At 50 steps a second, 5 s would ask for 250 steps; the cap limits what one long frame can
    // cost.
    FrameLoop::Frame(5.0f);
    EXPECT_EQ(counter.steps, FrameLoop::kMaxFixedSteps);
    counter.steps = 0;
    Time::SetTimeScale(0);
    FrameLoop::RunFrames(10);
    EXPECT_EQ(counter.steps, 0);
}

TEST_F(LoopTest, SameSeedAndFrameCountGiveTheSameState) {
    auto run = [] {
        // Needed although the fixture already did it: the second run must also start at game time
        // zero with no objects left from the first.
        FreshWorld();
        Random::Seed(1234);
        SceneObject& o = World::Create("o");
        struct Wander : Component {
            void FixedUpdate(float dt) override {
                Vec3 p = Object().LocalPosition();
                // Braces evaluate their elements from left to right, so the two draws come in a
                // fixed order. The float range gives a fraction from -1 to 1, the integer one 0, 1
                // or 2.
                Object().SetLocalPosition({p.x + Random::Range(-1.0f, 1.0f) * dt, p.y + Random::Range(0, 3) * dt, 0});
            }
        };
        o.Add<Wander>();
        FrameLoop::RunFrames(300);
        // The pair holds copies, so the result outlives the object, which the next run's fresh
        // world removes.
        return std::make_pair(o.Position(), Time::GameTime());
    };
    auto a = run();
    auto b = run();
    // Exact equality on purpose: the same seed and frames must repeat to the last bit, not just
    // nearly.
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    EXPECT_NEAR(a.second, 5.0, 1e-6);
}
