// Underwater backgrounds, one per zone: water with light from above, rocks and cliffs, a sand
// floor and the zone's own plants and corals. The middle stays calm because the board turns there.
#include <functional>

#include "Names.h"
#include "Registry.h"

namespace rs::art {

namespace {

// Builds one full-screen picture per zone and hands the painters to the registry, which can run
// them later. A zone number picks a Theme, and its colours, counts, flags and seed steer the
// drawing helpers, which paint onto one shared Canvas. Order is depth: the opaque water comes
// first, then far ridges and cliffs, kelp, sand, floor life and finally bubbles, with each layer
// covering the ones before. The helpers share a single random generator, so adding or removing a
// draw shifts the placement of what follows in that zone, while noise textures depend on explicit
// seeds and stay put.
constexpr int W = kScreenW, H = kScreenH;

// ThemeFor fills this by position, so field order matters: a field inserted before floorY would
// shift the values in all ten zone tables.
struct Theme {
    Rgba top, mid, deep;   // water from the surface down
    Rgba rock, rockLit;    // rock colours
    Rgba sand, sandDark;
    // Painters index these modulo 4 with different starting offsets, so the coral kinds in one
    // picture begin on different colours. Entry 2 also tints the moss on cliffs and columns.
    Rgba coral[4];
    float rays;            // strength of the light shafts
    float kelp;            // how much seaweed
    // The zone tables give five bare numbers in this order. Zone 1's 4, 2, 2, 1, 1 means four
    // branch corals, two fans, two brains, one tube group and one anemone.
    int branchCorals, fans, brains, tubes, anemones;
    float floorY;          // where the sand begins
    // The zone tables stop at floorY, so these keep their defaults unless a case sets them after
    // its table is assigned.
    bool ice = false, vents = false, glowDots = false, ruins = false, caustics = true, grass = false;
    uint32_t seed = 1;
};

// Zones 1 to 9 have their own case, and any other number gets the ruins theme.
Theme ThemeFor(int zone) {
    Theme t;
    t.seed = uint32_t(zone) * 7919u + 13u;
    t.caustics = true;
    switch (zone) {
        case 1:  // sunny lagoon
            t = {Rgb8(120, 225, 235), Rgb8(30, 160, 195), Rgb8(10, 80, 130), Rgb8(70, 110, 120), Rgb8(150, 190, 185),
                 Rgb8(245, 220, 160), Rgb8(200, 170, 120),
                 {Rgb8(255, 110, 130), Rgb8(255, 160, 70), Rgb8(250, 220, 90), Rgb8(200, 90, 200)},
                 0.55f, 0.25f, 4, 2, 2, 1, 1, 1020};
            break;
        case 2:  // blue deep reef
            t = {Rgb8(60, 140, 220), Rgb8(25, 70, 170), Rgb8(10, 25, 85), Rgb8(40, 55, 100), Rgb8(90, 110, 160),
                 Rgb8(150, 160, 190), Rgb8(90, 100, 140),
                 {Rgb8(180, 90, 240), Rgb8(90, 160, 255), Rgb8(240, 120, 220), Rgb8(120, 240, 230)},
                 0.4f, 0.1f, 3, 3, 1, 2, 2, 1030};
            break;
        case 3:  // kelp forest
            t = {Rgb8(150, 220, 170), Rgb8(50, 140, 110), Rgb8(15, 60, 55), Rgb8(60, 80, 60), Rgb8(120, 150, 110),
                 Rgb8(200, 190, 140), Rgb8(140, 130, 90),
                 {Rgb8(240, 200, 80), Rgb8(230, 120, 60), Rgb8(180, 220, 90), Rgb8(250, 240, 160)},
                 0.6f, 1.0f, 1, 1, 2, 1, 1, 1040};
            break;
        case 4:  // sunset reef
            t = {Rgb8(255, 190, 150), Rgb8(190, 100, 140), Rgb8(60, 30, 90), Rgb8(90, 50, 80), Rgb8(170, 110, 120),
                 Rgb8(240, 190, 150), Rgb8(190, 130, 110),
                 {Rgb8(255, 90, 90), Rgb8(255, 180, 60), Rgb8(255, 120, 200), Rgb8(255, 230, 120)},
                 0.5f, 0.15f, 4, 2, 2, 1, 1, 1020};
            break;
        case 5:  // twilight garden
            t = {Rgb8(130, 110, 220), Rgb8(70, 50, 150), Rgb8(20, 10, 60), Rgb8(50, 40, 90), Rgb8(100, 90, 150),
                 Rgb8(140, 120, 170), Rgb8(90, 70, 120),
                 {Rgb8(120, 255, 220), Rgb8(255, 120, 240), Rgb8(140, 180, 255), Rgb8(250, 250, 150)},
                 0.3f, 0.2f, 2, 2, 1, 1, 4, 1030};
            // Flags have to follow the table, because assigning the braces replaces the whole
            // Theme and puts each flag back to its default.
            t.glowDots = true;
            break;
        case 6:  // sea-grass meadow
            t = {Rgb8(215, 245, 190), Rgb8(70, 185, 140), Rgb8(15, 90, 90), Rgb8(110, 120, 90), Rgb8(200, 200, 150),
                 Rgb8(250, 235, 180), Rgb8(215, 190, 135),
                 {Rgb8(255, 220, 60), Rgb8(255, 140, 100), Rgb8(120, 220, 120), Rgb8(255, 255, 200)},
                 0.7f, 0.55f, 2, 1, 3, 2, 1, 1000};
            t.grass = true;
            break;
        case 7:  // polar reef
            t = {Rgb8(210, 240, 255), Rgb8(110, 180, 225), Rgb8(30, 80, 140), Rgb8(110, 140, 170), Rgb8(220, 235, 250),
                 Rgb8(230, 240, 250), Rgb8(170, 190, 215),
                 {Rgb8(255, 150, 180), Rgb8(200, 230, 255), Rgb8(150, 200, 255), Rgb8(255, 255, 255)},
                 0.45f, 0.05f, 2, 1, 1, 1, 2, 1030};
            t.ice = true;
            break;
        case 8:  // volcanic reef
            t = {Rgb8(120, 150, 140), Rgb8(50, 60, 70), Rgb8(30, 15, 20), Rgb8(45, 32, 35), Rgb8(110, 70, 60),
                 Rgb8(80, 66, 66), Rgb8(45, 36, 40),
                 {Rgb8(255, 80, 40), Rgb8(255, 160, 40), Rgb8(220, 40, 80), Rgb8(255, 220, 120)},
                 0.3f, 0.1f, 3, 2, 1, 2, 1, 1030};
            t.vents = true;
            break;
        case 9:  // abyss
            t = {Rgb8(40, 70, 130), Rgb8(10, 25, 70), Rgb8(2, 5, 25), Rgb8(20, 25, 50), Rgb8(50, 60, 100),
                 Rgb8(50, 55, 80), Rgb8(25, 30, 50),
                 {Rgb8(60, 240, 255), Rgb8(180, 80, 255), Rgb8(80, 255, 160), Rgb8(255, 100, 200)},
                 0.12f, 0.1f, 2, 1, 0, 1, 5, 1040};
            t.glowDots = true;
            t.caustics = false;
            break;
        default:  // sunken ruins
            t = {Rgb8(220, 220, 150), Rgb8(110, 150, 100), Rgb8(30, 60, 50), Rgb8(120, 110, 90), Rgb8(210, 195, 150),
                 Rgb8(230, 210, 150), Rgb8(180, 160, 110),
                 {Rgb8(255, 200, 80), Rgb8(240, 110, 80), Rgb8(120, 200, 140), Rgb8(255, 240, 180)},
                 0.65f, 0.35f, 2, 2, 2, 1, 1, 1020};
            t.ruins = true;
            break;
    }
    // The table assignment also resets the seed to 1, so the zone's seed is set here, after the
    // switch. Zone 3 gives 3 * 7919 + 13 = 23770.
    t.seed = uint32_t(zone) * 7919u + 13u;
    return t;
}

// Water colour depends on height alone, which lets Fogged blend any object towards the water right
// behind it.
Rgba Water(const Theme& t, float y) {
    float v = y / H;
    // Both halves equal mid at 0.45 of the height, so the gradient has no seam. The lower blend
    // ends at 1.05, past the bottom edge, so the deep colour is approached but not fully reached
    // on screen.
    return v < 0.45f ? Mix(t.top, t.mid, Smooth(0, 0.45f, v)) : Mix(t.mid, t.deep, Smooth(0.45f, 1.05f, v));
}

// Samples 2D noise along one fixed row, turning it into a repeatable profile of a single
// coordinate.
float Noise1(float x, uint32_t seed) { return ValueNoise(x, 0.37f, seed); }
// Same fixed row with the layered noise. IceShelves relies on equal inputs giving equal results to
// find the ice edge a second time.
float Fbm1(float x, uint32_t seed) { return Fbm(x, 0.37f, seed, 4); }

// Far to near layers get less of the water's colour mixed in.
Rgba Fogged(const Theme& t, Rgba c, float y, float fog) { return WithAlpha(Mix(c, Water(t, y), fog), c.a); }

// Has to run before the other painters, since it fills the whole canvas with opaque colour.
void PaintWater(Canvas& cv, const Theme& t) {
    cv.ShadeAll([&](Vec2 p) {
        Rgba c = Water(t, p.y);
        // Runs from -1 at the left edge to 1 at the right. The squared term leaves the centre at
        // full brightness and dims the sides to 0.82.
        float sx = (p.x / W - 0.5f) * 2;
        c = Scale(c, 1 - 0.18f * sx * sx);
        // Light shafts from the surface, slanted and fading with depth.
        float rays = 0;
        for (int i = 0; i < 6; ++i) {
            // Shafts start 130 pixels apart, each moved by up to 40 pixels by a sine that depends
            // on the seed, so zones differ without using the random generator.
            float x0 = 60 + i * 130 + 40 * std::sin(i * 2.3f + t.seed);
            // Horizontal distance from the shaft's centre line, which moves right by 0.28, 0.32 or
            // 0.36 pixels for each pixel of depth.
            float xr = p.x - x0 - p.y * (0.28f + 0.04f * float(i % 3));
            // The remainder is 0, 1 or 2, giving half-widths of 28, 46 or 64 pixels.
            float w = 28 + 18 * ((i * 7 + t.seed) % 3);
            rays += Smooth(w, 0, std::fabs(xr)) * (0.5f + 0.5f * std::sin(i * 1.7f));
        }
        // Falls from 1 at the surface to 0 at 85% of the height, and is squared below so the light
        // fades quickly at first.
        float depth = Clamp01(1 - p.y / (H * 0.85f));
        c = Mix(c, Rgba{1, 1, 0.95f, 1}, Clamp01(rays * t.rays * 0.22f * depth * depth));
        if (t.caustics && p.y < 260) {
            float n = Fbm(p.x * 0.012f, p.y * 0.03f, t.seed + 5, 3);
            // Bright lines appear where the noise passes within 0.06 of 0.5, which traces thin
            // winding contours instead of blobs.
            float band = Smooth(0.06f, 0, std::fabs(n - 0.5f));
            // The last factor reaches 0 at y = 260, where the effect stops, so no horizontal edge
            // shows.
            c = Mix(c, Rgba{1, 1, 1, 1}, band * 0.2f * (1 - p.y / 260));
        }
        c.a = 1;
        return c;
    });
}

// A rocky silhouette rising from the floor: height profile by noise.
void PaintRidge(Canvas& cv, const Theme& t, float baseY, float amp, float freq, float fog, uint32_t seed) {
    // The box starts above the highest crest, baseY - amp, with 2 pixels spare for the soft edge.
    cv.Shade(0, baseY - amp - 2, W, H, [&](Vec2 p) {
        float h = baseY - amp * Fbm1(p.x * freq, seed);
        float d = h - p.y;  // negative inside the rock
        // Leaves before the costlier texture noise. The 1.5 pixel margin keeps the edge pixels
        // that Cover still has to blend.
        if (d > 1.5f) return Rgba{0, 0, 0, 0};
        float tex = Fbm(p.x * 0.02f, p.y * 0.02f, seed + 3, 3);
        // The second term brightens the top 12 pixels under the crest, as if light fell on it from
        // above.
        Rgba c = Mix(t.rock, t.rockLit, Clamp01(tex * 0.7f + Smooth(12, 0, -d) * 0.4f));
        c = Fogged(t, c, p.y, fog);
        c.a = Cover(d);
        return c;
    });
}

// Cliffs along one side, leaving the middle free.
void PaintCliff(Canvas& cv, const Theme& t, bool left, float width, float fog, uint32_t seed) {
    // The outline reaches at most 1.25 times width (0.35 + 0.9), so a box of 1.6 times width holds
    // it.
    float x0 = left ? 0 : W - width * 1.6f, x1 = left ? width * 1.6f : W;
    cv.Shade(x0, 0, x1, H, [&](Vec2 p) {
        // Noise along y makes the wall bulge, and the last factor narrows it towards the surface.
        // Adding 200 keeps some rock at y = 0 and brings full width at 200 pixels above 0.6 H.
        float w = width * (0.35f + 0.9f * Fbm1(p.y * 0.004f, seed)) * Smooth(0, H * 0.6f, p.y + 200);
        // Both sides measure from their own screen edge, so one formula serves the left cliff and
        // the mirrored right one.
        float edge = left ? p.x - w : (W - p.x) - w;  // negative inside
        if (edge > 1.5f) return Rgba{0, 0, 0, 0};
        float tex = Fbm(p.x * 0.025f, p.y * 0.025f, seed + 9, 4);
        float lit = Smooth(30, 0, -edge);
        // Layers repeat about every 126 pixels of height, and adding the texture to the phase
        // bends them so they don't look ruled.
        float strata = 0.5f + 0.5f * std::sin(p.y * 0.05f + tex * 6);
        Rgba c = Mix(Scale(t.rock, 0.8f), t.rockLit, Clamp01(tex * 0.5f + strata * 0.2f + lit * 0.45f - 0.1f));
        // Dark cracks follow the noise's 0.5 contour, the same trick as the caustic lines in the
        // water.
        float crack = std::fabs(Fbm(p.x * 0.012f, p.y * 0.012f, seed + 5, 3) - 0.5f);
        c = Mix(c, Scale(t.rock, 0.5f), Smooth(0.025f, 0, crack) * 0.6f);
        // Mossy spots.
        c = Mix(c, Mix(t.coral[2], t.rockLit, 0.5f), Smooth(0.7f, 0.74f, Fbm(p.x * 0.04f, p.y * 0.04f, seed + 17, 2)) * 0.4f);
        c = Fogged(t, c, p.y, fog);
        c.a = Cover(edge);
        return c;
    });
}

void PaintSand(Canvas& cv, const Theme& t) {
    cv.Shade(0, t.floorY - 30, W, H, [&](Vec2 p) {
        // The surface lies between floorY - 26 and floorY + 8, which is why shading can start at
        // floorY - 30.
        float top = t.floorY - 18 * Fbm1(p.x * 0.006f, t.seed + 21) + 8 * std::sin(p.x * 0.01f);
        float d = top - p.y;
        if (d > 1.5f) return Rgba{0, 0, 0, 0};
        // Ripples are much tighter down the screen than across it, so they read as low waves, and
        // the noise in the phase makes them wander.
        float ripple = 0.5f + 0.5f * std::sin(p.x * 0.06f + p.y * 0.35f + 6 * Fbm(p.x * 0.01f, p.y * 0.02f, t.seed, 2));
        // Dividing by the largest 32-bit value maps the hash to 0..1, giving each pixel its own
        // fixed grain.
        float grain = Hash(int(p.x), int(p.y), t.seed) / 4294967295.f;
        Rgba c = Mix(t.sandDark, t.sand, 0.35f + 0.45f * ripple + 0.2f * grain);
        // Darkens the crest by up to 0.4, fading out 14 pixels down, so the sand stands out from
        // what is behind it.
        c = Mix(c, t.sandDark, Smooth(0, 14, -d) < 1 ? (1 - Smooth(0, 14, -d)) * 0.4f : 0);
        c = Fogged(t, c, p.y, 0.12f);
        c.a = Cover(d);
        return c;
    });
}

// A capsule shaded as a round stem lit from the upper left.
void Stem(Canvas& cv, Vec2 a, Vec2 b, float r0, float r1, Rgba col, float fog, const Theme& t) {
    float r = std::max(r0, r1);
    Vec2 ab = b - a;
    // The floor prevents a division by zero when both ends coincide; the stem then shrinks to a
    // disc.
    float len2 = std::max(Dot(ab, ab), 1e-6f);
    Vec2 nrm{-ab.y, ab.x};
    float nl = Len(nrm);
    nrm = nrm * (1 / std::max(nl, 1e-6f));
    cv.Shade(std::min(a.x, b.x) - r - 1, std::min(a.y, b.y) - r - 1, std::max(a.x, b.x) + r + 1,
             std::max(a.y, b.y) + r + 1, [&](Vec2 p) {
                 // Position along the axis, clamped to 0..1 so that points beyond an end measure
                 // to that end and give round caps.
                 float h = Clamp01(Dot(p - a, ab) / len2);
                 float rr = r0 + (r1 - r0) * h;
                 Vec2 q = a + ab * h;
                 float d = Len(p - q) - rr;
                 if (d > 1.5f) return Rgba{0, 0, 0, 0};
                 float side = Dot(p - q, nrm) / std::max(rr, 0.5f);  // -1..1 across
                 // The normal points right for a stem drawn upwards and left for one drawn
                 // downwards; the sign flip keeps the light on the left either way. The left rim
                 // gets 1.0 and the right rim 0.1.
                 float lit = Clamp01(0.55f - 0.45f * side * (nrm.x < 0 ? -1 : 1));
                 Rgba c = Mix(Scale(col, 0.55f), Mix(col, Rgba{1, 1, 1, 1}, 0.25f), lit);
                 c = Fogged(t, c, p.y, fog);
                 c.a = Cover(d);
                 return c;
             });
}

// Draws one stem, then calls itself for two or three children from its end until depth reaches 0.
// Starting at depth 4 this makes between 31 and 121 stems, so the number of random draws varies
// too.
void BranchCoral(Canvas& cv, const Theme& t, Rng& rng, Vec2 p, float ang, float len, float w, int depth, Rgba col,
                 float fog) {
    // Angle 0 points straight up because y grows downwards; positive angles lean right.
    Vec2 dir{std::sin(ang), -std::cos(ang)};
    Vec2 e = p + dir * len;
    // Younger branches get paler: no white is mixed in at depth 4, and 0.6 at depth 0.
    Rgba tip = Mix(col, Rgba{1, 1, 1, 1}, 0.15f * (4 - depth));
    Stem(cv, p, e, w, w * 0.72f, tip, fog, t);
    if (depth <= 0) {
        cv.FillCircle(e, w * 0.9f, Fogged(t, Mix(col, Rgba{1, 1, 1, 1}, 0.45f), e.y, fog));
        return;
    }
    int kids = rng.Uniform() < 0.35f ? 3 : 2;
    for (int k = 0; k < kids; ++k) {
        // Centres the children around the parent's direction: two get -0.5 and 0.5 times the
        // random spread, three get -1, 0 and 1 times.
        float spread = (k - (kids - 1) * 0.5f) * rng.Range(0.45f, 0.75f);
        // Taking only 0.6 of the parent's angle pulls growth back towards upright. The child
        // starts with radius w * 0.72, exactly the parent's end radius, so joints show no step.
        BranchCoral(cv, t, rng, e, ang * 0.6f + spread, len * rng.Range(0.68f, 0.82f), w * 0.72f, depth - 1, col, fog);
    }
}

void FanCoral(Canvas& cv, const Theme& t, Rng& rng, Vec2 base, float size, Rgba col, float fog) {
    // Many fine ribs spreading from one foot, joined by a faint web.
    cv.Shade(base.x - size * 1.1f, base.y - size * 1.1f, base.x + size * 1.1f, base.y + 2, [&](Vec2 p) {
        Vec2 d = p - base;
        float r = Len(d) / size;
        float a = std::atan2(d.x, -d.y);
        // Noise over the angle nibbles up to 12% off the rim; adding base.x gives each fan a
        // different outline.
        float edge = 1 - 0.12f * Noise1(a * 6 + base.x, t.seed + 77);
        if (r > edge || std::fabs(a) > 1.15f || d.y > 0) return Rgba{0, 0, 0, 0};
        // Multiplying a sine over the angle by one over the radius gives a net of light and dark
        // cells.
        float web = 0.5f + 0.5f * std::sin(a * 40) * std::sin(r * 50);
        Rgba c = Mix(Scale(col, 0.6f), col, web);
        c = Fogged(t, c, p.y, fog);
        // The web stays below half opacity, so the scene shows through between the solid ribs
        // drawn next.
        c.a = 0.45f * Smooth(edge, edge - 0.04f, r);
        return c;
    });
    int ribs = 9;
    for (int i = 0; i < ribs; ++i) {
        // Nine ribs cover -1.05 to 1.05 radians in steps of about 0.26, with a little jitter so
        // they don't look even.
        float a = -1.05f + 2.1f * i / (ribs - 1) + rng.Range(-0.05f, 0.05f);
        Vec2 prev = base;
        for (int s = 1; s <= 6; ++s) {
            float rr = size * s / 6.f * 0.95f;
            float aa = a + 0.08f * std::sin(s * 1.3f + i);
            Vec2 q{base.x + rr * std::sin(aa), base.y - rr * std::cos(aa)};
            // Ribs thin from a radius of 2.15 at the foot to 0.9 at the tip.
            cv.FillCapsule(prev, q, 2.4f - s * 0.25f, Fogged(t, Mix(col, Rgba{1, 1, 1, 1}, 0.1f), q.y, fog));
            prev = q;
        }
    }
}

void BrainCoral(Canvas& cv, const Theme& t, Vec2 c, float rx, float ry, Rgba col, float fog, uint32_t seed) {
    cv.Shade(c.x - rx - 1, c.y - ry - 1, c.x + rx + 1, c.y + 3, [&](Vec2 p) {
        if (p.y > c.y + 1.5f) return Rgba{0, 0, 0, 0};
        float d = SdEllipse(p, c, rx, ry);
        float nx = (p.x - c.x) / rx, ny = (p.y - c.y) / ry;
        // Brightest at the upper left: moving right or down across the dome takes light away.
        float lit = Clamp01(0.6f - 0.4f * nx - 0.5f * ny);
        float g = Fbm(p.x * 0.05f, p.y * 0.05f, seed, 3);
        // Passing smooth noise through a fast sine turns its contours into closely packed winding
        // grooves.
        float groove = 0.5f + 0.5f * std::sin(g * 40);
        Rgba cc = Mix(Scale(col, 0.5f), col, lit * (0.6f + 0.4f * groove));
        cc = Fogged(t, cc, p.y, fog);
        // The larger of the two distances is the overlap of the ellipse and the half-plane above
        // c.y, which gives a dome with a flat base.
        cc.a = Cover(std::max(d, p.y - c.y));
        return cc;
    });
}

void Tubes(Canvas& cv, const Theme& t, Rng& rng, Vec2 base, Rgba col, float fog) {
    int n = rng.Int(3, 5);
    for (int i = 0; i < n; ++i) {
        // Tubes stand 16 pixels apart with up to 4 of jitter, while radii are 8 to 12, so
        // neighbours can overlap into a cluster.
        float x = base.x + (i - n * 0.5f) * 16 + rng.Range(-4, 4);
        float h = rng.Range(50, 110);
        float r = rng.Range(8, 12);
        float lean = rng.Range(-0.2f, 0.2f);
        Vec2 top{x + lean * h, base.y - h};
        Stem(cv, {x, base.y}, top, r * 0.8f, r, col, fog, t);
        // The dark ellipse must follow the stem, as it covers the stem's round cap and turns it
        // into an open mouth.
        cv.FillEllipse(top, r * 0.8f, r * 0.35f, Fogged(t, Scale(col, 0.35f), top.y, fog));
    }
}

void Anemone(Canvas& cv, const Theme& t, Rng& rng, Vec2 base, float size, Rgba col, bool glow, float fog) {
    for (int i = 0; i < 22; ++i) {
        // 22 arms fan out from -1.3 to 1.3 radians, about 0.12 apart before the jitter.
        float a = -1.3f + 2.6f * i / 21 + rng.Range(-0.08f, 0.08f);
        float len = size * rng.Range(0.7f, 1.0f);
        Vec2 prev = base;
        for (int s = 1; s <= 5; ++s) {
            float rr = len * s / 5.f;
            // The angle changes with the step, which curls the arm, and with the arm's index, so
            // neighbours curl differently.
            float aa = a + 0.25f * std::sin(s * 0.9f + i * 0.7f);
            Vec2 q{base.x + rr * std::sin(aa), base.y - rr * std::cos(aa) * 0.9f};
            cv.FillCapsule(prev, q, 3.2f - s * 0.35f, Fogged(t, Mix(col, Rgba{1, 1, 1, 1}, s * 0.08f), q.y, fog));
            prev = q;
        }
        // After the inner loop, prev is the arm's tip. Zones with glow dots get shining tips,
        // others a pale bead.
        if (glow) cv.Glow(prev, 7, WithAlpha(col, 0.7f));
        else cv.FillCircle(prev, 2.2f, Fogged(t, Mix(col, Rgba{1, 1, 1, 1}, 0.5f), prev.y, fog));
    }
    // Drawn last so the foot hides the point where all the arms meet.
    cv.FillEllipse(base, size * 0.35f, size * 0.14f, Fogged(t, Scale(col, 0.5f), base.y, fog));
}

void Kelp(Canvas& cv, const Theme& t, Rng& rng, float x0, float bottom, float height, Rgba col, float fog) {
    float ph = rng.Range(0, 6.28f), amp = rng.Range(10, 24), f = rng.Range(0.006f, 0.012f);
    std::vector<Vec2> stalk{{x0, bottom}};
    // One joint per 14 pixels. Below 14 pixels of height only the root remains and both drawing
    // loops do nothing.
    int segs = int(height / 14);
    for (int s = 1; s <= segs; ++s) {
        float y = bottom - s * 14.f;
        float tt = float(s) / segs;
        // Sway grows with tt, so the root stays fixed at x0 and the top swings furthest.
        stalk.push_back({x0 + amp * std::sin(y * f + ph) * tt * 1.5f, y});
    }
    // Blades first, so the stalk lies over their roots.
    for (size_t s = 3; s < stalk.size(); s += 2) {
        // Blades sit on every second joint, and halving the index alternates them: joint 3 points
        // right, 5 left, 7 right.
        float side = (s / 2) % 2 ? 1.f : -1.f;
        float len = rng.Range(34, 58);
        float ang = side * rng.Range(0.7f, 1.1f);
        Vec2 root = stalk[s];
        Vec2 dir{std::sin(ang), -std::cos(ang)};
        Vec2 mid = root + dir * (len * 0.5f) + Vec2{side * 4, 6};
        // The tip is pushed down by 14 and the middle by only 6, so the blade droops in an arc
        // rather than a straight line.
        Vec2 tip = root + dir * len + Vec2{side * 10, 14};
        Rgba lc = Mix(col, Rgb8(200, 190, 60), rng.Range(0, 0.35f));
        cv.Shade(std::min({root.x, tip.x, mid.x}) - 12, std::min({root.y, tip.y, mid.y}) - 12,
                 std::max({root.x, tip.x, mid.x}) + 12, std::max({root.y, tip.y, mid.y}) + 12, [&](Vec2 p) {
                     float d1 = SdSegment(p, root, mid), d2 = SdSegment(p, mid, tip);
                     // The blade is two straight pieces; each pixel uses the nearer one, and along
                     // then runs 0 to 0.5 on the first and 0.5 to 1 on the second.
                     Vec2 a = d1 < d2 ? root : mid, b = d1 < d2 ? mid : tip;
                     float h = Clamp01(Dot(p - a, b - a) / std::max(Dot(b - a, b - a), 1e-6f));
                     float along = (d1 < d2 ? h * 0.5f : 0.5f + h * 0.5f);
                     // Half-width is about 1.2 at the root, peaks at 7.5 some 40% along and closes
                     // to 0 before the tip. The min stops the sine from going negative past that
                     // point.
                     float wdt = 7.5f * std::sin(kPi * std::min(1.f, along * 1.1f + 0.05f));
                     float d = std::min(d1, d2) - wdt;
                     float rib = Smooth(1.2f, 0, std::min(d1, d2));
                     Rgba c = Mix(Scale(lc, 0.8f), Mix(lc, Rgba{1, 1, 0.8f, 1}, 0.25f), 0.5f + 0.5f * (d1 < d2 ? 1 - h : h));
                     c = Mix(c, Scale(lc, 0.6f), rib * 0.6f);
                     c = Fogged(t, c, p.y, fog);
                     c.a = Cover(d) * 0.92f;
                     return c;
                 });
    }
    for (size_t s = 1; s < stalk.size(); ++s) {
        // Tapers to a little over half the root radius at the top.
        float w = 3.6f * (1 - 0.5f * float(s) / stalk.size());
        cv.FillCapsule(stalk[s - 1], stalk[s], w, Fogged(t, Scale(col, 0.7f), stalk[s].y, fog));
    }
}

void SeaGrass(Canvas& cv, const Theme& t, Rng& rng, float x0, float bottom, Rgba col, float fog) {
    float h = rng.Range(90, 220), lean = rng.Range(-0.5f, 0.5f), bend = rng.Range(-0.6f, 0.6f);
    // One colour, fogged at mid-height, serves the whole blade, unlike the painters that fog pixel
    // by pixel.
    Rgba c = Fogged(t, Mix(col, Rgb8(220, 230, 120), rng.Range(0, 0.4f)), bottom - h * 0.5f, fog);
    Vec2 prev{x0, bottom};
    for (int s = 1; s <= 10; ++s) {
        float tt = s / 10.f;
        // The squared term leaves the lower part nearly straight and puts most of the bend near
        // the tip.
        float a = lean + bend * tt * tt;
        // Ten steps of h / 10 keep the blade's length at h however much it bends.
        Vec2 q = prev + Vec2{std::sin(a), -std::cos(a)} * (h / 10);
        cv.FillCapsule(prev, q, 3.6f * (1 - tt) + 0.6f, c);
        prev = q;
    }
}

void Boulder(Canvas& cv, const Theme& t, Vec2 c, float r, float fog, uint32_t seed) {
    cv.Shade(c.x - r * 1.3f, c.y - r * 1.3f, c.x + r * 1.3f, c.y + r * 1.3f, [&](Vec2 p) {
        Vec2 d = p - c;
        float a = std::atan2(d.y, d.x);
        // The noise is read around a circle rather than along the angle, so the outline joins
        // without a notch where atan2 jumps from pi to -pi. The radius stays within 0.8 to 1.15 r,
        // inside the box above.
        float rr = r * (0.8f + 0.35f * ValueNoise(std::cos(a) * 1.8f + 4, std::sin(a) * 1.8f + 4, seed));
        float sd = Len(d) - rr;
        if (sd > 1.5f) return Rgba{0, 0, 0, 0};
        float lit = Clamp01(0.55f - 0.5f * d.x / r - 0.6f * d.y / r);
        float tex = Fbm(p.x * 0.04f, p.y * 0.04f, seed + 1, 3);
        Rgba col = Mix(Scale(t.rock, 0.7f), t.rockLit, Clamp01(lit * 0.8f + tex * 0.4f - 0.1f));
        col = Fogged(t, col, p.y, fog);
        col.a = Cover(sd);
        return col;
    });
}

void Bubbles(Canvas& cv, Rng& rng, int count) {
    for (int i = 0; i < count; ++i) {
        float x = rng.Range(0, W), y = rng.Range(60, H - 60), r = rng.Range(2, 7);
        // Drops about 70% of the bubbles that land within 200 pixels of the centre line, between y
        // = 300 and 950.
        if (std::fabs(x - W / 2) < 200 && y > 300 && y < 950 && rng.Uniform() < 0.7f) continue;  // keep the middle calm
        cv.Shade(x - r - 1, y - r - 1, x + r + 1, y + r + 1, [&](Vec2 p) {
            float d = SdCircle(p, {x, y}, r);
            float ring = Smooth(-2.2f, -0.3f, d);
            // Alpha rises from 0.15 in the middle to 0.7 near the rim, so a bubble looks like a
            // thin shell.
            Rgba c{0.9f, 0.97f, 1, (0.15f + 0.55f * ring) * Cover(d)};
            return c;
        });
        cv.FillCircle({x - r * 0.35f, y - r * 0.35f}, r * 0.28f, Rgba{1, 1, 1, 0.85f});
    }
    for (int i = 0; i < 140; ++i) {  // floating specks
        float x = rng.Range(0, W), y = rng.Range(0, H);
        cv.FillCircle({x, y}, rng.Range(0.6f, 1.5f), Rgba{1, 1, 0.95f, rng.Range(0.1f, 0.35f)});
    }
}

void GlowDots(Canvas& cv, const Theme& t, Rng& rng) {
    for (int i = 0; i < 70; ++i) {
        float x = rng.Range(0, W), y = rng.Range(100, H);
        Rgba c = t.coral[rng.Int(0, 4)];
        cv.Glow({x, y}, rng.Range(4, 12), WithAlpha(c, rng.Range(0.3f, 0.7f)));
        cv.FillCircle({x, y}, 1.2f, Rgba{1, 1, 1, 0.8f});
    }
    // Distant jellyfish.
    for (int i = 0; i < 3; ++i) {
        float x = rng.Range(60, W - 60), y = rng.Range(200, 900), s = rng.Range(18, 30);
        // Moves a jellyfish near the centre another 180 pixels outwards on its own side; the clamp
        // that follows keeps it 50 pixels from the screen edge.
        if (std::fabs(x - W / 2) < 180) x = x < W / 2 ? x - 180 : x + 180;
        x = std::clamp(x, 50.f, W - 50.f);
        Rgba c = t.coral[i % 4];
        cv.Glow({x, y}, s * 2.2f, WithAlpha(c, 0.25f));
        cv.Shade(x - s - 1, y - s - 1, x + s + 1, y + 2, [&](Vec2 p) {
            // As in BrainCoral, the max cuts an ellipse in half, leaving only the upper bell.
            float d = std::max(SdEllipse(p, {x, y}, s, s * 0.75f), p.y - y);
            return WithAlpha(Mix(c, Rgba{1, 1, 1, 1}, 0.3f), 0.5f * Cover(d));
        });
        for (int k = 0; k < 5; ++k) {
            // Five tentacles spread evenly from -0.7 s to 0.7 s under the bell.
            float tx = x - s * 0.7f + k * s * 0.35f;
            std::vector<Vec2> pts;
            for (int j = 0; j <= 6; ++j) pts.push_back({tx + 4 * std::sin(j * 1.1f + k), y + j * s * 0.3f});
            cv.StrokePolygon(pts, 1.4f, WithAlpha(c, 0.4f), false);
        }
    }
}

void IceShelves(Canvas& cv, const Theme& t, Rng& rng) {
    // Ice hanging from the surface at both sides.
    for (int side = 0; side < 2; ++side) {
        cv.Shade(side ? W - 260 : 0, 0, side ? W : 260, 420, [&](Vec2 p) {
            float x = side ? W - p.x : p.x;
            // The ice hangs up to 300 pixels at the screen edge and loses 0.8 per pixel inwards,
            // so it tapers towards the open middle.
            float depth = 140 + 160 * Fbm1(x * 0.02f, t.seed + 40 + side) - x * 0.8f;
            float d = p.y - depth;
            if (d > 1.5f) return Rgba{0, 0, 0, 0};
            float facet = Fbm(p.x * 0.03f, p.y * 0.03f, t.seed + 41, 2);
            Rgba c = Mix(Rgb8(170, 215, 240), Rgb8(245, 252, 255), Clamp01(facet * 0.9f + Smooth(20, 0, -d) * 0.4f));
            c.a = Cover(d) * 0.95f;
            return c;
        });
        for (int i = 0; i < 6; ++i) {  // icicles
            float x = side ? W - rng.Range(10, 220) : rng.Range(10, 220);
            float xx = side ? W - x : x;
            // Repeats the shelf's depth formula so each icicle starts at the ice edge, so the two
            // must change together. The 10 pixels of overlap hide the joint, and the max covers
            // places where the shelf has already ended above the screen.
            float y0 = std::max(0.f, 140 + 160 * Fbm1(xx * 0.02f, t.seed + 40 + side) - xx * 0.8f) - 10;
            float len = rng.Range(40, 110);
            cv.FillPolygon({{x - 9, y0}, {x + 9, y0}, {x + 1, y0 + len}}, Rgba{0.9f, 0.97f, 1, 0.9f});
        }
    }
    for (int i = 0; i < 5; ++i) {  // ice crystals on the floor
        float x = rng.Range(20, W - 20), y = t.floorY + rng.Range(10, 60);
        float h = rng.Range(40, 90);
        for (int k = -1; k <= 1; ++k) {
            float a = k * 0.4f;
            // The two slanted shards have their height cut to 0.7, so the upright middle one
            // dominates.
            Vec2 tip{x + h * std::sin(a), y - h * std::cos(a) * (k ? 0.7f : 1.f)};
            Vec2 dir = tip - Vec2{x, y};
            // Scales the sideways vector to 7 pixels, half the shard's base, and guards against a
            // zero length.
            Vec2 nrm = Vec2{-dir.y, dir.x} * (7.f / std::max(Len(dir), 1.f));
            cv.FillPolygon({Vec2{x, y} + nrm, tip, Vec2{x, y} - nrm}, Rgba{0.8f, 0.93f, 1, 0.9f});
            // Covers only one half of the shard with lighter ice, which reads as a second facet.
            cv.FillPolygon({Vec2{x, y}, tip, Vec2{x, y} - nrm}, Rgba{1, 1, 1, 0.6f});
        }
    }
}

void Vents(Canvas& cv, const Theme& t, Rng& rng) {
    for (int i = 0; i < 3; ++i) {
        // One vent on the left, one right of the centre and one near the right edge, so the middle
        // stays free.
        float x = i == 1 ? rng.Range(W * 0.62f, W * 0.8f) : (i == 0 ? rng.Range(50, 160) : rng.Range(W - 140, W - 40));
        float y = t.floorY + rng.Range(0, 40);
        // Smoke plume.
        cv.Shade(x - 90, y - 600, x + 90, y, [&](Vec2 p) {
            float up = (y - p.y) / 600;
            // Half-width grows from 12 at the mouth to 82 at the top of the 600 pixel plume.
            float wdt = 12 + 70 * up;
            float n = Fbm(p.x * 0.02f, p.y * 0.015f, t.seed + 60 + i, 3);
            float dx = std::fabs(p.x - x - 30 * up * std::sin(up * 4 + i)) / wdt;
            // The noise shifts the soft edge in and out so the smoke looks ragged, and (1 - up)
            // thins it to nothing at the top.
            float a = Smooth(1, 0.2f, dx + (n - 0.5f)) * (1 - up) * 0.35f;
            return Rgba{0.55f, 0.5f, 0.5f, std::min(1.f, a * 1.6f)};
        });
        // The chimney follows the smoke to hide the plume's foot; the glow and the hot mouth then
        // go on top.
        cv.FillPolygon({{x - 34, y + 10}, {x - 12, y - 50}, {x + 12, y - 50}, {x + 34, y + 10}}, Rgb8(50, 40, 42));
        cv.Glow({x, y - 50}, 50, Rgba{1, 0.45f, 0.1f, 0.55f});
        cv.FillEllipse({x, y - 50}, 10, 4, Rgb8(255, 200, 90));
    }
}

void Ruins(Canvas& cv, const Theme& t, Rng& rng) {
    auto column = [&](float x, float base, float h, float tilt, bool broken) {
        float w = 58;
        Vec2 a{x, base}, b{x + tilt * h, base - h};
        cv.Shade(std::min(a.x, b.x) - w - 2, b.y - 20, std::max(a.x, b.x) + w + 2, base + 2, [&](Vec2 p) {
            float tt = Clamp01((base - p.y) / h);
            // Moves the centre line with height, so the column leans while its top and base stay
            // level.
            float cx = a.x + (b.x - a.x) * tt;
            float dx = (p.x - cx) / (w * 0.5f);
            // A broken top is eaten away by up to 14 pixels of noise, which always lowers it and
            // never raises it above base - h.
            float top = base - h + (broken ? 14 * Noise1(p.x * 0.15f, t.seed + 70) : 0);
            // The first term is the distance in pixels from the side 29 pixels out. Taking the max
            // with the top, and next the base, keeps only what lies inside all of them.
            float d = std::max(std::fabs(dx) * w * 0.5f - w * 0.5f, top - p.y);
            d = std::max(d, p.y - base);
            if (d > 1.5f) return Rgba{0, 0, 0, 0};
            float flute = 0.5f + 0.5f * std::cos(dx * kPi * 3.5f);
            float lit = Clamp01(0.7f - 0.5f * dx);
            Rgba marble = Rgb8(238, 230, 210);
            Rgba c = Mix(Scale(marble, 0.6f), marble, lit * (0.7f + 0.3f * flute));
            c = Mix(c, Mix(t.coral[2], t.rock, 0.3f), Smooth(0.6f, 0.68f, Fbm(p.x * 0.05f, p.y * 0.05f, t.seed + 71, 2)) * 0.6f);
            c = Fogged(t, c, p.y, 0.15f);
            c.a = Cover(d);
            return c;
        });
        if (!broken) cv.FillRoundBox({b.x, b.y - 6}, {w * 0.75f, 8}, 3, Fogged(t, t.rockLit, b.y, 0.25f));
        cv.FillRoundBox({a.x, base - 4}, {w * 0.7f, 7}, 2, Fogged(t, Scale(t.rockLit, 0.8f), base, 0.25f));
    };
    // Bases lie 60 to 80 pixels below floorY, so the columns stand in the sand instead of on its
    // far edge.
    column(80, t.floorY + 60, 560, 0.0f, true);
    column(W - 90, t.floorY + 70, 430, 0.03f, true);
    column(W - 200, t.floorY + 80, 200, -0.05f, true);
    // A fallen drum on the sand.
    cv.FillRoundBox({W * 0.4f, t.floorY + 45}, {52, 20}, 10, Fogged(t, t.rockLit, t.floorY + 45, 0.15f));
    // A darker upright ellipse at the right end gives the lying drum its round end face.
    cv.FillEllipse({W * 0.4f + 52, t.floorY + 45}, 10, 20, Fogged(t, Scale(t.rockLit, 0.75f), t.floorY, 0.15f));
    (void)rng;
}

void Starfish(Canvas& cv, Vec2 c, float r, Rgba col, float rot) {
    cv.FillPolygon(StarPoints(c, r, r * 0.42f, 5, rot), Scale(col, 0.7f));
    // The smaller, brighter star moves up and left by 0.8, leaving a dark rim at the lower right
    // as a shadow.
    cv.FillPolygon(StarPoints(c - Vec2{0.8f, 0.8f}, r * 0.9f, r * 0.36f, 5, rot), col);
    cv.FillCircle(c, r * 0.18f, Mix(col, Rgba{1, 1, 1, 1}, 0.4f));
}

Canvas Background(int zone) {
    Theme t = ThemeFor(zone);
    Rng rng(t.seed);
    Canvas cv(W, H);
    PaintWater(cv, t);
    // Directly after the water, so the lights and jellyfish lie behind all the rock and plants.
    if (t.glowDots) GlowDots(cv, t, rng);
    // Far to near.
    PaintRidge(cv, t, t.floorY - 120, 200, 0.004f, 0.72f, t.seed + 1);
    PaintCliff(cv, t, true, 120, 0.55f, t.seed + 2);
    PaintCliff(cv, t, false, 110, 0.55f, t.seed + 3);
    PaintRidge(cv, t, t.floorY - 30, 120, 0.007f, 0.45f, t.seed + 4);
    // Kelp behind the corals.
    int kelps = int(t.kelp * 14);
    for (int i = 0; i < kelps; ++i) {
        float x = i % 2 ? rng.Range(0, 170) : rng.Range(W - 170, W);
        float h = rng.Range(300, 300 + 700 * t.kelp);
        Rgba col = Mix(Rgb8(70, 140, 50), Rgb8(150, 150, 40), rng.Uniform());
        // Roots lie 10 pixels below the screen, and the sand painted next hides the lower stalks,
        // so the kelp seems to grow behind the floor.
        Kelp(cv, t, rng, x, H + 10, h, col, 0.3f + 0.2f * rng.Uniform());
    }
    PaintSand(cv, t);
    if (t.ruins) Ruins(cv, t, rng);
    if (t.vents) Vents(cv, t, rng);
    if (t.grass)
        for (int i = 0; i < 70; ++i) {
            // A third of the blades may land anywhere and the rest go to the outer 220 pixels,
            // thickening the sides.
            float x = i % 3 == 0 ? rng.Range(0, W) : (i % 3 == 1 ? rng.Range(0, 220) : rng.Range(W - 220, W));
            SeaGrass(cv, t, rng, x, t.floorY + rng.Range(20, 140), Rgb8(60, 160, 60), 0.15f);
        }
    if (t.ice) IceShelves(cv, t, rng);
    // Near rocks at the corners.
    Boulder(cv, t, {rng.Range(20, 110), t.floorY + 30}, rng.Range(70, 100), 0.1f, t.seed + 30);
    Boulder(cv, t, {W - rng.Range(20, 110), t.floorY + 40}, rng.Range(60, 90), 0.1f, t.seed + 31);
    // Corals, mostly along the floor and the lower sides.
    auto floorX = [&]() {
        float x = rng.Range(10, W - 10);
        return x;
    };
    for (int i = 0; i < t.fans; ++i) {
        // Even fans go right and odd ones left, so a zone with a single fan has it on the right.
        float x = i % 2 ? rng.Range(20, 200) : rng.Range(W - 200, W - 20);
        FanCoral(cv, t, rng, {x, t.floorY + rng.Range(10, 50)}, rng.Range(130, 190), t.coral[(i + 3) % 4], 0.2f);
    }
    for (int i = 0; i < t.branchCorals; ++i) {
        Rgba col = t.coral[i % 4];
        Vec2 base{floorX(), t.floorY + rng.Range(15, 60)};
        BranchCoral(cv, t, rng, base, rng.Range(-0.2f, 0.2f), rng.Range(60, 85), 11, 4, col, 0.1f);
    }
    for (int i = 0; i < t.tubes; ++i) Tubes(cv, t, rng, {floorX(), t.floorY + rng.Range(40, 80)}, t.coral[(i + 1) % 4], 0.1f);
    for (int i = 0; i < t.brains; ++i) {
        Vec2 c{floorX(), t.floorY + rng.Range(50, 100)};
        BrainCoral(cv, t, c, rng.Range(45, 70), rng.Range(30, 45), t.coral[(i + 2) % 4], 0.05f, t.seed + 50 + i);
    }
    for (int i = 0; i < t.anemones; ++i) {
        Vec2 c{floorX(), t.floorY + rng.Range(60, 110)};
        // The glow flag reuses glowDots, so only zones 5 and 9 have anemones with shining tips.
        Anemone(cv, t, rng, c, rng.Range(40, 60), t.coral[(i + 1) % 4], t.glowDots, 0.05f);
    }
    // A few corals on the cliff ledges, high enough to be seen above the bottom bar.
    for (int i = 0; i < 2; ++i) {
        Vec2 base{i ? W - rng.Range(15, 60) : rng.Range(15, 60), rng.Range(700, 900)};
        // The start angles of 0.5 on the left and -0.5 on the right lean both corals inwards. They
        // begin at depth 3, so they are smaller and simpler than those on the floor.
        BranchCoral(cv, t, rng, base, i ? -0.5f : 0.5f, rng.Range(30, 42), 6.5f, 3, t.coral[(i + 2) % 4], 0.3f);
    }
    for (int i = 0; i < 4; ++i) {
        Starfish(cv, {floorX(), t.floorY + rng.Range(80, 125)}, rng.Range(9, 15), t.coral[i % 4], rng.Range(0, 1.2f));
    }
    // Comes last, so bubbles and specks float in front of everything else.
    Bubbles(cv, rng, 40);
    return cv;
}

}  // namespace

void AddBackgroundArt(Registry& reg) {
    // Stores only a function per name; the painting happens when it is called. The zone is
    // captured by value because the loop variable is gone by then.
    for (int z = 1; z <= kBackgroundCount; ++z) reg.images[BackgroundName(z)] = [z] { return Background(z); };
}

}  // namespace rs::art
