// The software renderer's own drawing of picture copies against SDL's: blending with tints, fades
// and clips, turned and scaled copies, and whole frames drawn both ways.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/render/DrawCommand.h"
#include "platform/sdl/SdlBlit.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

using sdl::BlitTarget;
using sdl::PmPicture;

SDL_Surface* NewSurface(int w, int h, Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
}

Uint32& At(SDL_Surface* s, int x, int y) { return static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x]; }

// A picture with everything a copy meets: see-through corners, a hole inside a row, opaque
// runs, soft edges, every colour.
SDL_Surface* Fixture(int w, int h, unsigned seed) {
    SDL_Surface* s = NewSurface(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 rgb = rng() & 0x00ffffffu;
            Uint32 a = 255;
            if ((x + y) % 7 == 3) a = rng() & 0xff;            // soft pixels scattered through
            if (x < 2 || x >= w - 2) a = (x == 0 || x == w - 1) ? 0 : 90;  // an edge
            if (y == h / 2 && x == w / 2) a = 0;                // a hole inside a row
            At(s, x, y) = (a << 24) | rgb;
        }
    return s;
}

SDL_Surface* Background(int w, int h) {
    SDL_Surface* s = NewSurface(w, h);
    std::mt19937 rng(11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) At(s, x, y) = 0xff000000u | (rng() & 0x00ffffffu);
    return s;
}

int ChannelGap(Uint32 a, Uint32 b) {
    int gap = 0;
    for (int sh = 0; sh < 24; sh += 8) gap = std::max(gap, std::abs(static_cast<int>((a >> sh) & 0xff) - static_cast<int>((b >> sh) & 0xff)));
    return gap;
}

TEST(Blit, MatchesSdlBlendingWithTintsFadesAndClips) {
    struct Case {
        const char* what;
        SDL_Color mod;
        int x, y;
        SDL_Rect clip;
    };
    const Case cases[] = {
        {"plain, inside", {255, 255, 255, 255}, 5, 4, {0, 0, 40, 30}},
        {"plain, past every edge", {255, 255, 255, 255}, -6, -5, {0, 0, 40, 30}},
        {"plain, past the far edges", {255, 255, 255, 255}, 31, 24, {0, 0, 40, 30}},
        {"faded", {255, 255, 255, 128}, 3, 2, {0, 0, 40, 30}},
        {"tinted", {255, 128, 40, 255}, 7, 9, {0, 0, 40, 30}},
        {"tinted and faded", {90, 200, 255, 60}, 1, 1, {0, 0, 40, 30}},
        {"clipped", {255, 255, 255, 255}, 2, 3, {6, 5, 9, 7}},
        {"clipped and tinted", {200, 255, 100, 200}, 10, 8, {12, 0, 5, 30}},
    };
    SDL_Surface* pic = Fixture(17, 13, 3);
    const PmPicture pm = PmPicture::FromSurface(pic, pic->w, pic->h);
    ASSERT_FALSE(pm.Empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* ours = Background(40, 30);
        SDL_Surface* theirs = Background(40, 30);
        SDL_Surface* before = Background(40, 30);
        BlitTarget t{static_cast<Uint32*>(ours->pixels), ours->pitch / 4, c.clip};
        sdl::Blit(t, pm, c.x, c.y, c.mod);
        SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(pic, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetSurfaceAlphaMod(pic, c.mod.a);
        SDL_SetClipRect(theirs, &c.clip);
        SDL_Rect dst{c.x, c.y, pic->w, pic->h};
        ASSERT_EQ(SDL_BlitSurface(pic, nullptr, theirs, &dst), 0);
        int worst = 0, changed = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const SDL_Point p{x, y};
                if (!SDL_PointInRect(&p, &c.clip)) {
                    // Nothing outside the clip moves, not even by rounding.
                    ASSERT_EQ(At(ours, x, y), At(before, x, y)) << x << "," << y;
                    continue;
                }
                worst = std::max(worst, ChannelGap(At(ours, x, y), At(theirs, x, y)));
                changed += At(ours, x, y) != At(before, x, y);
            }
        EXPECT_LE(worst, 3);
        EXPECT_GT(changed, 0);
        for (SDL_Surface* s : {ours, theirs, before}) SDL_FreeSurface(s);
    }
    SDL_FreeSurface(pic);
}

