// Bodies: pushes and drag on the centre, falling balls, the turning cluster, contact reports.
#include <algorithm>
#include <cmath>

#include "PhysicsTestUtil.h"
#include "platform/Log.h"
#include "platform/loop/FrameLoop.h"

namespace rs::test {
namespace {

class Bodies : public PhysicsTest {};

TEST_F(Bodies, ForceAtPointTurnsCentreByTorqueTimesStepOverInertia) {
    SceneObject& c = Circle("BallCenter", {1, 2}, 0.5f, Layers::BallCenter);
    RigidBody& rb = Centre(c, 3, 2, 0);
    Physics::Step(kStep);  // the body exists from the first step on

    // Lever (0.5, 0.25) from the centre, force (1, 3): torque 0.5·3 − 0.25·1 = 1.25.
    rb.AddForceAtPosition({1, 3}, {1.5f, 2.25f});
    Physics::Step(kStep);
    const float w = 1.25f * kStep / 2;
    EXPECT_NEAR(rb.AngularVelocityZ(), w, 1e-6f);
    // The force lasted one step only; the position is held.
    Physics::Step(kStep);
    EXPECT_NEAR(rb.AngularVelocityZ(), w, 1e-6f);
    EXPECT_EQ(c.Position().xy(), Vec2(1, 2));
    EXPECT_EQ(rb.Velocity(), Vec2(0, 0));
    EXPECT_NEAR(c.RotationZ(), 2 * w * kStep * 180 / 3.14159265f, 1e-5f);
}

TEST_F(Bodies, AngularDragSlowsTheTurnStepByStep) {
    for (float drag : {0.5f, 1.5f}) {
        SCOPED_TRACE(drag);
        FreshWorld();
        SceneObject& c = Circle("BallCenter", {0, 0}, 0.5f, Layers::BallCenter);
        RigidBody& rb = Centre(c, 1, 1, drag);
        rb.SetAngularVelocity({0, 0, 2});
        for (int i = 0; i < 50; ++i) Physics::Step(kStep);
        EXPECT_NEAR(rb.AngularVelocityZ(), 2 * std::pow(1 / (1 + kStep * drag), 50.0f), 1e-4f);
    }
}

TEST_F(Bodies, FreezingRotationStopsTheTurnAndReleaseStartsFromRest) {
    SceneObject& c = Circle("BallCenter", {0, 0}, 0.5f, Layers::BallCenter);
    RigidBody& rb = Centre(c, 1, 1, 0);
    rb.SetAngularVelocityZ(3);
    Physics::Step(kStep);
    rb.FreezeRotation(true);
    const float angle = c.RotationZ();
    rb.AddForceAtPosition({0, 10}, {1, 0});
    rb.SetAngularVelocityZ(5);  // ignored while frozen
    Physics::Step(kStep);
    EXPECT_EQ(rb.AngularVelocityZ(), 0);
    EXPECT_EQ(c.RotationZ(), angle);
    rb.FreezeRotation(false);
    EXPECT_EQ(rb.AngularVelocityZ(), 0);
    rb.SetAngularVelocityZ(1);  // the spin wheel's way of turning it
    Physics::Step(kStep);
    EXPECT_NEAR(rb.AngularVelocityZ(), 1, 1e-6f);
    EXPECT_NEAR(c.RotationZ() - angle, kStep * 180 / 3.14159265f, 1e-4f);
}

// A falling ball: gravity on, moves only in the plane, a trigger passing through the floor.
TEST_F(Bodies, FallingTriggerBallFollowsGravityThroughOtherBodies) {
    SceneObject& floor = Box("floor", {0, 0}, {4, 0.5f}, 0, Layers::Default);
    auto& floorLog = floor.Add<ContactLog>();
    SceneObject& ball = Circle("Ball_0_0_0", {0, 2}, 0.32f, Layers::Ball);
    auto& log = ball.Add<ContactLog>();
    auto& rb = ball.Add<RigidBody>();
    rb.SetConstraints(RigidBodyConstraints::FreezePositionZ | RigidBodyConstraints::FreezeRotation);
    ball.Get<CircleCollider>()->SetTrigger(true);

    const int n = 60;
    for (int i = 0; i < n; ++i) Physics::Step(kStep);
    // Semi-implicit Euler from rest: y_n = y0 + g h² n(n+1)/2.
    const float expectY = 2 + Physics::kDefaultGravity * kStep * kStep * n * (n + 1) / 2;
    EXPECT_NEAR(ball.Position().y, expectY, 1e-3f);
    EXPECT_EQ(ball.Position().x, 0);
    EXPECT_EQ(ball.RotationZ(), 0);
    EXPECT_NEAR(rb.Velocity().y, Physics::kDefaultGravity * kStep * n, 1e-3f);
    ASSERT_EQ(log.others.size(), 1u);
    EXPECT_EQ(log.others[0], "floor");
    ASSERT_EQ(floorLog.others.size(), 1u);
    EXPECT_EQ(floorLog.others[0], "Ball_0_0_0");
}

TEST_F(Bodies, OneStepPushChangesVelocityByImpulseOverMass) {
    SceneObject& ball = Circle("ball", {0, 0}, 0.32f, Layers::Ball);
    auto& rb = ball.Add<RigidBody>();
    rb.SetUseGravity(false);
    rb.SetMass(4);
    rb.SetConstraints(RigidBodyConstraints::FreezePositionZ | RigidBodyConstraints::FreezeRotation);
    rb.AddForce(Vec2{3, 4}.Normalized() * 100);
    Physics::Step(kStep);
    ExpectNear(rb.Velocity(), Vec2{0.6f, 0.8f} * (100 * kStep / 4));
    Physics::Step(kStep);
    ExpectNear(rb.Velocity(), Vec2{0.6f, 0.8f} * (100 * kStep / 4));
    EXPECT_EQ(rb.AngularVelocityZ(), 0);
}

TEST_F(Bodies, FrozenAxisHoldsAgainstGravityAndPushes) {
    SceneObject& ball = Circle("ball", {1, 1}, 0.32f);
    auto& rb = ball.Add<RigidBody>();
    rb.SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
    rb.AddForce({10, 10});
    for (int i = 0; i < 10; ++i) Physics::Step(kStep);
    EXPECT_EQ(ball.Position().y, 1);
    EXPECT_NEAR(rb.Velocity().x, 10 * kStep, 1e-6f);
}

// Board balls are children of the centre with kinematic, frozen bodies of their own.
struct Cluster {
    SceneObject* centre;
    RigidBody* rb;
    std::vector<SceneObject*> balls;
};

Cluster MakeCluster(float scale) {
    Cluster cl;
    cl.centre = &World::Create("BallCenter");
    cl.centre->SetLayer(Layers::BallCenter);
    cl.centre->SetLocalScale(scale);
    cl.centre->Add<CircleCollider>(0.7f);
    auto& rb = cl.centre->Add<RigidBody>();
    rb.SetUseGravity(false);
    rb.SetConstraints(RigidBodyConstraints::FreezePosition);
    rb.SetInertia(5);
    rb.SetAngularDrag(0);
    cl.rb = &rb;
    for (int p = 0; p < 6; ++p) {
        SceneObject& b = World::Create("Ball_0_" + std::to_string(p) + "_0", cl.centre);
        b.SetLayer(Layers::Ball);
        b.SetLocalPosition({Vec2{0, 1.2f}.Rotated(-60.0f * p), 0});
        b.Add<CircleCollider>(0.32f);
        auto& brb = b.Add<RigidBody>();
        brb.SetKinematic(true);
        brb.SetUseGravity(false);
        brb.SetConstraints(RigidBodyConstraints::FreezeAll);
        cl.balls.push_back(&b);
    }
    return cl;
}

TEST_F(Bodies, ClusterBallsKeepTheirPlaceWhileTheCentreTurns) {
    Cluster cl = MakeCluster(0.85f);
    Physics::Step(kStep);
    EXPECT_EQ(Physics::BodyCount(), 1);  // one rigid cluster
    EXPECT_EQ(Physics::ColliderCount(), 7);
    const Vec3 local0 = cl.balls[1]->LocalPosition();
    cl.rb->SetAngularVelocityZ(1);
    for (int i = 0; i < 50; ++i) Physics::Step(kStep);  // one radian
    const float deg = cl.centre->RotationZ();
    EXPECT_NEAR(deg, 180 / 3.14159265f, 1e-3f);
    EXPECT_EQ(cl.balls[1]->LocalPosition(), local0);
    for (int p = 0; p < 6; ++p) {
        const Vec2 expect = Vec2{0, 1.2f * 0.85f}.Rotated(-60.0f * p + deg);
        ExpectNear(cl.balls[p]->Position().xy(), expect);
        // The physics world agrees: a ray from outside meets the ball where the scene says it is.
        auto hit = Physics::Raycast(expect * 3, -expect, 10, Layers::Bit(Layers::Ball));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, cl.balls[p]);
        EXPECT_NEAR(hit->distance, 2 * expect.Length() - 0.32f * 0.85f, 1e-3f);
    }
    EXPECT_NEAR(cl.rb->AngularVelocityZ(), 1, 1e-6f);
    EXPECT_EQ(cl.centre->Position().xy(), Vec2(0, 0));
}

TEST_F(Bodies, ClusterBallTouchingWallIsReportedOnceAndPushesNothing) {
    Cluster cl = MakeCluster(1);
    // A wall on the path of ball 0_1_0, which starts at -60° (x > 0) and turns counter-clockwise.
    SceneObject& wall = Box("RightWall", {0, 1.45f}, {0.2f, 0.2f});
    auto& wallLog = wall.Add<ContactLog>();
    std::vector<ContactLog*> logs;
    for (SceneObject* b : cl.balls) logs.push_back(&b->Add<ContactLog>());
    auto& centreLog = cl.centre->Add<ContactLog>();
    cl.rb->SetAngularVelocityZ(2);
    for (int i = 0; i < 40; ++i) Physics::Step(kStep);  // 1.6 rad: ball 0_1_0 sweeps past the top
    EXPECT_NEAR(cl.rb->AngularVelocityZ(), 2, 1e-6f);     // the wall did not hold the cluster
    ASSERT_EQ(logs[1]->others.size(), 1u);
    EXPECT_EQ(logs[1]->others[0], "RightWall");
    EXPECT_TRUE(centreLog.others.empty());
    // Ball 0_0_0 started touching it at once (it sits at the top).
    ASSERT_EQ(logs[0]->others.size(), 1u);
    ASSERT_EQ(wallLog.others.size(), 2u);
    EXPECT_EQ(wallLog.others[0], "Ball_0_0_0");
    EXPECT_EQ(wallLog.others[1], "Ball_0_1_0");
}

TEST_F(Bodies, LongTiltedWallsBesideTheTurningClusterMeetExactlyTheBallsThatReachThem) {
    Cluster cl = MakeCluster(1);
    // Walls far longer than the cluster, turned 30°: one whose inner face lies 1.47 from the centre
    // along 30°, within the balls' reach (1.2 + 0.32), and one opposite at 1.55, beyond it.
    const Vec2 n{std::cos(3.14159265f / 6), std::sin(3.14159265f / 6)};
    SceneObject& near = Box("RightWall", n * (1.47f + 0.2f), {0.4f, 20}, 30);
    SceneObject& far = Box("LeftWall", n * -(1.55f + 0.2f), {0.4f, 20}, 30);
    auto& nearLog = near.Add<ContactLog>();
    auto& farLog = far.Add<ContactLog>();
    std::vector<ContactLog*> logs;
    for (SceneObject* b : cl.balls) logs.push_back(&b->Add<ContactLog>());
    // A ball touches the near wall within 16.6° of its direction. Turning 160° counter-clockwise,
    // the balls starting at 30°, -30° and -90° pass it; those at 90°, 150° and -150° never do.
    cl.rb->SetAngularVelocityZ(2);
    for (int i = 0; i < 70; ++i) Physics::Step(kStep);
    const std::vector<std::size_t> expected = {0, 1, 1, 1, 0, 0};
    for (int p = 0; p < 6; ++p) EXPECT_EQ(logs[p]->others.size(), expected[p]) << "ball 0_" << p << "_0";
    EXPECT_EQ(nearLog.others, (std::vector<std::string>{"Ball_0_1_0", "Ball_0_2_0", "Ball_0_3_0"}));
    EXPECT_TRUE(farLog.others.empty());
}

TEST_F(Bodies, BallLeavesTheClusterAndFalls) {
    Cluster cl = MakeCluster(1);
    cl.rb->SetAngularVelocityZ(1);
    for (int i = 0; i < 10; ++i) Physics::Step(kStep);
    SceneObject& b = *cl.balls[2];
    // Falling while still a child of the turning centre.
    auto* rb = b.Get<RigidBody>();
    rb->SetKinematic(false);
    rb->SetUseGravity(true);
    rb->SetConstraints(RigidBodyConstraints::FreezePositionZ | RigidBodyConstraints::FreezeRotation);
    b.Get<CircleCollider>()->SetTrigger(true);
    const Vec2 start = b.Position().xy();
    const int n = 20;
    for (int i = 0; i < n; ++i) Physics::Step(kStep);
    EXPECT_EQ(Physics::BodyCount(), 2);
    ExpectNear(b.Position().xy(),
               start + Vec2{0, Physics::kDefaultGravity * kStep * kStep * n * (n + 1) / 2}, 1e-3f);
    // Its old place in the cluster is empty now.
    const Vec2 slot = Vec2{0, 1.2f}.Rotated(-120 + cl.centre->RotationZ());
    auto hit = Physics::Raycast(slot * 3, -slot, 10, Layers::Bit(Layers::Ball));
    ASSERT_TRUE(hit);
    EXPECT_NE(hit->object, &b);

    // Re-parented out and made a held ball again: a static-like kinematic body of its own.
    b.SetParent(nullptr, true);
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    const Vec2 here = b.Position().xy();
    for (int i = 0; i < 5; ++i) Physics::Step(kStep);
    ExpectNear(b.Position().xy(), here, 1e-6f);
}

// No body comes or goes here: the ball alone changes hands, and the rest of both clusters is
// left as it was.
TEST_F(Bodies, HeldBallHandedToAnotherClusterTurnsWithIt) {
    Cluster from = MakeCluster(1);
    Cluster to = MakeCluster(1);
    to.centre->SetPosition({10, 0, 0});
    Physics::Step(kStep);
    ASSERT_EQ(Physics::BodyCount(), 2);
    SceneObject& b = *from.balls[0];
    b.SetParent(to.centre);
    b.SetLocalPosition({0, 2.0f, 0});
    to.rb->SetAngularVelocityZ(1);
    for (int i = 0; i < 50; ++i) Physics::Step(kStep);  // one radian
    EXPECT_EQ(Physics::BodyCount(), 2);
    const Vec2 at = Vec2{10, 0} + Vec2{0, 2.0f}.Rotated(to.centre->RotationZ());
    ExpectNear(b.Position().xy(), at, 1e-4f);
    auto hit = Physics::Raycast(at + Vec2{0, 3}, {0, -1}, 3, Layers::Bit(Layers::Ball));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &b);
    EXPECT_NEAR(hit->distance, 3 - 0.32f, 1e-3f);
    // Nothing is left at its old place, and the other balls stayed where they were held.
    EXPECT_FALSE(Physics::Raycast({0, 4}, {0, -1}, 2.5f, Layers::Bit(Layers::Ball)));
    const Vec2 held = from.balls[1]->Position().xy();
    auto other = Physics::Raycast(held + Vec2{3, 0}, {-1, 0}, 3, Layers::Bit(Layers::Ball));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->object, from.balls[1]);
    EXPECT_NEAR(other->distance, 3 - 0.32f, 1e-3f);

    // Hidden and shown again, it is held by the same cluster.
    b.SetActive(false);
    Physics::Step(kStep);
    EXPECT_FALSE(Physics::Raycast(b.Position().xy() + Vec2{0, 3}, {0, -1}, 3, Layers::Bit(Layers::Ball)));
    b.SetActive(true);
    for (int i = 0; i < 10; ++i) Physics::Step(kStep);
    EXPECT_EQ(Physics::BodyCount(), 2);
    const Vec2 now = Vec2{10, 0} + Vec2{0, 2.0f}.Rotated(to.centre->RotationZ());
    ExpectNear(b.Position().xy(), now, 1e-4f);
    hit = Physics::Raycast(now + Vec2{0, 3}, {0, -1}, 3, Layers::Bit(Layers::Ball));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &b);

    // Taken out of every cluster, nothing else said: a held body of its own, staying put.
    b.SetParent(nullptr, true);
    for (int i = 0; i < 10; ++i) Physics::Step(kStep);
    EXPECT_EQ(Physics::BodyCount(), 3);
    ExpectNear(b.Position().xy(), now, 1e-4f);
    hit = Physics::Raycast(now + Vec2{0, 3}, {0, -1}, 3, Layers::Bit(Layers::Ball));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &b);
}

