// Turned pictures sampled from their picture look as SDL's own turned drawing does: as turned
// copies, and drawn where they show when too large for a copy (a win burst at twice its size),
// which keeps no copy.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/render/DrawCommand.h"
#include "platform/resources/Resources.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "sdl/Shots.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

constexpr int kW = 720, kH = 1280;
const Color kBack = Color::Rgb255(20, 40, 80);

DrawCommand Sprite(const std::string& image, Vec2 center, Vec2 size, float angle, bool flip, Color color) {
    DrawCommand d;
    d.kind = DrawKind::Sprite;
    d.image = image;
    d.center = center;
    d.size = size;
    d.angle = angle;
    d.flipX = flip;
    d.color = color;
    return d;
}

// The same sprite drawn by SDL's software renderer turning the whole picture (nearest pixels).
SDL_Surface* DrawnBySdl(const DrawCommand& c) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_SetRenderDrawColor(r, 20, 40, 80, 255);
    SDL_RenderClear(r);
    const auto file = Resources::Locate(c.image, {".png"});
    SDL_Surface* pic = file ? IMG_Load(file->c_str()) : nullptr;
    if (pic) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, pic);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        const SDL_FRect dst{c.center.x - c.size.x * 0.5f, c.center.y - c.size.y * 0.5f, c.size.x, c.size.y};
        SDL_RenderCopyExF(r, t, nullptr, &dst, c.angle, nullptr, c.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        SDL_RenderFlush(r);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(pic);
    }
    SDL_DestroyRenderer(r);
    return target;
}

// Mean difference of the colour channels over the pixels the picture covers in `ref`, and the
// share of those pixels far apart.
struct Difference {
    double mean = 0, farShare = 0;
};
Difference Compare(const Surface& ours, const Surface& ref) {
    const Uint32 back = ref.At(0, 0) & 0xFFFFFF;  // the corners stay background in every case
    double sum = 0;
    long far = 0, covered = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Uint32 p = ours.At(x, y), q = ref.At(x, y);
            if ((p & 0xFFFFFF) == back && (q & 0xFFFFFF) == back) continue;
            ++covered;
            int worst = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
                sum += d;
                worst = std::max(worst, d);
            }
            if (worst > 80) ++far;
        }
    if (covered == 0) return {};
    return {sum / (3.0 * static_cast<double>(covered)), static_cast<double>(far) / static_cast<double>(covered)};
}

class LargeTurnedPicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Resources::Locate("UI/Logo", {".png"})) GTEST_SKIP() << "no asset folder";
        dir = rs::test::MakeScratchFolder("reefspin-turned-");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // What the back end draws for the command, read back from its screenshot.
    SDL_Surface* DrawnByBackend(sdl::SdlRenderBackend& b, const DrawCommand& c) {
        b.Begin(kBack);
        b.Draw(c);
        b.End();
        return ShotSurface(b, dir / "shot.png");
    }
    std::string Pixels(sdl::SdlRenderBackend& b, const std::string& name) { return ShotBytes(b, dir / name); }
    std::filesystem::path dir;
};

TEST_F(LargeTurnedPicture, LooksAsSdlTurnsIt) {
    struct Case {
        float angle;
        bool flip;
        Vec2 center, size;
    };
    // The logo is lettering, unlike itself turned the other way or mirrored.
    const Case cases[] = {
        {30, false, {360, 640}, {400, 134}},    // small enough for a turned copy
        {-100, true, {250, 900}, {480, 160}},   // a mirrored copy
        {30, false, {360, 640}, {900, 300}},
        {-75, true, {300, 700}, {1200, 400}},
        {200, false, {500, 200}, {1500, 500}},  // mostly off the screen
        {0, true, {360, 640}, {1300, 440}},     // mirrored, not turned
    };
    auto b = sdl::SdlRenderBackend::CreateSoftware(kW, kH);
    ASSERT_TRUE(b);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << k.angle << (k.flip ? " mirrored" : ""));
        const DrawCommand c = Sprite("UI/Logo", k.center, k.size, k.angle, k.flip, Color::White());
        Surface ours(DrawnByBackend(*b, c)), sdls(DrawnBySdl(c));
        ASSERT_TRUE(ours.s && sdls.s);
        const Difference same = Compare(ours, sdls);
        // Bilinear samples against SDL's nearest pixels: the edges of strokes differ.
        EXPECT_LT(same.mean, 12.0);
        EXPECT_LT(same.farShare, 0.1);
        // The comparison tells a wrong turn or mirror apart.
        DrawCommand wrong = c;
        wrong.flipX = !c.flipX;
        wrong.angle = -c.angle;
        Surface other(DrawnBySdl(wrong));
        EXPECT_GT(Compare(ours, other).farShare, 0.3);
    }
}

TEST_F(LargeTurnedPicture, GrowingAndFadingKeepsNoCopiesAndDrawsAsWholeFramesDo) {
    auto tracked = sdl::SdlRenderBackend::CreateSoftware(kW, kH);
    auto whole = sdl::SdlRenderBackend::CreateSoftware(kW, kH);
    ASSERT_TRUE(tracked && whole);
    tracked->SetDamageTracking(true);
    float grow = 0;
    for (int frame = 0; frame < 24; ++frame) {
        // The burst holds still every fourth frame while a small disc moves on: those frames
        // draw the burst again only under the disc's old and new places.
        const bool still = frame % 4 == 3;
        if (!still) grow += 1;
        const float s = 600.0f + 30.0f * grow;
        const float f = static_cast<float>(frame);
        const DrawCommand burst =
            Sprite("Effects/Win", {360, 640}, {s, s}, 4.0f * grow, false, Color{1, 0.9f, 0.8f, 1.0f - 0.02f * grow});
        const DrawCommand disc = Sprite(kImageSoftDisc, {200 + 9 * f, 700 - 3 * f}, {40, 40}, 0, false, Color::White());
        for (sdl::SdlRenderBackend* b : {tracked.get(), whole.get()}) {
            b->Begin(kBack);
            b->Draw(burst);
            b->Draw(disc);
            b->End();
        }
        EXPECT_LE(tracked->PictureCopyBytes(), 40u * 40 * 4) << "frame " << frame << ": more than the disc's copy";
        if (still) {
            EXPECT_EQ(tracked->LastFrameKind(), sdl::SdlRenderBackend::FrameKind::Partial) << "frame " << frame;
            EXPECT_TRUE(Pixels(*tracked, "tracked.png") == Pixels(*whole, "whole.png")) << "frame " << frame;
        }
    }
}

}  // namespace
}  // namespace rs::test
