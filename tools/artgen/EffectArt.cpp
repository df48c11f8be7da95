// Effect sprites (bursts, glows, shards, blasts, compliments), particle sprites and the shooter's
// pieces: aim arrow, laser beam and marker, queue slots.
#include "BallLook.h"
#include "Names.h"
#include "Registry.h"
#include "Text.h"

namespace rs::art {

namespace {

Vec2 Mid(const Canvas& cv) { return {cv.W() * 0.5f, cv.H() * 0.5f}; }

// A soft ring: radius r, thickness w, glowing falloff.
void Ring(Canvas& cv, Vec2 c, float r, float w, Rgba col, float soft = 4) {
    // The box is padded by w + 2 * soft. At its edge the falloff is already under exp(-4), about
    // 0.02, so the cut stays invisible; a smaller pad would leave a square border around the ring.
    cv.ShadeAdd(c.x - r - w - soft * 2, c.y - r - w - soft * 2, c.x + r + w + soft * 2, c.y + r + w + soft * 2, [&](Vec2 p) {
        float d = std::fabs(Len(p - c) - r) - w * 0.5f;
        // Full strength inside the band, then a Gaussian tail, so soft must be above zero. With r
        // 38, w 5 and soft 4, distances 35.5 to 40.5 are solid and alpha drops to about 0.37 at
        // 44.5.
        float a = d < 0 ? 1 : std::exp(-d * d / (soft * soft));
        return WithAlpha(col, col.a * a);
    });
}

// Draws n rays by folding the angle around c into n equal sectors and lighting the middle of each
// one. n has to be a whole number: the angle jumps by a full turn at the left side, and only a
// whole number of sectors hides that seam.
void Rays(Canvas& cv, Vec2 c, int n, float r0, float r1, float width, Rgba col, float rot, uint32_t seed) {
    Rng rng(seed);
    cv.ShadeAdd(c.x - r1, c.y - r1, c.x + r1, c.y + r1, [&](Vec2 p) {
        Vec2 d = p - c;
        float r = Len(d);
        // The lower bound protects the division by r below; the upper one clips the square box to
        // a circle.
        if (r < 1e-3f || r > r1) return Rgba{0, 0, 0, 0};
        float a = std::atan2(d.y, d.x) - rot;
        float sector = a / (2 * kPi) * n;
        // Taking the floor rather than truncating keeps the fold even for negative angles. Zero is
        // a ray's centre line, so the first ray sits half a sector past rot.
        float f = sector - std::floor(sector) - 0.5f;  // -0.5..0.5 across a ray
        // Converts width from pixels to a fraction of the sector's arc at this radius, so rays
        // keep their width instead of fanning out. Close to the centre the value passes 0.5 and
        // neighbours merge: for 12 rays of width 7 that happens inside a radius of about 27.
        float wdt = width / (2 * kPi * r / n);
        float across = Smooth(wdt, 0, std::fabs(f));
        // Fades in between half of r0 and r0, and out over the last 40 percent of r1. With 20 and
        // 126 that means in from 10 to 20 and out from about 76 to 126.
        float along = Smooth(r0 * 0.5f, r0, r) * Smooth(r1, r1 * 0.6f, r);
        return WithAlpha(col, col.a * across * along);
    });
    (void)rng;
}

void Sparkle(Canvas& cv, Vec2 c, float r, Rgba col) {
    cv.Glow(c, r * 0.9f, WithAlpha(col, col.a * 0.7f), 2);
    cv.ShadeAdd(c.x - r, c.y - r, c.x + r, c.y + r, [&](Vec2 p) {
        Vec2 d = p - c;
        float ax = std::fabs(d.x) / r, ay = std::fabs(d.y) / r;
        // Each arm dims linearly toward its tip, and the 1 + 3 * ax factor tapers it: half-width
        // is 0.12 r at the centre and 0.03 r at the end, so 7.2 and 1.8 pixels for r 60. Taking
        // the maximum of the two arms, not their sum, keeps the crossing from doubling in
        // brightness.
        float arm = std::max(Clamp01(1 - ax) * Smooth(0.12f, 0, ay * (1 + 3 * ax)), Clamp01(1 - ay) * Smooth(0.12f, 0, ax * (1 + 3 * ay)));
        return WithAlpha(col, col.a * arm);
    });
}

// A lumpy cloud whose outline radius varies with direction through noise; seed picks the lumps, so
// callers pass a different one for each puff in a group.
void Puff(Canvas& cv, Vec2 c, float r, Rgba col, uint32_t seed) {
    cv.Shade(c.x - r * 1.3f, c.y - r * 1.3f, c.x + r * 1.3f, c.y + r * 1.3f, [&](Vec2 p) {
        Vec2 d = p - c;
        float a = std::atan2(d.y, d.x);
        // The noise is sampled along a circle, not by the raw angle, so the outline closes without
        // a step where atan2 wraps. Noise of 0 to 1 gives 0.8 r to 1.1 r, which the 1.3 r box
        // contains.
        float rr = r * (0.8f + 0.3f * ValueNoise(std::cos(a) * 2 + 3, std::sin(a) * 2 + 3, seed));
        float t = Len(d) / rr;
        // Brightness rises toward the top and, more weakly, the left, as y grows downward here.
        float shade = Clamp01(0.7f - 0.35f * d.y / r - 0.2f * d.x / r);
        Rgba cc = Mix(Scale(col, 0.8f), Mix(col, Rgba{1, 1, 1, 1}, 0.3f), shade);
        cc.a = col.a * Smooth(1.0f, 0.7f, t);
        return cc;
    });
}

// A four-cornered splinter pointing along ang. c is its widest spot, not its middle: the tip lies
// len ahead and the tail only 0.3 len behind, which matters when checking whether a shard fits its
// canvas.
void Shard(Canvas& cv, Vec2 c, float len, float w, float ang, Rgba col) {
    Vec2 dir{std::cos(ang), std::sin(ang)}, n{-dir.y, dir.x};
    std::vector<Vec2> pts{c - dir * (len * 0.3f), c + n * w, c + dir * len, c - n * (w * 0.7f)};
    cv.FillPolygon(pts, col);
    // The lit facet reuses the tail, one side and the tip, so its inner edge runs exactly along
    // the shard's axis. Its alpha follows col, so a fainter shard gets a fainter facet.
    cv.FillPolygon({c - dir * (len * 0.3f), c + n * w, c + dir * len}, WithAlpha(Rgba{1, 1, 1, 1}, col.a * 0.55f));
}

Canvas Alert() {
    Canvas cv(96, 96);
    Vec2 c = Mid(cv);
    Ring(cv, c, 38, 5, Rgba{1, 0.2f, 0.15f, 0.9f}, 4);
    // Same radius as the red ring but much thinner, which gives the band a hot, pale core.
    Ring(cv, c, 38, 1.5f, Rgba{1, 0.8f, 0.7f, 0.9f}, 1.5f);
    cv.Glow(c, 44, Rgba{1, 0.2f, 0.1f, 0.25f}, 1.5f);
    return cv;
}

Canvas Tail() {
    Canvas cv(32, 32);
    cv.Glow(Mid(cv), 16, Rgba{1, 1, 1, 1}, 1.6f);
    return cv;
}

Canvas Combo() {
    Canvas cv(128, 128);
    Vec2 c = Mid(cv);
    // The fixed seed makes the sprite repeatable. Values are consumed in sequence, so adding or
    // removing a draw inside the loop changes every puff after it.
    Rng rng(101);
    for (int i = 0; i < 9; ++i) {
        // The even step is about 0.70 radians and the jitter at most 0.2 either way, so neighbours
        // stay at least 0.3 apart and the puffs keep their order around the ring.
        float a = i * 2 * kPi / 9 + rng.Range(-0.2f, 0.2f);
        // The farthest puff centre is 44 out and the largest radius 14, which with noise of 1
        // reaches about 59 of the 64 pixels available.
        float r = rng.Range(30, 44);
        Puff(cv, c + Vec2{std::cos(a), std::sin(a)} * r, rng.Range(9, 14), Rgba{1, 1, 1, 0.75f}, 100 + i);
    }
    Ring(cv, c, 30, 3, Rgba{1, 1, 1, 0.7f}, 3);
    cv.Glow(c, 40, Rgba{1, 1, 0.9f, 0.6f}, 1.5f);
    for (int i = 0; i < 6; ++i) {
        float a = i * kPi / 3 + 0.3f;
        Sparkle(cv, c + Vec2{std::cos(a), std::sin(a)} * 52, 9, Rgba{1, 1, 0.8f, 1});
    }
    return cv;
}

Canvas NoCombo() {
    Canvas cv(96, 96);
    Vec2 c = Mid(cv);
    Ring(cv, c, 34, 2.5f, Rgba{1, 1, 1, 0.8f}, 3);
    Ring(cv, c, 24, 1, Rgba{0.8f, 0.95f, 1, 0.5f}, 2);
    return cv;
}

Canvas IceBreakFx() {
    Canvas cv(128, 128);
    Vec2 c = Mid(cv);
    Rng rng(202);
    cv.Glow(c, 50, Rgba{0.8f, 0.95f, 1, 0.55f}, 1.5f);
    for (int i = 0; i < 10; ++i) {
        float a = i * 2 * kPi / 10 + rng.Range(-0.2f, 0.2f);
        float r = rng.Range(18, 34);
        // Passing the placement angle as the shard's own angle turns every tip outward. The
        // longest reach is 34 + 24 = 58, inside the 64 pixel half-size.
        Shard(cv, c + Vec2{std::cos(a), std::sin(a)} * r, rng.Range(14, 24), rng.Range(4, 7), a, Rgba{0.75f, 0.92f, 1, 0.9f});
    }
    for (int i = 0; i < 4; ++i) Sparkle(cv, c + Vec2{rng.Range(-40, 40), rng.Range(-40, 40)}, 8, Rgba{1, 1, 1, 1});
    return cv;
}

Canvas IcyBombFx() {
    Canvas cv(192, 192);
    Vec2 c = Mid(cv);
    Rng rng(303);
    cv.Glow(c, 90, Rgba{0.6f, 0.85f, 1, 0.5f}, 1.3f);
    Rays(cv, c, 12, 20, 92, 7, Rgba{0.8f, 0.95f, 1, 0.7f}, 0.1f, 1);
    Ring(cv, c, 60, 4, Rgba{0.85f, 0.97f, 1, 0.8f}, 5);
    for (int i = 0; i < 14; ++i) {
        // Angles are fully random here, unlike the evenly spaced shards of IceBreakFx, so clusters
        // and gaps are expected.
        float a = rng.Range(0, 2 * kPi), r = rng.Range(30, 75);
        Shard(cv, c + Vec2{std::cos(a), std::sin(a)} * r, rng.Range(12, 22), rng.Range(4, 6), a, Rgba{0.85f, 0.95f, 1, 0.9f});
    }
    // A snowflake in the middle.
    for (int i = 0; i < 6; ++i) {
        // Six arms 60 degrees apart, drawn after the rays and shards so that the flake stays on
        // top of them.
        float a = i * kPi / 3;
        Vec2 d{std::cos(a), std::sin(a)};
        cv.FillCapsule(c, c + d * 34, 3, Rgba{1, 1, 1, 0.95f});
        // Two pairs of side branches per arm, starting about 15 and 25 pixels out and turned 0.8
        // radians (some 46 degrees) to either side of the arm.
        for (float t : {0.45f, 0.75f})
            for (float s : {-1.f, 1.f}) cv.FillCapsule(c + d * (34 * t), c + d * (34 * t) + Rotate(d, s * 0.8f) * 10, 2, Rgba{1, 1, 1, 0.95f});
    }
    return cv;
}

Canvas BombBlast() {
    Canvas cv(256, 256);
    Vec2 c = Mid(cv);
    Rng rng(404);
    // Smoke goes down first so that the rays and the fireball paint over it. The outermost puff
    // reaches about 90 + 34 * 1.1 = 127 of the 128 pixel half-size, so larger values would be cut
    // off at the canvas edge.
    for (int i = 0; i < 12; ++i) {  // smoke
        float a = rng.Range(0, 2 * kPi), r = rng.Range(55, 90);
        Puff(cv, c + Vec2{std::cos(a), std::sin(a)} * r, rng.Range(22, 34), Rgba{0.3f, 0.27f, 0.3f, 0.8f}, 400 + i);
    }
    Rays(cv, c, 16, 20, 126, 12, Rgba{1, 0.75f, 0.2f, 0.9f}, 0.2f, 2);
    cv.Shade(c.x - 80, c.y - 80, c.x + 80, c.y + 80, [&](Vec2 p) {  // fireball
        Vec2 d = p - c;
        float a = std::atan2(d.y, d.x);
        // Same seamless circular sampling as in Puff, but on a wider circle, which gives more and
        // smaller lumps. The radius runs from about 53 to 68, within the 80 pixel box.
        float rr = 62 * (0.85f + 0.25f * ValueNoise(std::cos(a) * 3 + 7, std::sin(a) * 3 + 7, 41));
        float t = Len(d) / rr;
        // Two blends in turn: pale yellow to orange across most of the radius, then orange to red
        // near the rim. The alpha fade starts at 0.9, so the red edge is partly see-through.
        Rgba col = Mix(Rgb8(255, 250, 200), Rgb8(255, 140, 30), Smooth(0.1f, 0.8f, t));
        col = Mix(col, Rgb8(200, 50, 20), Smooth(0.75f, 1, t));
        col.a = Smooth(1.05f, 0.9f, t);
        return col;
    });
    cv.Glow(c, 120, Rgba{1, 0.6f, 0.2f, 0.45f}, 1.6f);
    for (int i = 0; i < 10; ++i) {
        float a = rng.Range(0, 2 * kPi), r = rng.Range(70, 115);
        cv.FillCircle(c + Vec2{std::cos(a), std::sin(a)} * r, rng.Range(2, 4), Rgb8(255, 220, 120));
    }
    return cv;
}

Canvas HitWallFx() {
    // Points left; the game turns it toward the wall that was touched.
    Canvas cv(128, 128);
    Vec2 c = Mid(cv);
    cv.Shade(0, 0, 128, 128, [&](Vec2 p) {
        Vec2 d = p - c;
        // Negating d.x puts angle zero on the left-hand side and moves the atan2 seam to the
        // right, where the cone has no strength. Full strength holds within 0.3 radians and is
        // gone by 1.2.
        float a = std::atan2(d.y, -d.x);
        float cone = Smooth(1.2f, 0.3f, std::fabs(a));
        float r = Len(d) / 64;
        return Rgba{1, 0.25f, 0.15f, cone * Smooth(1, 0.2f, r) * 0.7f};
    });
    Rng rng(505);
    for (int i = 0; i < 7; ++i) {  // cracks
        // Cracks start within 0.9 radians of straight left, matching the cone above.
        float a = kPi + rng.Range(-0.9f, 0.9f);
        Vec2 pt = c;
        std::vector<Vec2> line{pt};
        for (int s = 0; s < 4; ++s) {
            // The heading drifts cumulatively, so a crack bends rather than zigzags around a fixed
            // line. Four steps of at most 15 pixels keep it within 60 of the centre, short of the
            // canvas edge.
            a += rng.Range(-0.35f, 0.35f);
            pt = pt + Vec2{std::cos(a), std::sin(a)} * rng.Range(9, 15);
            line.push_back(pt);
        }
        cv.StrokePolygon(line, 2.2f, Rgba{1, 0.9f, 0.8f, 0.95f}, false);
    }
    cv.Glow(c, 26, Rgba{1, 1, 0.9f, 0.9f}, 2);
    return cv;
}

Canvas CenterBreakFx() {
    Canvas cv(320, 320);
    Vec2 c = Mid(cv);
    cv.Glow(c, 160, Rgba{1, 0.95f, 0.7f, 0.6f}, 1.4f);
    Rays(cv, c, 20, 30, 158, 10, Rgba{1, 0.95f, 0.75f, 0.8f}, 0, 3);
    Ring(cv, c, 100, 6, Rgba{1, 1, 1, 0.8f}, 6);
    Ring(cv, c, 70, 3, Rgba{0.8f, 0.98f, 1, 0.7f}, 4);
    Rng rng(606);
    for (int i = 0; i < 16; ++i) {
        // Sparkles go up to 140 out with a radius up to 14, so they end at 154 of 160 pixels.
        float a = rng.Range(0, 2 * kPi), r = rng.Range(50, 140);
        Sparkle(cv, c + Vec2{std::cos(a), std::sin(a)} * r, rng.Range(7, 14), Rgba{1, 1, 0.85f, 1});
    }
    return cv;
}

Canvas SpinFx() {
    Canvas cv(512, 512);
    Vec2 c = Mid(cv);
    cv.ShadeAdd(0, 0, 512, 512, [&](Vec2 p) {
        Vec2 d = p - c;
        float r = Len(d) / 256;
        if (r > 1) return Rgba{0, 0, 0, 0};
        float a = std::atan2(d.y, d.x);
        // The factor 4 makes four arms and must stay whole, or a seam shows at the left. The r * 9
        // term shifts the phase outward, so each arm sweeps 9 / 4 = 2.25 radians from centre to
        // rim.
        float arm = 0.5f + 0.5f * std::cos(a * 4 + r * 9);
        // The sixth power thins the arms: halfway down a wave, 0.5 becomes about 0.016. The two
        // fades leave a clear hub for the glow and let the arms vanish before the circular cut at
        // r = 1.
        float v = std::pow(arm, 6.f) * Smooth(0.1f, 0.35f, r) * Smooth(1, 0.7f, r);
        Rgba col = Mix(Rgb8(120, 240, 255), Rgb8(220, 160, 255), r);
        return WithAlpha(col, 0.75f * v);
    });
    cv.Glow(c, 90, Rgba{0.8f, 0.95f, 1, 0.4f}, 1.5f);
    return cv;
}

// Two variants under one function: rays chooses a larger canvas because the rays reach 126 pixels,
// while the plain glow needs only 95.
Canvas StarGlowFx(bool rays) {
    Canvas cv(rays ? 256 : 192, rays ? 256 : 192);
    Vec2 c = Mid(cv);
    if (rays) {
        Rays(cv, c, 14, 12, 126, 9, Rgba{1, 0.9f, 0.4f, 0.7f}, 0.1f, 4);
        Sparkle(cv, c, 60, Rgba{1, 1, 0.9f, 0.8f});
    } else {
        cv.Glow(c, 95, Rgba{1, 0.85f, 0.3f, 0.7f}, 1.8f);
        cv.Glow(c, 40, Rgba{1, 1, 0.85f, 0.8f}, 1.5f);
        Sparkle(cv, c, 80, Rgba{1, 1, 0.85f, 0.9f});
    }
    return cv;
}

Canvas StarPassedFx() {
    Canvas cv(96, 96);
    Vec2 c = Mid(cv);
    cv.Glow(c, 44, Rgba{1, 0.85f, 0.3f, 0.6f});
    for (int i = 0; i < 5; ++i) {
        // Subtracting a quarter turn puts the first sparkle at the top, with the others 72 degrees
        // apart.
        float a = i * 2 * kPi / 5 - kPi / 2;
        Sparkle(cv, c + Vec2{std::cos(a), std::sin(a)} * 30, 9, Rgba{1, 0.95f, 0.6f, 1});
    }
    Sparkle(cv, c, 22, Rgba{1, 1, 0.9f, 1});
    return cv;
}

Canvas WinFx() {
    Canvas cv(512, 512);
    Vec2 c = Mid(cv);
    Rng rng(707);
    for (int burst = 0; burst < 4; ++burst) {
        // The worst case on either axis is 120 for the burst centre, 100 for a spoke and 8 for its
        // end glow: 228 of 256, so bursts are not clipped.
        Vec2 bc = c + Vec2{rng.Range(-120, 120), rng.Range(-120, 120)};
        Rgba col = Hsv(rng.Uniform(), 0.6f, 1);
        int n = 16;
        for (int i = 0; i < n; ++i) {
            float a = i * 2 * kPi / n;
            float r = rng.Range(60, 100);
            Vec2 e = bc + Vec2{std::cos(a), std::sin(a)} * r;
            // Spokes begin at 55 percent of their length, which leaves the middle of each burst
            // hollow.
            cv.FillCapsule(bc + Vec2{std::cos(a), std::sin(a)} * (r * 0.55f), e, 2.2f, WithAlpha(col, 0.85f));
            cv.Glow(e, 8, WithAlpha(col, 0.9f));
        }
    }
    for (int i = 0; i < 70; ++i) {  // confetti
        Vec2 p{rng.Range(20, 492), rng.Range(20, 492)};
        Rgba col = Hsv(rng.Uniform(), 0.7f, 1);
        // Half a turn covers all orientations, since a capsule looks the same from both ends.
        float a = rng.Range(0, kPi);
        Vec2 d{std::cos(a) * 5, std::sin(a) * 5};
        cv.FillCapsule(p - d, p + d, 2.2f, col);
    }
    for (int i = 0; i < 12; ++i) Sparkle(cv, {rng.Range(40, 472), rng.Range(40, 472)}, rng.Range(8, 16), Rgba{1, 1, 0.9f, 1});
    return cv;
}

Canvas SplitFx() {
    Canvas cv(96, 96);
    Vec2 c = Mid(cv);
    Ring(cv, c, 36, 3, Rgba{0.7f, 1, 0.7f, 0.85f}, 3);
    for (int i = 0; i < 4; ++i) {
        // The quarter-pi offset places the four plus signs on the diagonals, centred on the ring's
        // own radius.
        float a = i * kPi / 2 + kPi / 4;
        Vec2 p = c + Vec2{std::cos(a), std::sin(a)} * 36;
        cv.FillRoundBox(p, {6, 1.8f}, 1, Rgba{1, 1, 1, 1});
        cv.FillRoundBox(p, {1.8f, 6}, 1, Rgba{1, 1, 1, 1});
    }
    return cv;
}

Canvas ChangeColorFx() {
    Canvas cv(96, 96);
    Vec2 c = Mid(cv);
    cv.ShadeAdd(0, 0, 96, 96, [&](Vec2 p) {
        Vec2 d = p - c;
        float ring = std::fabs(Len(d) - 36) - 2.5f;
        float a = ring < 0 ? 1 : std::exp(-ring * ring / 9);
        // The hue runs from -0.5 to 0.5 around the circle and is negative over the upper half, so
        // this depends on Hsv treating hue as periodic. Ring takes a single colour, hence the same
        // band and falloff formula written out here.
        return WithAlpha(Hsv(std::atan2(d.y, d.x) / (2 * kPi), 0.7f, 1), 0.9f * a);
    });
    return cv;
}

// level must be 1 to 3, because it indexes the three tables as level - 1 with no check.
Canvas Compliment(int level) {
    static const char* kText[3] = {"Nice!", "Great!", "Amazing!"};
    static const Rgba kTop[3] = {Rgb8(255, 255, 180), Rgb8(180, 255, 200), Rgb8(255, 220, 255)};
    static const Rgba kBottom[3] = {Rgb8(255, 170, 40), Rgb8(40, 200, 120), Rgb8(220, 60, 200)};
    int w = level == 3 ? 420 : 360, h = level == 3 ? 140 : 120;
    Canvas cv(w, h);
    Canvas text = RenderText(kText[level - 1], level == 3 ? 80 : 88, kTop[level - 1], kBottom[level - 1], Rgb8(30, 40, 110), 5);
    // Only shrinks, never enlarges: text that fits keeps scale 1. Text 400 wide on the 360 canvas
    // would get 340 / 400 = 0.85. The float margins also keep these divisions from being done in
    // integers.
    float scale = std::min(1.f, std::min((w - 20.f) / text.W(), (h - 10.f) / text.H()));
    Canvas shadow = text.AlphaMask(Rgba{0, 0, 0.1f, 0.45f});
    // The shadow comes from the same rendered text at the same scale, and has to be drawn first to
    // lie underneath.
    cv.Draw(shadow, Mid(cv) + Vec2{3, 5}, scale);
    cv.Draw(text, Mid(cv), scale);
    Sparkle(cv, {w * 0.1f, h * 0.25f}, 14, Rgba{1, 1, 0.9f, 1});
    Sparkle(cv, {w * 0.92f, h * 0.7f}, 11, Rgba{1, 1, 0.9f, 1});
    return cv;
}

// kind is matched exactly, and any name not listed falls through to the debris shape, so a
// misspelled kind gives a wrong picture rather than an error.
Canvas Particle(const std::string& kind) {
    Canvas cv(32, 32);
    Vec2 c = Mid(cv);
    if (kind == "Puff") Puff(cv, c, 13, Rgba{1, 1, 1, 0.9f}, 9);
    else if (kind == "Sparkle") Sparkle(cv, c, 15, Rgba{1, 1, 1, 1});
    else if (kind == "Bubble") {
        cv.Shade(0, 0, 32, 32, [&](Vec2 p) {
            float d = SdCircle(p, c, 13);
            // Alpha climbs from 0.2 in the middle to 0.9 at the rim, which makes the bubble read
            // as a thin shell.
            return Rgba{0.9f, 0.97f, 1, (0.2f + 0.7f * Smooth(-3, -0.3f, d)) * Cover(d)};
        });
        cv.FillCircle({c.x - 4.5f, c.y - 4.5f}, 3, Rgba{1, 1, 1, 0.9f});
    } else if (kind == "Shard") Shard(cv, {12, 17}, 17, 6, -0.5f, Rgba{0.78f, 0.93f, 1, 0.95f});
    else if (kind == "Star") {
        // The darker star is 1.5 pixels larger at the points and shows around the second one as an
        // outline.
        cv.FillPolygon(StarPoints(c, 14, 6, 5, 0), Rgb8(200, 130, 20));
        cv.FillPolygon(StarPoints(c, 12.5f, 5.2f, 5, 0), Rgb8(255, 215, 60));
        cv.FillCircle({c.x - 2, c.y - 2}, 3, Rgba{1, 1, 0.85f, 0.8f});
    } else if (kind == "Spark") {
        cv.Glow(c, 15, Rgba{1, 0.8f, 0.4f, 0.9f}, 2);
        cv.FillCircle(c, 3, Rgba{1, 1, 0.9f, 1});
    } else {  // Debris
        cv.FillPolygon({{6, 12}, {14, 5}, {26, 9}, {27, 21}, {17, 27}, {7, 22}}, Rgb8(70, 60, 60));
        cv.FillPolygon({{6, 12}, {14, 5}, {26, 9}, {16, 14}}, Rgb8(120, 105, 100));
    }
    return cv;
}

// --- shooter pieces -----------------------------------------------------------------------

Canvas Arrow() {
    // Stretched along x to the aim's length; dots that grow brighter toward the head.
    Canvas cv(256, 32);
    for (int i = 0; i < 11; ++i) {
        float x = 10 + i * 20.f;
        // Alpha runs from 0.35 at the first dot to 0.95 at the eleventh, while the white radius
        // grows from 3.5 to 5. The last dot is centred at x 210, clear of the head that starts at
        // 230.
        float a = 0.35f + 0.6f * i / 10.f;
        cv.FillCircle({x, 16}, 4.5f + 0.15f * i, Rgba{0, 0.05f, 0.2f, a * 0.35f});
        cv.FillCircle({x, 16}, 3.5f + 0.15f * i, Rgba{1, 1, 1, a});
    }
    cv.FillPolygon({{230, 4}, {255, 16}, {230, 28}, {236, 16}}, Rgba{0, 0.05f, 0.2f, 0.35f});
    cv.FillPolygon({{231, 6}, {253, 16}, {231, 26}, {237, 16}}, Rgba{1, 1, 1, 1});
    return cv;
}

Canvas ArrowHead() {
    Canvas cv(32, 32);
    cv.FillPolygon({{4, 3}, {30, 16}, {4, 29}, {11, 16}}, Rgba{0, 0.05f, 0.2f, 0.4f});
    cv.FillPolygon({{5, 5}, {28, 16}, {5, 27}, {12, 16}}, Rgba{1, 1, 1, 1});
    return cv;
}

Canvas AimDot() {
    Canvas cv(16, 16);
    cv.FillCircle({8, 8}, 6.5f, Rgba{0, 0.05f, 0.2f, 0.35f});
    cv.FillCircle({8, 8}, 5, Rgba{1, 1, 1, 1});
    return cv;
}

Canvas LaserLine() {
    Canvas cv(64, 16);
    cv.ShadeAll([&](Vec2 p) {
        // Only p.y matters, so all columns are identical and the strip can be stretched along x
        // without changing its look. d is 0 on the centre line and 1 at the top and bottom edges.
        float d = std::fabs(p.y - 8) / 8;
        Rgba col = Mix(Rgba{1, 1, 1, 1}, Rgb8(255, 60, 90), Smooth(0.1f, 0.45f, d));
        // A solid core joined to a wide faint halo: at d = 0.5 the core is gone and the halo gives
        // about 0.16. The last factor brings both to zero at the edge.
        col.a = std::max(Smooth(0.3f, 0.15f, d), 0.7f * std::exp(-d * d * 6)) * Smooth(1, 0.85f, d);
        return col;
    });
    return cv;
}

Canvas LaserEnd() {
    Canvas cv(64, 64);
    Vec2 c = Mid(cv);
    cv.Glow(c, 30, Rgba{1, 0.3f, 0.4f, 0.5f});
    Ring(cv, c, 20, 3, Rgba{1, 0.35f, 0.45f, 0.95f}, 2);
    for (int i = 0; i < 4; ++i) {
        Vec2 d = Rotate({1, 0}, i * kPi / 2);
        // The four ticks run from 12 to 28 pixels, so they cross the ring at 20 and leave a gap
        // around the centre dot.
        cv.FillCapsule(c + d * 12, c + d * 28, 1.8f, Rgba{1, 1, 1, 0.95f});
    }
    cv.FillCircle(c, 3.5f, Rgba{1, 1, 1, 1});
    return cv;
}

Canvas LaserOn() {
    Canvas cv(128, 128);
    Vec2 c = Mid(cv);
    cv.Glow(c, 62, Rgba{1, 0.3f, 0.45f, 0.55f}, 1.6f);
    Ring(cv, c, 44, 3, Rgba{1, 0.5f, 0.6f, 0.9f}, 3);
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4;
        Sparkle(cv, c + Vec2{std::cos(a), std::sin(a)} * 48, 7, Rgba{1, 0.85f, 0.9f, 1});
    }
    return cv;
}

Canvas Slot(int px, bool launch) {
    Canvas cv(px, px);
    Vec2 c = Mid(cv);
    // The launch slot keeps a wider margin so its glow can show outside the disc: 96 pixels give a
    // radius of 42, 80 pixels give 36.
    float r = px * 0.5f - (launch ? 6 : 4);
    if (launch) cv.Glow(c, px * 0.5f, Rgba{0.6f, 0.95f, 1, 0.45f}, 1.5f);
    cv.Shade(0, 0, float(px), float(px), [&](Vec2 p) {
        float d = SdCircle(p, c, r);
        float rim = Smooth(-4, -0.5f, d);
        float t = (p.y - c.y) / r;
        Rgba col = Mix(Rgb8(10, 40, 80), Rgb8(30, 90, 140), Clamp01(0.5f + 0.5f * t));
        col = Mix(col, Rgb8(190, 240, 255), rim);
        // The middle stays see-through at 0.45 while the rim rises to 0.95; Cover trims the outer
        // edge.
        col.a = (0.45f + 0.5f * rim) * Cover(d);
        return col;
    });
    return cv;
}

Canvas Cannon() {
    // A scallop shell the launch ball rests in.
    Canvas cv(128, 128);
    Vec2 base{64, 118};
    cv.Shade(0, 0, 128, 128, [&](Vec2 p) {
        Vec2 d = p - base;
        float r = Len(d);
        // Swapping the arguments makes the angle zero straight up and positive to the right, so
        // the ribs are symmetric about the vertical.
        float a = std::atan2(d.x, -d.y);
        if (std::fabs(a) > 1.25f || d.y > 0) return Rgba{0, 0, 0, 0};
        float ribs = 0.5f + 0.5f * std::cos(a * 9);
        // The rim uses the same wave as the ribs, 58 in the grooves and 62 on the crests, so each
        // scallop lines up with its rib. Change both together.
        float edge = 58 + 4 * ribs;
        float sd = r - edge;
        Rgba col = Mix(Rgb8(230, 120, 110), Rgb8(255, 220, 190), ribs * 0.7f + Clamp01(1 - r / 60) * 0.3f);
        col = Mix(col, Rgb8(160, 70, 70), Smooth(-3, 0, sd) * 0.7f);
        // The second factor softens the straight sides. Multiplying by 40 turns radians into
        // roughly pixels, exactly so at a radius of 40.
        col.a = Cover(sd) * Cover((std::fabs(a) - 1.25f) * 40);
        return col;
    });
    cv.FillRoundBox({64, 118}, {18, 8}, 4, Rgb8(200, 100, 95));
    return cv;
}

}  // namespace