// Where the bright block of a picture (the middle of its right edge) lands once turned.
SDL_Point BrightestPlace(const PmPicture& p) {
    SDL_Point best{-1, -1};
    Uint32 most = 0;
    for (int y = 0; y < p.H(); ++y)
        for (int x = 0; x < p.W(); ++x) {
            const Uint32 v = (p.Pixels()[y * p.W() + x] >> 16) & 0xff;
            if (v > most) {
                most = v;
                best = {x, y};
            }
        }
    return best;
}

TEST(PmPicture, TurnsClockwiseOnTheScreenAndMirrorsFirst) {
    // Dark blue, with a red block at the middle of the right edge.
    SDL_Surface* s = NewSurface(21, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) At(s, x, y) = (x >= 17 && y >= 9 && y <= 11) ? 0xffff0000u : 0xff000040u;
    const PmPicture p = PmPicture::FromSurface(s, 21, 21);
    struct Case {
        float angle;
        bool flip;
        int dx, dy;  // the block's side: right (1, 0), below (0, 1) ...
    };
    const Case cases[] = {{0, false, 1, 0}, {90, false, 0, 1}, {180, false, -1, 0}, {270, false, 0, -1},
                          {-90, false, 0, -1}, {0, true, -1, 0}, {90, true, 0, -1}, {45, false, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << (c.flip ? " mirrored" : ""));
        const PmPicture t = p.Turned(c.angle, c.flip, 31, 31);
        const SDL_Point b = BrightestPlace(t);
        const int dx = b.x - 15, dy = b.y - 15;
        auto side = [](int v) { return v > 3 ? 1 : v < -3 ? -1 : 0; };
        EXPECT_EQ(side(dx), c.dx);
        EXPECT_EQ(side(dy), c.dy);
        // The box's corners stay see-through; the middle stays opaque.
        EXPECT_EQ(t.Pixels()[0] >> 24, 0u);
        EXPECT_EQ(t.Pixels()[15 * 31 + 15] >> 24, 255u);
    }
    SDL_FreeSurface(s);
}