TEST_F(Bodies, GameMovesTeleportBodies) {
    SceneObject& ball = Circle("FlyBall", {0, 0}, 0.32f, Layers::FlyBall);
    auto& rb = ball.Add<RigidBody>();
    rb.SetKinematic(true);
    rb.SetUseGravity(false);
    rb.SetConstraints(RigidBodyConstraints::FreezeAll);
    SceneObject& target = Circle("target", {5, 0}, 0.32f, Layers::Ball);
    auto& trb = target.Add<RigidBody>();
    trb.SetUseGravity(false);
    trb.SetConstraints(RigidBodyConstraints::FreezeAll);
    auto& log = ball.Add<ContactLog>();
    Physics::Step(kStep);
    ball.SetPosition({4.6f, 0, 0});  // overlaps the target now
    Physics::Step(kStep);
    EXPECT_EQ(ball.Position().xy(), Vec2(4.6f, 0));
    ASSERT_EQ(log.others.size(), 1u);
    EXPECT_EQ(target.Position().xy(), Vec2(5, 0));  // a kinematic body shoves nothing
}

TEST_F(Bodies, ContactBeginsOncePerTouchAndAgainAfterParting) {
    SceneObject& wall = Box("LeftWall", {0, 0}, {1, 1});
    auto& wallLog = wall.Add<ContactLog>();
    SceneObject& ball = Circle("ball", {0.6f, 0}, 0.32f, Layers::Ball);
    auto& rb = ball.Add<RigidBody>();
    rb.SetUseGravity(false);
    rb.SetConstraints(RigidBodyConstraints::FreezeAll);
    ball.Get<CircleCollider>()->SetTrigger(true);
    auto& log = ball.Add<ContactLog>();
    for (int i = 0; i < 10; ++i) Physics::Step(kStep);
    EXPECT_EQ(log.others.size(), 1u);
    EXPECT_EQ(wallLog.others.size(), 1u);
    ball.SetPosition({3, 0, 0});
    for (int i = 0; i < 3; ++i) Physics::Step(kStep);
    EXPECT_EQ(log.others.size(), 1u);
    ball.SetPosition({0.6f, 0, 0});
    for (int i = 0; i < 3; ++i) Physics::Step(kStep);
    EXPECT_EQ(log.others.size(), 2u);
    EXPECT_EQ(wallLog.others.size(), 2u);
}

