// The physics world with a full 20-layer cluster (1,380 balls) turning around its centre: the
// flying ball's sweep of one step, a ray across the field, and one whole fixed step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Layers.h"
#include "platform/scene/World.h"
#include "world/FreshWorld.h"

namespace {

using namespace rs;

// Times sphere casts, raycasts and fixed steps against one crowded scene. BuildBoard resets the
// world, hangs six-sided rings of kinematic balls on a single turning centre body, closes them in
// with four walls and runs one step. The query benchmarks never step again, so their iterations
// all meet the same frozen pose, while the step benchmarks keep the cluster moving. Each benchmark
// builds its own scene, because BuildBoard starts by replacing the world.
constexpr float kD = 0.64f;     // ball diameter, the lattice spacing
constexpr float kStep = 0.02f;  // fixed step
constexpr float kFlyLength = 10.0f * kStep;  // the flying ball's travel in one step

// Sine gives x and cosine y, so phase 0 points straight up and phases go clockwise in 60 degree
// turns. Corner(0, 0) is (0, 1.28); the outermost ring, layer 19, has its corners at 0.64 * 21 =
// 13.44 from the centre.
Vec2 Corner(int layer, int phase) {
    const float r = kD * static_cast<float>(layer + 2);
    const float a = static_cast<float>(60 * phase) * 0.017453292f;
    return {r * std::sin(a), r * std::cos(a)};
}

struct Board {
    SceneObject* centre = nullptr;
    RigidBody* rb = nullptr;
    int balls = 0;
};

Board BuildBoard() {
    FreshWorld();
    Log::SetConsoleEnabled(false);
    Board b;
    b.centre = &World::Create("BallCenter");
    b.centre->SetLayer(Layers::BallCenter);
    b.centre->Add<CircleCollider>(1.5f * kD);
    b.rb = &b.centre->Add<RigidBody>();
    b.rb->SetUseGravity(false);
    // Rotation about z is the one motion left free, so the cluster turns on the spot.
    b.rb->SetConstraints(RigidBodyConstraints::FreezePosition | RigidBodyConstraints::FreezeRotationX |
                         RigidBodyConstraints::FreezeRotationY);
    b.rb->SetMass(10);
    b.rb->SetInertia(50);
    // Without drag the turn rate does not fade, so late steps cost the same as early ones.
    b.rb->SetAngularDrag(0);
    for (int layer = 0; layer < 20; ++layer)
        for (int phase = 0; phase < 6; ++phase)
            for (int index = 0; index < layer + 2; ++index) {
                // Walks the side from this corner to the next; % 6 joins phase 5 back to phase 0.
                // t stays below 1, so the far corner is left to the next phase and no slot is
                // filled twice. A hexagon's side equals its radius, kD * (layer + 2), so layer + 2
                // steps put neighbours exactly kD apart.
                const Vec2 c0 = Corner(layer, phase), c1 = Corner(layer, (phase + 1) % 6);
                const float t = static_cast<float>(index) / static_cast<float>(layer + 2);
                SceneObject& ball = World::Create("Ball", b.centre);
                ball.SetLayer(Layers::Ball);
                ball.SetLocalPosition({c0 + (c1 - c0) * t, 0});
                ball.Add<CircleCollider>(kD / 2);
                auto& brb = ball.Add<RigidBody>();
                brb.SetKinematic(true);
                brb.SetUseGravity(false);
                brb.SetConstraints(RigidBodyConstraints::FreezeAll);
                ++b.balls;
            }
    // Outer corner balls reach 13.44 + 0.32 = 13.76, and the one-unit-thick walls begin at 14.3 -
    // 0.5 = 13.8.
    const float w = 14.3f;  // inner faces just clear of the outer ring, as on a crowded board
    const struct {
        const char* name;
        Vec2 pos, size;
    } walls[] = {{"LeftWall", {-w, 0}, {1, 2 * w}},
                 {"RightWall", {w, 0}, {1, 2 * w}},
                 {"TopWall", {0, w}, {2 * w, 1}},
                 {"BottomWall", {0, -w}, {2 * w, 1}}};
    for (const auto& wd : walls) {
        SceneObject& o = World::Create(wd.name);
        o.SetLayer(Layers::Wall);
        o.SetPosition({wd.pos, 0});
        o.Add<BoxCollider>(wd.size);
    }
    // The environment variable W overrides the turn rate in radians per second; text that is not a
    // number reads as 0 and leaves the cluster still.
    b.rb->SetAngularVelocityZ(std::getenv("W") ? std::atof(std::getenv("W")) : 0.5f);
    // This first step is taken here so that its setup work stays out of the timed loops.
    Physics::Step(kStep);
    return b;
}

void BM_FlyBallSweep(benchmark::State& state) {
    Board b = BuildBoard();
    const std::uint32_t mask = Layers::Mask({"Ball", "BallCenter", "Wall"});
    // Just outside the outer ring, heading in: the sweep meets the edge of the cluster.
    const Vec2 from{0.1f, -kD * 21.6f};
    std::size_t hits = 0;
    for (auto _ : state) {
        auto h = Physics::SphereCastAll(from, kD / 2, {0, 1}, kFlyLength, mask);
        hits += h.size();
        benchmark::DoNotOptimize(h.data());
    }
    // Average hits per cast, since the sum grows with the iteration count.
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["balls"] = b.balls;
}
BENCHMARK(BM_FlyBallSweep);

void BM_FlyBallSweepInsideCluster(benchmark::State& state) {
    Board b = BuildBoard();
    const std::uint32_t mask = Layers::Mask({"Ball", "BallCenter"});
    const Vec2 from{0.1f, -kD * 10.3f};
    for (auto _ : state) {
        auto h = Physics::SphereCastAll(from, kD / 2, {0.3f, 1}, kFlyLength, mask);
        benchmark::DoNotOptimize(h.data());
    }
    state.counters["balls"] = b.balls;
}
BENCHMARK(BM_FlyBallSweepInsideCluster);

void BM_RayAcrossField(benchmark::State& state) {
    Board b = BuildBoard();
    const std::uint32_t mask = Layers::Mask({"Ball", "BallCenter", "Wall"});
    for (auto _ : state) {
        auto h = Physics::Raycast({-15, -15}, {1, 1}, 50, mask);
        benchmark::DoNotOptimize(h);
    }
    state.counters["balls"] = b.balls;
}
BENCHMARK(BM_RayAcrossField);

void BM_RayToWall(benchmark::State& state) {
    Board b = BuildBoard();
    // The balls lie in the ray's way but not in its mask. From the centre it meets the top wall's
    // inner face after 13.8 / 0.8 = 17.25 units, at x = 10.35.
    const std::uint32_t mask = Layers::Bit(Layers::Wall);
    for (auto _ : state) {
        auto h = Physics::Raycast({0, 0}, {0.6f, 0.8f}, 100, mask);
        benchmark::DoNotOptimize(h);
    }
    state.counters["balls"] = b.balls;
}
BENCHMARK(BM_RayToWall);

void BM_FixedStepTurningCluster(benchmark::State& state) {
    Board b = BuildBoard();
    for (auto _ : state) Physics::Step(kStep);
    state.counters["balls"] = b.balls;
    state.counters["bodies"] = Physics::BodyCount();
    state.counters["fixtures"] = Physics::ColliderCount();
}
BENCHMARK(BM_FixedStepTurningCluster);

// A step right after a ball left the cluster (or came back): its body comes or goes, and only the
// colliders at and below it look for their body again.
void BM_FixedStepAfterBallLeaves(benchmark::State& state) {
    Board b = BuildBoard();
    SceneObject* ball = b.centre->Children().back();
    auto* rb = ball->Get<RigidBody>();
    // Flipped at the top of each pass, so the first one times a ball leaving and the next its
    // return; the result averages the two.
    bool falling = false;
    for (auto _ : state) {
        falling = !falling;
        rb->SetKinematic(!falling);
        rb->SetUseGravity(falling);
        ball->Get<CircleCollider>()->SetTrigger(falling);
        if (!falling) ball->SetLocalPosition(ball->LocalPosition());
        Physics::Step(kStep);
    }
    state.counters["balls"] = b.balls;
}
BENCHMARK(BM_FixedStepAfterBallLeaves);

}  // namespace

BENCHMARK_MAIN();