void AddEffectArt(Registry& reg) {
    reg.images["Effects/BallCollisionAlert"] = Alert;
    reg.images["Effects/BallTail"] = Tail;
    reg.images["Effects/Combo"] = Combo;
    reg.images["Effects/HitBallNoCombo"] = NoCombo;
    reg.images["Effects/IceBreak"] = IceBreakFx;
    reg.images["Effects/IcyBombExplode"] = IcyBombFx;
    reg.images["Effects/HitBomb"] = BombBlast;
    reg.images["Effects/HitWall"] = HitWallFx;
    reg.images["Effects/CenterBreak"] = CenterBreakFx;
    reg.images["Effects/Spin"] = SpinFx;
    reg.images["Effects/StarGlow"] = [] { return StarGlowFx(false); };
    reg.images["Effects/StarGlow2"] = [] { return StarGlowFx(true); };
    reg.images["Effects/StarPassed"] = StarPassedFx;
    reg.images["Effects/Win"] = WinFx;
    reg.images["Effects/SplitBall"] = SplitFx;
    reg.images["Effects/ChangeColor"] = ChangeColorFx;
    // The lambda captures i by value, so each entry keeps its own level after the loop ends. The
    // range must stay 1 to 3 to match the tables in Compliment.
    for (int i = 1; i <= 3; ++i) reg.images[NumberedName("Effects/Compliment_", i)] = [i] { return Compliment(i); };
    // These names have to match the branches in Particle, with Debris served by its final else.
    // Capturing the bare pointer is enough because string literals live for the whole program.
    for (const char* k : {"Puff", "Sparkle", "Bubble", "Shard", "Star", "Spark", "Debris"})
        reg.images[std::string("Effects/Particle_") + k] = [k] { return Particle(k); };
    reg.images["Shooter/Arrow"] = Arrow;
    reg.images["Shooter/ArrowHead"] = ArrowHead;
    reg.images["Shooter/AimDot"] = AimDot;
    reg.images["Shooter/LaserLine"] = LaserLine;
    reg.images["Shooter/LaserEnd"] = LaserEnd;
    reg.images["Shooter/LaserOn"] = LaserOn;
    reg.images["Shooter/Slot"] = [] { return Slot(80, false); };
    reg.images["Shooter/SlotLaunch"] = [] { return Slot(96, true); };
    reg.images["Shooter/Cannon"] = Cannon;
}

}  // namespace rs::art