// A handler that ends the other object at once, as a lost level might.
struct DestroyOther : Component {
    int heard = 0;
    void OnContactBegin(SceneObject& other) override {
        ++heard;
        World::DestroyImmediate(other);
    }
};
struct HideSelf : Component {
    void OnContactBegin(SceneObject&) override { Object().SetActive(false); }
};

TEST_F(Bodies, HandlersMayDestroyOrHideObjects) {
    SceneObject& wall = Box("TopWall", {0, 0}, {1, 1});
    auto& killer = wall.Add<DestroyOther>();
    for (int i = 0; i < 3; ++i) {
        SceneObject& ball = Circle("ball" + std::to_string(i), {0.5f + 0.1f * i, 0}, 0.32f, Layers::Ball);
        auto& rb = ball.Add<RigidBody>();
        rb.SetUseGravity(false);
        ball.Get<CircleCollider>()->SetTrigger(true);
        ball.Add<HideSelf>();
        ball.Add<ContactLog>();
    }
    Physics::Step(kStep);
    Physics::Step(kStep);
    EXPECT_EQ(killer.heard, 3);
    EXPECT_EQ(World::ObjectCount(), 1u);
    EXPECT_EQ(Physics::BodyCount(), 0);
    EXPECT_EQ(Physics::ColliderCount(), 1);
}