TEST(BlitTurned, DrawsTheVeryPixelsOfTheTurnedCopy) {
    SDL_Surface* pic = Fixture(15, 11, 21);
    const PmPicture pm = PmPicture::FromSurface(pic, 15, 11);
    const struct {
        float angle;
        bool flip;
        SDL_Color mod;
        int x, y;
    } cases[] = {{0, false, {255, 255, 255, 255}, 4, 3},  {37, false, {255, 255, 255, 255}, 9, 7},
                 {90, true, {255, 255, 255, 120}, -4, 2},  {211, false, {255, 90, 30, 255}, 20, 14},
                 {-58, true, {40, 200, 255, 70}, 12, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        SDL_Surface* direct = Background(40, 30);
        SDL_Surface* copied = Background(40, 30);
        const SDL_Rect clip{2, 1, 33, 26};
        sdl::BlitTurned({static_cast<Uint32*>(direct->pixels), direct->pitch / 4, clip}, pm, c.angle, c.flip, 21, 19, c.x, c.y, c.mod);
        sdl::Blit({static_cast<Uint32*>(copied->pixels), copied->pitch / 4, clip}, pm.Turned(c.angle, c.flip, 21, 19), c.x, c.y, c.mod);
        EXPECT_EQ(0, std::memcmp(direct->pixels, copied->pixels, static_cast<std::size_t>(direct->pitch) * 30));
        SDL_FreeSurface(direct);
        SDL_FreeSurface(copied);
    }
    SDL_FreeSurface(pic);
}

TEST(PmPicture, ScaledCopiesAverageAndKeepOpaquePartsOpaque) {
    // An opaque picture shrunk to an odd size is still wholly opaque (copied, never blended).
    SDL_Surface* solid = Fixture(64, 64, 9);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) At(solid, x, y) |= 0xff000000u;
    EXPECT_TRUE(PmPicture::FromSurface(solid, 23, 23).Opaque());
    EXPECT_TRUE(PmPicture::FromSurface(solid, 97, 41).Opaque());
    SDL_FreeSurface(solid);

    // Black and white pixels shrunk to one are their average; grown, the ends hold.
    SDL_Surface* pair = NewSurface(2, 1);
    At(pair, 0, 0) = 0xff000000u;
    At(pair, 1, 0) = 0xffffffffu;
    const PmPicture one = PmPicture::FromSurface(pair, 1, 1);
    EXPECT_NEAR(static_cast<int>(one.Pixels()[0] & 0xff), 128, 1);
    const PmPicture four = PmPicture::FromSurface(pair, 4, 1);
    const int expected[] = {0, 64, 191, 255};
    for (int x = 0; x < 4; ++x) EXPECT_NEAR(static_cast<int>(four.Pixels()[x] & 0xff), expected[x], 1) << x;
    SDL_FreeSurface(pair);

    // A see-through pixel adds no colour to its neighbours (premultiplied): half of an opaque
    // red pixel and half of a clear green one is half-covered red.
    SDL_Surface* soft = NewSurface(2, 1);
    At(soft, 0, 0) = 0xffff0000u;
    At(soft, 1, 0) = 0x0000ff00u;
    const Uint32 mixed = PmPicture::FromSurface(soft, 1, 1).Pixels()[0];
    EXPECT_NEAR(static_cast<int>(mixed >> 24), 128, 1);
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xff), 128, 1);
    EXPECT_EQ((mixed >> 8) & 0xff, 0u);
    SDL_FreeSurface(soft);

    // Rows know their covered span and opaque middle.
    SDL_Surface* row = NewSurface(8, 1);
    const Uint32 alphas[] = {0, 0, 100, 255, 255, 255, 30, 0};
    for (int x = 0; x < 8; ++x) At(row, x, 0) = (alphas[x] << 24) | 0x336699u;
    const PmPicture r = PmPicture::FromSurface(row, 8, 1);
    EXPECT_EQ(r.Rows()[0].x0, 2);
    EXPECT_EQ(r.Rows()[0].x1, 7);
    EXPECT_EQ(r.Rows()[0].o0, 3);
    EXPECT_EQ(r.Rows()[0].o1, 6);
    SDL_FreeSurface(row);
}

