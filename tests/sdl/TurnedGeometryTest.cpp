// Triangles turned whole by a command's angle (the award wheel) look as the same triangles with
// their corners turned, wherever the point they turn about lies; a turn within the same step
// draws nothing again, and the damage drawn for a new step covers all it changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/DrawCommand.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "sdl/Shots.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

constexpr int kW = 320, kH = 240;
const Color kBack = Color::Rgb255(20, 40, 80);
constexpr float kPi = 3.14159265f;

// Four wedges of different colours and a bar off to one side: no turn of it looks like another.
DrawCommand Wheel(Vec2 c, float r) {
    DrawCommand d;
    d.kind = DrawKind::Geometry;
    const Color colors[] = {Color::Rgb255(230, 60, 40), Color::Rgb255(40, 200, 90), Color::Rgb255(60, 90, 230),
                            Color::Rgb255(240, 220, 60)};
    for (int w = 0; w < 4; ++w) {
        const int base = static_cast<int>(d.vertices.size());
        d.vertices.push_back({c, colors[w], {}});
        for (int k = 0; k <= 12; ++k) {
            const float a = (static_cast<float>(w) * 90.0f + static_cast<float>(k) * 7.5f) * kPi / 180.0f;
            d.vertices.push_back({{c.x + r * std::sin(a), c.y - r * std::cos(a)}, colors[w], {}});
            if (k > 0) d.indices.insert(d.indices.end(), {base, base + k, base + k + 1});
        }
    }
    const int b = static_cast<int>(d.vertices.size());
    for (Vec2 p : {Vec2{c.x + r, c.y - 6}, Vec2{c.x + r + 30, c.y - 6}, Vec2{c.x + r + 30, c.y + 6}, Vec2{c.x + r, c.y + 6}})
        d.vertices.push_back({p, Color{1, 1, 1, 0.8f}, {}});
    d.indices.insert(d.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    return d;
}

DrawCommand CornersTurned(const DrawCommand& c) {
    DrawCommand t = c;
    t.angle = 0;
    const float rad = c.angle * kPi / 180.0f;
    for (Vertex& v : t.vertices) {
        const Vec2 d = v.pos - c.center;
        v.pos = {c.center.x + d.x * std::cos(rad) - d.y * std::sin(rad), c.center.y + d.x * std::sin(rad) + d.y * std::cos(rad)};
    }
    return t;
}

class TurnedGeometry : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeScratchFolder("reefspin-turned-geometry-"); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    SDL_Surface* Drawn(const DrawCommand& c) {
        auto b = sdl::SdlRenderBackend::CreateSoftware(kW, kH);
        if (!b) return nullptr;
        b->Begin(kBack);
        b->Draw(c);
        b->End();
        return ShotSurface(*b, dir / "shot.png");
    }
    std::string Pixels(sdl::SdlRenderBackend& b) { return ShotBytes(b, dir / "frame.png"); }
    std::filesystem::path dir;
};

TEST_F(TurnedGeometry, LooksAsItsCornersTurned) {
    struct Case {
        float angle;
        Vec2 about;
    };
    // Whole steps of the renderer's turned copies; about the wheel's middle and off it.
    const Case cases[] = {{30, {120, 120}}, {-64, {120, 120}}, {136, {150, 110}}, {90, {100, 140}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        DrawCommand cmd = Wheel({120, 120}, 60);
        cmd.angle = c.angle;
        cmd.center = c.about;
        Surface ours(Drawn(cmd)), ref(Drawn(CornersTurned(cmd)));
        ASSERT_TRUE(ours.s && ref.s);
        long covered = 0, far = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Uint32 p = ours.At(x, y), q = ref.At(x, y);
                if ((p & 0xFFFFFF) == (q & 0xFFFFFF) && (q & 0xFFFFFF) == (ours.At(0, 0) & 0xFFFFFF)) continue;
                ++covered;
                int worst = 0;
                for (int shift = 0; shift < 24; shift += 8)
                    worst = std::max(worst, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
                if (worst > 80) ++far;
            }
        ASSERT_GT(covered, 10000);
        // Only the edges, smoothed one way or the other, may differ much.
        EXPECT_LT(static_cast<double>(far) / static_cast<double>(covered), 0.04);
    }
}

TEST_F(TurnedGeometry, DrawsAgainOnlyForANewStepAndThenAllItChanged) {
    auto tracked = sdl::SdlRenderBackend::CreateSoftware(kW, kH);
    auto whole = sdl::SdlRenderBackend::CreateSoftware(kW, kH);
    ASSERT_TRUE(tracked && whole);
    tracked->SetDamageTracking(true);
    using K = sdl::SdlRenderBackend::FrameKind;
    struct Step {
        float angle;
        K kind;
    };
    // Turned copies go by whole steps of 2 degrees.
    const Step steps[] = {{10, K::Full},     {10.4f, K::Unchanged}, {10.9f, K::Unchanged}, {11.2f, K::Partial},
                          {12.6f, K::Unchanged}, {80, K::Partial},      {-30, K::Partial}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.angle);
        DrawCommand cmd = Wheel({150, 120}, 70);
        cmd.angle = s.angle;
        cmd.center = {150, 120};
        for (sdl::SdlRenderBackend* b : {tracked.get(), whole.get()}) {
            b->Begin(kBack);
            b->Draw(cmd);
            b->End();
        }
        EXPECT_EQ(tracked->LastFrameKind(), s.kind);
        ASSERT_EQ(Pixels(*tracked), Pixels(*whole));
    }
}

}  // namespace
}  // namespace rs::test