TEST_F(Bodies, LayerPairsCanBeKeptApart) {
    Physics::SetLayerCollision(Layers::Ball, Layers::Wall, false);
    SceneObject& wall = Box("LeftWall", {0, 0}, {1, 1});
    auto& wallLog = wall.Add<ContactLog>();
    SceneObject& ball = Circle("ball", {0.6f, 0}, 0.32f, Layers::Ball);
    ball.Add<RigidBody>().SetUseGravity(false);
    ball.Get<CircleCollider>()->SetTrigger(true);
    Physics::Step(kStep);
    EXPECT_TRUE(wallLog.others.empty());
    ball.SetLayer(Layers::Default);  // its layer changed: the pair is allowed now
    Physics::Step(kStep);  // the new pair is found at the end of this step
    Physics::Step(kStep);
    EXPECT_EQ(wallLog.others.size(), 1u);
}

TEST_F(Bodies, FrameLoopStepsTheWorldAndRunsAreRepeatable) {
    auto run = [] {
        FreshWorld();  // installs the step on the frame loop
        Cluster cl = MakeCluster(0.85f);
        SceneObject& ball = Circle("faller", {3, 3}, 0.32f, Layers::Ball);
        auto& rb = ball.Add<RigidBody>();
        rb.SetConstraints(RigidBodyConstraints::FreezePositionZ | RigidBodyConstraints::FreezeRotation);
        rb.AddForce({30, 0});
        cl.rb->AddForceAtPosition({0, 3.75f}, cl.balls[1]->Position().xy());
        FrameLoop::RunFrames(60);
        return std::pair{ball.Position().xy(), cl.centre->RotationZ()};
    };
    const auto a = run();
    const auto b = run();
    EXPECT_LT(a.first.y, 3 - 4);  // about a second of falling
    EXPECT_GT(a.first.x, 3);
    EXPECT_GT(a.second, 0);
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
}