// A back end whose target SDL's own drawing serves (its pixel order is not the frame's).
struct SdlDrawn {
    SDL_Surface* surface = NewSurface(160, 120, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<sdl::SdlRenderBackend> backend = std::make_unique<sdl::SdlRenderBackend>(renderer);
    ~SdlDrawn() {
        backend.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

TEST(SoftwareDrawing, CopiesDrawnDirectlyMatchSdlsDrawing) {
    const auto dir = rs::test::MakeScratchFolder("reefspin-blit-");
    auto fast = sdl::SdlRenderBackend::CreateSoftware(160, 120);
    SdlDrawn reference;
    ASSERT_TRUE(fast && reference.renderer);

    std::vector<DrawCommand> cmds;
    DrawCommand bg;
    bg.kind = DrawKind::Geometry;
    const Color sea = Color::Rgb255(20, 70, 120);
    bg.vertices = {{{0, 0}, sea, {0, 0}}, {{160, 0}, sea, {1, 0}}, {{160, 120}, sea, {1, 1}}, {{0, 120}, sea, {0, 1}}};
    bg.indices = {0, 1, 2, 0, 2, 3};
    cmds.push_back(bg);
    // Discs at their own size (64 pixels), overlapping, tinted, faded, past the edges, clipped.
    const struct {
        float x, y;
        Color color;
    } discs[] = {{40, 40, Color::White()}, {70, 50, Color{1, 0.4f, 0.2f, 1}}, {100, 70, Color{1, 1, 1, 0.5f}},
                 {150, 110, Color{0.3f, 0.9f, 1, 0.8f}}, {5, 100, Color::White()}};
    for (const auto& d : discs) {
        DrawCommand c;
        c.kind = DrawKind::Sprite;
        c.image = kImageSoftDisc;
        c.center = {d.x, d.y};
        c.size = {64, 64};
        c.color = d.color;
        cmds.push_back(c);
    }
    DrawCommand push;
    push.kind = DrawKind::ClipPush;
    push.rect = {60, 10, 50, 30};
    cmds.push_back(push);
    DrawCommand clipped = cmds[1];
    clipped.center = {80, 20};
    clipped.color = Color{0.9f, 1, 0.5f, 1};
    cmds.push_back(clipped);
    DrawCommand pop;
    pop.kind = DrawKind::ClipPop;
    cmds.push_back(pop);
    // A see-through band, a fan of coloured triangles, a line of text over them.
    DrawCommand band = bg;
    const Color glass{1, 1, 0.8f, 0.4f};
    band.vertices = {{{10, 90}, glass, {0, 0}}, {{150, 90}, glass, {1, 0}}, {{150, 110}, glass, {1, 1}}, {{10, 110}, glass, {0, 1}}};
    cmds.push_back(band);
    DrawCommand fan;
    fan.kind = DrawKind::Geometry;
    fan.vertices.push_back({{120.5f, 30.25f}, Color{1, 1, 1, 1}, {}});
    for (int k = 0; k <= 8; ++k) {
        const float a = 0.7f * static_cast<float>(k);
        fan.vertices.push_back({{120.5f + 28 * std::cos(a), 30.25f + 22 * std::sin(a)}, Color{0.2f * k / 8.0f, 0.8f, 1 - 0.1f * k, 0.7f}, {}});
        if (k > 0) fan.indices.insert(fan.indices.end(), {0, k, k + 1});
    }
    cmds.push_back(fan);
    DrawCommand text;
    text.kind = DrawKind::Text;
    text.rect = {5, 60, 150, 40};
    text.runs = {{"Reef 12", Color{1, 0.9f, 0.3f, 1}, 22, true}};
    text.shadow = true;
    cmds.push_back(text);

    for (sdl::SdlRenderBackend* b : {fast.get(), reference.backend.get()}) {
        b->Begin(Color::Rgb255(0, 0, 0));
        for (const DrawCommand& c : cmds) b->Draw(c);
        b->End();
    }
    ASSERT_TRUE(fast->SaveScreenshot((dir / "fast.png").string()));
    ASSERT_TRUE(reference.backend->SaveScreenshot((dir / "sdl.png").string()));
    SDL_Surface* a = IMG_Load((dir / "fast.png").c_str());
    SDL_Surface* b = IMG_Load((dir / "sdl.png").c_str());
    ASSERT_TRUE(a && b);
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ARGB8888, 0);
    // SDL drops the fraction at each blend where this rounds it: the steps add up where
    // pictures lie on one another, a little darker each time.
    int worst = 0;
    long total = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const int gap = ChannelGap(At(ca, x, y), At(cb, x, y));
            worst = std::max(worst, gap);
            total += gap;
        }
    EXPECT_LE(worst, 6);
    EXPECT_LE(static_cast<double>(total) / (160.0 * 120.0), 1.0);
    // And the discs were drawn at all: the first is white where no other covers it.
    EXPECT_EQ(At(ca, 20, 40) & 0x00ffffffu, 0x00ffffffu);
    for (SDL_Surface* s : {a, b, ca, cb}) SDL_FreeSurface(s);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rs::test
