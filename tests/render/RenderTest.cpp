/*
 * Checks the render layer without a window: camera conversion, draw order, particles, lines and
 * trails. The tests share a fixture that builds a world with one tagged camera; they add renderers
 * to it and either collect draw commands for that camera or render a whole frame into a backend
 * that keeps the commands. Command positions are in screen pixels, so with the fixture's 540 x 960
 * screen the world origin lands at (270, 480). Effects that change with time are driven by
 * stepping the frame loop inside the test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Random.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiFactory.h"
#include "world/FreshWorld.h"

using namespace rs;

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshWorld();
        // The screen size is static and one test changes it to 1080 x 1920, so it is set again
        // before each test.
        Camera::SetScreenSize({540, 960});
        SceneObject& o = World::Create("Cam");
        o.SetTag("MainCamera");
        cam = &o.Add<Camera>();
        cam->orthographicSize = 4.8f;  // 100 pixels per unit at 960 high
    }
    void TearDown() override { FreshWorld(); }
    Camera* cam = nullptr;
};

TEST_F(RenderTest, CameraConvertsScreenAndWorld) {
    EXPECT_FLOAT_EQ(cam->PixelsPerUnit(), 100);
    // The width follows the screen's shape: the view is 2 * 4.8 = 9.6 units high, and 9.6 * 540 /
    // 960 = 5.4.
    EXPECT_NEAR(cam->ViewSize().x, 5.4f, 1e-5);
    struct Case {
        Vec2 screen;
        Vec3 world;
    };
    // Screen y grows upwards from the bottom left corner. For (370, 280): (370 - 270) / 100 = 1
    // and (280 - 480) / 100 = -2.
    const Case cases[] = {{{270, 480}, {0, 0}}, {{0, 0}, {-2.7f, -4.8f}}, {{540, 960}, {2.7f, 4.8f}}, {{370, 280}, {1, -2}}};
    for (const Case& c : cases) {
        const Vec3 w = cam->ScreenToWorld(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
        const Vec2 s = cam->WorldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
    }
    // A moved camera sees the world shifted; a resized screen keeps the view height.
    cam->Object().SetPosition({1, 2, -10});
    EXPECT_NEAR(cam->ScreenToWorld({270, 480}).x, 1, 1e-5);
    EXPECT_NEAR(cam->ScreenToWorld({270, 480}).y, 2, 1e-5);
    Camera::SetScreenSize({1080, 1920});
    EXPECT_FLOAT_EQ(cam->PixelsPerUnit(), 200);
    // 200 pixels above the centre is now one unit, added to the camera's own y of 2.
    EXPECT_NEAR(cam->ScreenToWorld({540, 960 + 200}).y, 3, 1e-5);
}

TEST_F(RenderTest, MainCameraPrefersTheTaggedOne) {
    World::Create("Other").Add<Camera>();
    EXPECT_EQ(Camera::Main(), cam);
    cam->Object().SetTag("Untagged");
    // With no tag left either camera may be chosen, so the test asks only that there is one.
    // Switching the first off leaves a single candidate.
    EXPECT_NE(Camera::Main(), nullptr);
    cam->Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), &World::Find("Other")->Get<Camera>()[0]);
}

namespace {
// Sprite resources need files; particles with the built-in disc stand in for sprites here.
ParticleEffect& Dot(const char* name, int order, float z, float x) {
    SceneObject& o = World::Create(name);
    o.SetPosition({x, 0, z});
    ParticleEffect& p = o.Add<ParticleEffect>();
    // One motionless particle that outlives the test, so its x tells which object a draw command
    // came from.
    p.burstCount = 1;
    p.speedMin = p.speedMax = 0;
    p.lifetimeMin = p.lifetimeMax = 10;
    p.sortingOrder = order;
    // Play emits the burst at once; the draw order test collects its commands without running a
    // frame.
    p.Play();
    return p;
}
}  // namespace

TEST_F(RenderTest, DrawOrderIsSortingOrderThenFartherZFirst) {
    Dot("front-high-order", 2, 0, 0.1f);
    Dot("far", 0, 5, 0.2f);
    Dot("near", 0, -5, 0.3f);
    Dot("low-order", -1, -9, 0.4f);
    Dot("same-as-far", 0, 5, 0.5f);  // ties keep creation order
    std::vector<DrawCommand> cmds;
    Renderer::CollectWorld(*cam, cmds);
    ASSERT_EQ(cmds.size(), 5u);
    std::vector<float> xs;
    // Turns the pixel centre back into the object's x: 310 gives (310 - 270) / 10 = 4, then 0.4.
    // Rounding before the last division makes the exact float comparison work.
    for (const auto& c : cmds) xs.push_back(std::round((c.center.x - 270) / 10) / 10);
    // Order -1 comes first although its z is the nearest, then order 0 with z 5, 5 and -5, then
    // order 2.
    EXPECT_EQ(xs, (std::vector<float>{0.4f, 0.2f, 0.5f, 0.3f, 0.1f}));
}

TEST_F(RenderTest, FrameDrawsWorldThenCanvasesInOrder) {
    // An order of 100 is above both canvases' orders, yet the world is still drawn before them.
    Dot("d", 100, 0, 0);
    // The canvases are made in the reverse of their drawing order, so creation order alone would
    // fail the test.
    SceneObject& high = UiFactory::CreateCanvas("High", 10);
    UiFactory::CreatePanel("P", high, RectLayout::Stretch(), Color::Rgb255(0, 0, 255));
    SceneObject& low = UiFactory::CreateCanvas("Low", 1);
    UiFactory::CreatePanel("P", low, RectLayout::Stretch(), Color::Rgb255(255, 0, 0));
    NullRenderBackend backend({540, 960});
    Renderer::RenderFrame(backend);
    const auto& cmds = backend.Commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, DrawKind::Sprite);
    EXPECT_EQ(cmds[1].vertices[0].color, Color::Rgb255(255, 0, 0));
    EXPECT_EQ(cmds[2].vertices[0].color, Color::Rgb255(0, 0, 255));
    // The canvas covers the whole 540x960 screen at 0.75 scale.
    EXPECT_FLOAT_EQ(cmds[1].vertices[2].pos.x, 540);
    EXPECT_FLOAT_EQ(cmds[1].vertices[2].pos.y, 960);
    EXPECT_EQ(backend.ClearColor(), cam->backgroundColor);
}

TEST_F(RenderTest, ParticlesReplayFromTheSameSeed) {
    auto run = [](std::uint64_t seed) {
        FreshWorld();
        // Seeded after the world is rebuilt and before the effect exists, so the effect draws from
        // the start of the sequence.
        Random::Seed(seed);
        SceneObject& o = World::Create("Fx");
        ParticleEffect& p = o.Add<ParticleEffect>();
        p.burstCount = 30;
        p.rate = 20;
        p.gravity = 9.8f;
        p.duration = 0.5f;
        FrameLoop::RunFrames(20);
        std::vector<float> out;
        // Flattens position and remaining life into one list, so a difference in one particle or
        // in their number makes two runs unequal.
        for (const auto& q : p.Particles()) out.insert(out.end(), {q.position.x, q.position.y, q.lifetime - q.age});
        return out;
    };
    const auto a = run(42), b = run(42), c = run(43);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(RenderTest, ParticlesFallAgeAndEnd) {
    SceneObject& o = World::Create("Fx");
    ParticleEffect& p = o.Add<ParticleEffect>();
    p.burstCount = 10;
    p.speedMin = p.speedMax = 0;
    p.gravity = 10;
    p.duration = 0.2f;
    p.lifetimeMin = p.lifetimeMax = 0.5f;
    p.startColor = Color::White();
    p.endColor = Color::Clear();
    FrameLoop::RunFrames(15);  // 0.25 s
    ASSERT_EQ(p.Particles().size(), 10u);
    // Free fall gives 0.5 * 10 * 0.25 * 0.25 = 0.31 units; the looser bound leaves room for
    // stepping by frames.
    EXPECT_LT(p.Particles()[0].position.y, -0.2f);
    // At 0.25 s of a 0.5 s life the colour is half way from opaque to clear.
    EXPECT_NEAR(p.ColorOf(p.Particles()[0]).a, 0.5f, 0.02f);
    // 45 frames in all make 0.75 s, past both the emission time and the particles' life.
    FrameLoop::RunFrames(30);
    EXPECT_TRUE(p.Particles().empty());
    EXPECT_FALSE(p.IsAlive());
}

TEST_F(RenderTest, LineWidthAndColourRunFromStartToEnd) {
    LineRenderer& l = World::Create("L").Add<LineRenderer>();
    l.points = {{0, 0, 0}, {0, 1, 0}, {0, 3, 0}};
    l.startWidth = 0.2f;
    l.endWidth = 0.0f;
    l.SetColors(Color::White(), Color::Clear());
    std::vector<DrawCommand> cmds;
    Renderer::CollectWorld(*cam, cmds);
    ASSERT_EQ(cmds.size(), 1u);
    const auto& v = cmds[0].vertices;
    // Two vertices per point, one on each side of the line. Each of the two segments takes two
    // triangles, hence 12 indices.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(std::fabs(v[1].pos.x - v[0].pos.x), 20, 1e-3);      // 0.2 units at 100 px
    EXPECT_NEAR(v[3].color.a, 2.0f / 3.0f, 1e-4);        // a third of the way along
    EXPECT_EQ(cmds[0].indices.size(), 12u);
}

TEST_F(RenderTest, TrailKeepsPointsForItsTime) {
    SceneObject& o = World::Create("Ball");
    TrailRenderer& t = o.Add<TrailRenderer>();
    t.time = 0.1f;
    for (int i = 0; i < 30; ++i) {
        o.SetPosition({0, 0.1f * static_cast<float>(i), 0});
        FrameLoop::Frame(1.0f / 60);
    }
    // About 0.1 s of points: six or seven frames.
    EXPECT_GE(t.Points().size(), 6u);
    EXPECT_LE(t.Points().size(), 8u);
    // The newest point is at the back: the last step has i = 29, so y is 2.9.
    EXPECT_NEAR(t.Points().back().position.y, 2.9f, 1e-4);
    // Switching the object off and on must drop the old points, or the trail would join the old
    // place to the new one.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_TRUE(t.Points().empty());
}