TEST_F(Bodies, BadInputChangesNothing) {
    SceneObject& ball = Circle("ball", {0, 0}, 0.32f);
    auto& rb = ball.Add<RigidBody>();
    rb.SetUseGravity(false);
    Physics::Step(kStep);
    const float nan = std::nanf("");
    LogCapture log;
    rb.AddForce({nan, 0});
    rb.AddForceAtPosition({1, 0}, {INFINITY, 0});
    rb.SetVelocity({0, nan});
    rb.SetAngularVelocity({0, 0, nan});
    rb.SetMass(-1);
    rb.SetMass(nan);
    rb.SetInertia(0);
    rb.SetAngularDrag(-1);
    ball.Get<CircleCollider>()->SetRadius(nan);
    ball.Get<CircleCollider>()->SetRadius(-2);
    Physics::Step(nan);
    Physics::Step(-1);
    EXPECT_EQ(log.Entries().size(), 12u);
    Physics::Step(kStep);
    EXPECT_EQ(rb.Velocity(), Vec2(0, 0));
    EXPECT_EQ(rb.AngularVelocityZ(), 0);
    EXPECT_EQ(rb.Mass(), 1);
    EXPECT_EQ(ball.Get<CircleCollider>()->Radius(), 0.32f);
    EXPECT_EQ(ball.Position().xy(), Vec2(0, 0));

    // A broken position from game code: logged once, the body stays where it was.
    ball.SetPosition({nan, 0, 0});
    Physics::Step(kStep);
    Physics::Step(kStep);
    EXPECT_TRUE(log.Contains("non-finite pose of ball", LogLevel::Error));
    auto hit = Physics::Raycast({-5, 0}, {1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5 - 0.32f, 1e-4f);
}

}  // namespace
}  // namespace rs::test

