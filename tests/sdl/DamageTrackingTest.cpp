// Drawing only what changed gives the same pixels as drawing every frame whole: scattered small
// changes, moving and fading quads, pictures turning and drifting by fractions of a pixel, a fan
// of triangles, a background, effects growing, over many frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/render/DrawCommand.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "sdl/Shots.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

DrawCommand Quad(float x, float y, float w, float h, Color c) {
    DrawCommand d;
    d.kind = DrawKind::Geometry;
    d.vertices = {{{x, y}, c, {0, 0}}, {{x + w, y}, c, {1, 0}}, {{x + w, y + h}, c, {1, 1}}, {{x, y + h}, c, {0, 1}}};
    d.indices = {0, 1, 2, 0, 2, 3};
    return d;
}

std::string Pixels(sdl::SdlRenderBackend& b, const std::filesystem::path& file) { return ShotBytes(b, file); }

// Draws the frame on both back ends: after the first, the tracked one draws only part of it,
// and the pixels are the same.
void DrawAndCompare(sdl::SdlRenderBackend& tracked, sdl::SdlRenderBackend& whole, const std::vector<DrawCommand>& cmds, int frame,
                    const std::filesystem::path& dir) {
    for (sdl::SdlRenderBackend* b : {&tracked, &whole}) {
        b->Begin(Color::Rgb255(0, 0, 0));
        for (const DrawCommand& c : cmds) b->Draw(c);
        b->End();
    }
    if (frame > 0) {
        EXPECT_NE(tracked.LastFrameKind(), sdl::SdlRenderBackend::FrameKind::Full);
    }
    ASSERT_EQ(Pixels(tracked, dir / "tracked.png"), Pixels(whole, dir / "whole.png"));
}

struct Bubble {
    float x, y, size, speed;
    Color color;
};

TEST(DamageTracking, DrawsTheSamePixelsAsWholeFrames) {
    auto tracked = sdl::SdlRenderBackend::CreateSoftware(240, 180);
    auto whole = sdl::SdlRenderBackend::CreateSoftware(240, 180);
    ASSERT_TRUE(tracked && whole);
    tracked->SetDamageTracking(true);
    const auto dir = rs::test::MakeScratchFolder("reefspin-damage-");

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<Bubble> bubbles;
    for (int i = 0; i < 14; ++i)
        bubbles.push_back({u(rng) * 240, u(rng) * 180, 4 + u(rng) * 14, 0.3f + u(rng) * 2.5f, Color{u(rng), u(rng), u(rng), 0.3f + 0.7f * u(rng)}});
    for (int frame = 0; frame < 60; ++frame) {
        std::vector<DrawCommand> cmds{Quad(0, 0, 240, 180, Color::Rgb255(20, 60, 110)), Quad(30, 40, 90, 60, Color{1, 1, 1, 0.25f})};
        for (std::size_t i = 0; i < bubbles.size(); ++i) {
            Bubble& b = bubbles[i];
            // Most rise every frame, some only now and then, one fades in and out.
            if (i % 3 != 0 || frame % 7 == 0) b.y -= b.speed;
            if (b.y < -20) b.y = 190;
            Color c = b.color;
            if (i == 5) c.a = 0.5f + 0.5f * std::sin(static_cast<float>(frame) * 0.4f);
            cmds.push_back(Quad(b.x, b.y, b.size, b.size, c));
        }
        // Pictures turning and drifting by fractions of a pixel, as a slow cluster does.
        for (int k = 0; k < 6; ++k) {
            DrawCommand d;
            d.kind = DrawKind::Sprite;
            d.image = kImageSoftDisc;
            d.center = {40.0f + 30.0f * static_cast<float>(k) + 0.13f * static_cast<float>(frame), 140.0f - 0.07f * static_cast<float>(frame * k)};
            d.size = {20.0f + static_cast<float>(k), 16.0f + 0.3f * static_cast<float>(k)};
            d.angle = k == 0 ? 0.0f : 10.0f * static_cast<float>(k) + 0.35f * static_cast<float>(frame);
            d.flipX = k == 3;
            d.color = Color{1, 0.8f, 0.5f, k == 4 ? 0.6f : 1.0f};
            cmds.push_back(d);
        }
        // A fan of triangles that turns now and then, as the award wheel does.
        DrawCommand fan;
        fan.kind = DrawKind::Geometry;
        const float turn = 0.2f * static_cast<float>(frame / 9);
        fan.vertices.push_back({{190.5f, 40.5f}, Color{1, 1, 1, 1}, {}});
        for (int k = 0; k <= 6; ++k) {
            const float a = turn + 0.9f * static_cast<float>(k);
            fan.vertices.push_back({{190.5f + 26 * std::cos(a), 40.5f + 26 * std::sin(a)}, Color{0.9f, 0.5f, 0.1f * static_cast<float>(k), 0.8f}, {}});
            if (k > 0) fan.indices.insert(fan.indices.end(), {0, k, k + 1});
        }
        cmds.push_back(fan);
        SCOPED_TRACE(frame);
        ASSERT_NO_FATAL_FAILURE(DrawAndCompare(*tracked, *whole, cmds, frame, dir));
    }
    std::filesystem::remove_all(dir);
    tracked.reset();
    whole.reset();
}

// Effects growing past 64 pixels, whose copies come in steps of size: straight, slowly turning
// and mirrored, fading, over a background.
TEST(DamageTracking, GrowingEffectsDrawTheSamePixelsAsWholeFrames) {
    auto tracked = sdl::SdlRenderBackend::CreateSoftware(480, 320);
    auto whole = sdl::SdlRenderBackend::CreateSoftware(480, 320);
    ASSERT_TRUE(tracked && whole);
    tracked->SetDamageTracking(true);
    const auto dir = rs::test::MakeScratchFolder("reefspin-damage-");
    for (int frame = 0; frame < 50; ++frame) {
        std::vector<DrawCommand> cmds{Quad(0, 0, 480, 320, Color::Rgb255(20, 60, 110))};
        for (int k = 0; k < 3; ++k) {
            DrawCommand d;
            d.kind = DrawKind::Sprite;
            d.image = kImageSoftDisc;
            const auto f = static_cast<float>(frame);
            d.center = {80.0f + 150.0f * static_cast<float>(k), 110.0f + 0.3f * f};
            d.size = {61.0f + 1.3f * f, 59.0f + 1.1f * f};
            d.angle = k == 1 ? 0.4f * f : 0.0f;
            d.flipX = k == 1;
            d.color = Color{0.6f, 1, 0.9f, k == 2 ? 1.0f - f / 60.0f : 0.8f};
            cmds.push_back(d);
        }
        SCOPED_TRACE(frame);
        ASSERT_NO_FATAL_FAILURE(DrawAndCompare(*tracked, *whole, cmds, frame, dir));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rs::test