namespace rs::test {
namespace {

TEST_F(Bodies, SweepsAndFallingBallsMeetTheTurnedCluster) {
    Cluster cl = MakeCluster(1);
    SceneObject& layer1 = Circle("Ball_1_0_0", {0, 1.84f}, 0.32f, Layers::Ball, cl.centre);
    HeldBall(layer1);
    cl.rb->SetAngularVelocityZ(3.14159265f / 2);
    for (int i = 0; i < 50; ++i) Physics::Step(kStep);  // a quarter turn: the top balls now point to -x
    ASSERT_NEAR(cl.centre->RotationZ(), 90, 1e-3f);

    // Sweep along the x axis from the left: outer ball, inner ball, then the centre.
    auto hits = Physics::SphereCastAll({-5, 0}, 0.32f, {1, 0}, 10, Layers::Mask({"Ball", "BallCenter"}));
    ASSERT_GE(hits.size(), 3u);
    EXPECT_EQ(hits[0].object, &layer1);
    EXPECT_NEAR(hits[0].distance, 5 - 1.84f - 0.64f, 1e-3f);
    EXPECT_EQ(hits[1].object, cl.balls[0]);
    EXPECT_NEAR(hits[1].distance, 5 - 1.2f - 0.64f, 1e-3f);
    EXPECT_EQ(hits[2].object, cl.centre);
    EXPECT_NEAR(hits[2].distance, 5 - 0.7f - 0.32f, 1e-3f);
    // A part whose layer changes drops out of masks at once.
    layer1.SetLayer(Layers::Default);
    auto ballsOnly = Physics::SphereCastAll({-5, 0}, 0.32f, {1, 0}, 10, Layers::Bit(Layers::Ball));
    ASSERT_FALSE(ballsOnly.empty());
    EXPECT_EQ(ballsOnly[0].object, cl.balls[0]);
    layer1.SetLayer(Layers::Ball);

    // A trigger ball falling through the left side touches both balls once each.
    cl.rb->SetAngularVelocityZ(0);
    SceneObject& faller = Circle("faller", {-1.5f, 3}, 0.32f, Layers::Ball);
    auto& frb = faller.Add<RigidBody>();
    frb.SetConstraints(RigidBodyConstraints::FreezePositionZ | RigidBodyConstraints::FreezeRotation);
    faller.Get<CircleCollider>()->SetTrigger(true);
    auto& log = faller.Add<ContactLog>();
    auto& partLog = layer1.Add<ContactLog>();
    for (int i = 0; i < 60; ++i) Physics::Step(kStep);
    EXPECT_LT(faller.Position().y, -3);
    std::sort(log.others.begin(), log.others.end());
    EXPECT_EQ(log.others, (std::vector<std::string>{"Ball_0_0_0", "Ball_1_0_0"}));
    EXPECT_EQ(partLog.others, std::vector<std::string>{"faller"});
}

}  // namespace
}  // namespace rs::test
