// Ball pictures: glossy spheres per colour, the special kinds, the animation frames of splitting and
// changing balls, the colour-blind symbols and the centre ball.
#include <cstring>

#include "BallLook.h"
#include "Names.h"
#include "Registry.h"
#include "Text.h"

namespace rs::art {

namespace {

// These two hold for the pictures that fill the tile; the bomb, and the sparkle on the ice ball,
// use plain pixel positions instead, so they don't follow a change of kBallPx.
constexpr float kC = kBallPx * 0.5f;  // ball centre
// The 1.2 pixel margin leaves room for the soft edge: Cover still gives partial alpha up to half a
// pixel outside the radius, and without the margin it would be cut flat at the picture border.
constexpr float kR = kBallPx * 0.5f - 1.2f;

// The offsets weigh most on blue, so shadows turn cool instead of grey, and pure black still
// becomes (0.02, 0.04, 0.12). Alpha is forced to 1, whatever the base colour carried.
Rgba Dark(Rgba base) { return {base.r * 0.42f + 0.02f, base.g * 0.42f + 0.04f, base.b * 0.42f + 0.12f, 1}; }

}  // namespace

// Colours count from 1 and out-of-range numbers are clamped: 0 gives green and 11 gives white.
// AddBallArt pairs colour c with kColorNames[c - 1], so the table's order has to follow that list.
Rgba BallBaseColour(int colour) {
    static const Rgba kBase[10] = {
        Rgb8(78, 200, 58),   // Green
        Rgb8(236, 42, 62),   // Red
        Rgb8(136, 72, 232),  // Purple
        Rgb8(252, 214, 40),  // Yellow
        Rgb8(34, 58, 196),   // DeepBlue
        Rgb8(48, 182, 242),  // Blue
        Rgb8(140, 86, 46),   // Brown
        Rgb8(252, 132, 28),  // Orange
        Rgb8(252, 128, 192), // Pink
        Rgb8(238, 242, 250), // White
    };
    return kBase[std::clamp(colour, 1, 10) - 1];
}

// Treats the disc as a sphere seen from the front. For r = 10 and a point 6 pixels right of the
// centre, nx = 0.6, nz = 0.8 and sd = -4. The radius must not be zero, because both normal
// components are divided by it.
SphereHit SphereAt(Vec2 p, Vec2 c, float r) {
    SphereHit h;
    h.nx = (p.x - c.x) / r;
    h.ny = (p.y - c.y) / r;
    float d2 = h.nx * h.nx + h.ny * h.ny;
    // Outside the outline d2 exceeds 1; the clamp makes nz zero there instead of NaN, so the
    // antialiased fringe can still be shaded.
    h.nz = std::sqrt(std::max(0.f, 1 - d2));
    h.sd = std::sqrt(d2) * r - r;
    return h;
}

// Lays the light down in layers, from broad to sharp: diffuse, bounce, rim, then the highlights.
// The order matters, since each Mix covers part of what came before, and the highlights would be
// dulled if the rim came after them. Gloss scales the white layers but not the bounce or the rim.
Rgba ShadeSphere(const SphereHit& h, Rgba base, float gloss) {
    // The picture's y axis points down, so a negative ly means light from above. The vector is
    // close to unit length, which keeps diff near 0..1.
    const float lx = -0.45f, ly = -0.62f, lz = 0.64f;  // light from the upper left, towards the viewer
    float diff = std::max(0.f, h.nx * lx + h.ny * ly + h.nz * lz);
    Rgba dark = Dark(base);
    // A power below 1 lifts the middle tones: diff 0.5 becomes about 0.62, so the full base colour
    // reaches further round the ball.
    Rgba col = Mix(dark, base, std::pow(diff, 0.7f));
    col = Mix(col, Rgba{1, 1, 1, 1}, std::pow(diff, 10.f) * 0.25f * gloss);
    // Light scattered back from below-right keeps the shadow side from going flat.
    float bounce = std::max(0.f, h.nx * 0.55f + h.ny * 0.7f + h.nz * 0.2f);
    col = Mix(col, Mix(base, Rgba{0.6f, 0.9f, 1, 1}, 0.35f), std::pow(bounce, 3.f) * 0.45f);
    // Zero at the centre, where nz is 1, and 1 at the outline, so the darkening gathers near the
    // edge.
    float rim = std::pow(1 - h.nz, 2.5f);
    col = Mix(col, Scale(dark, 0.75f), rim * 0.55f);
    // Sharp specular point and a soft window reflection.
    float hx = -0.28f, hy = -0.4f, hz = 0.87f;
    // The high power makes the spot tiny: a dot product of 0.97 already falls to about 0.12.
    float asset = std::pow(std::max(0.f, h.nx * hx + h.ny * hy + h.nz * hz), 70.f);
    // Mix doesn't clamp its factor, and a gloss above 1 could push it past full white, hence the
    // min.
    col = Mix(col, Rgba{1, 1, 1, 1}, std::min(1.f, asset * 1.1f * gloss));
    // Position inside an ellipse on the sphere, centred on normal (-0.36, -0.5); the divisors are
    // its half-width and half-height before the tilt.
    float ex = (h.nx + 0.36f) / 0.34f, ey = (h.ny + 0.5f) / 0.18f;
    // Tilts the ellipse. 0.87 and 0.3 aren't a pure rotation: they shrink the coordinates by about
    // 8%, so the patch comes out slightly larger than the divisors say.
    float exr = ex * 0.87f + ey * 0.5f * 0.6f, eyr = -ex * 0.5f * 0.6f + ey * 0.87f;
    float win = Clamp01(1 - (exr * exr + eyr * eyr));
    col = Mix(col, Rgba{1, 1, 1, 1}, Smooth(0, 0.6f, win) * 0.5f * gloss);
    // The result is always opaque; cutting the ball out of the background is left to the caller,
    // which replaces alpha with Cover(h.sd).
    col.a = 1;
    return col;
}

// The box reaches one pixel beyond the radius so that the half-covered edge pixels are visited
// too.
void DrawSphere(Canvas& cv, Vec2 c, float r, Rgba base, float gloss) {
    cv.Shade(c.x - r - 1, c.y - r - 1, c.x + r + 1, c.y + r + 1, [&](Vec2 p) {
        SphereHit h = SphereAt(p, c, r);
        Rgba col = ShadeSphere(h, base, gloss);
        // A thin darker edge separates touching balls on the board.
        col = Mix(col, Scale(Dark(base), 0.6f), Smooth(-2.2f, -0.2f, h.sd) * 0.7f);
        // Has to come after the shading, which sets alpha to 1. At sd -0.5 the pixel is opaque, at
        // 0 half covered and at +0.5 empty.
        col.a = Cover(h.sd);
        return col;
    });
}

namespace {

Canvas ColourBall(int colour) {
    Canvas cv(kBallPx, kBallPx);
    DrawSphere(cv, {kC, kC}, kR, BallBaseColour(colour), 1);
    return cv;
}

Canvas RandBall() {
    Canvas cv(kBallPx, kBallPx);
    // Segments of every colour: "no colour chosen yet".
    cv.Shade(0, 0, kBallPx, kBallPx, [&](Vec2 p) {
        SphereHit h = SphereAt(p, {kC, kC}, kR);
        // Turns the angle from -pi..pi into 0..1, starting at the left side and running through
        // the top.
        float a = std::atan2(h.ny, h.nx) / (2 * kPi) + 0.5f;
        // The modulo catches an angle of exactly pi, where a is 1 and the product is 10. A point
        // straight to the right has a = 0.5, segment 5, and so colour 6, blue.
        int seg = int(a * 10) % 10;
        Rgba col = ShadeSphere(h, Mix(BallBaseColour(seg + 1), Rgba{0.6f, 0.6f, 0.65f, 1}, 0.45f), 1);
        // The edge is darkened from the shaded pixel itself, because there is no single base
        // colour for the whole ball here.
        col = Mix(col, Scale(Dark(col), 0.6f), Smooth(-2.2f, -0.2f, h.sd) * 0.7f);
        col.a = Cover(h.sd);
        return col;
    });
    // Drawn over the segments, so their meeting point is hidden and the question mark gets a pale
    // ground.
    cv.FillCircle({kC, kC}, 15, Rgba{0.97f, 0.97f, 1, 0.92f});
    Canvas q = RenderText("?", 24, Rgb8(70, 80, 110), Rgb8(40, 45, 70), Rgba{0, 0, 0, 0}, 0);
    cv.Draw(q, {kC, kC + 0.5f});
    return cv;
}

Canvas StoneBall() {
    Canvas cv(kBallPx, kBallPx);
    cv.Shade(0, 0, kBallPx, kBallPx, [&](Vec2 p) {
        Vec2 d = p - Vec2{kC, kC};
        float ang = std::atan2(d.y, d.x);
        // The radius changes with the angle to give a chipped outline. Noise is read along a
        // circle (cos, sin) rather than along the angle itself, so both ends meet without a step
        // at the left side. Together the two terms take away between 0 and 3.7 pixels.
        float rr = kR - 2.5f * ValueNoise(std::cos(ang) * 2.2f + 5, std::sin(ang) * 2.2f + 5, 71) -
                   1.2f * ValueNoise(std::cos(ang) * 6 + 3, std::sin(ang) * 6 + 3, 72);
        SphereHit h = SphereAt(p, {kC, kC}, rr);
        float n = Fbm(p.x * 0.12f, p.y * 0.12f, 7, 4);
        float bump = Fbm(p.x * 0.3f, p.y * 0.3f, 9, 3);
        Rgba base = Mix(Rgb8(104, 106, 112), Rgb8(160, 158, 150), n);
        // Greenish patches where the noise passes 0.62, at half strength at most.
        base = Mix(base, Rgb8(110, 128, 96), Smooth(0.62f, 0.75f, Fbm(p.x * 0.09f, p.y * 0.09f, 13, 3)) * 0.5f);
        // The bumps go into a copy: the lighting uses the disturbed normal, while h keeps the true
        // distance for the edge and the alpha. Each component moves by at most 0.25.
        SphereHit hb = h;
        hb.nx += (bump - 0.5f) * 0.5f;
        hb.ny += (Fbm(p.x * 0.3f + 9, p.y * 0.3f, 9, 3) - 0.5f) * 0.5f;
        Rgba col = ShadeSphere(hb, base, 0.15f);
        // Cracks.
        float crack = std::fabs(Fbm(p.x * 0.07f, p.y * 0.07f, 21, 3) - 0.5f);
        // Noise near its middle value forms thin winding lines: strength is full at distance 0,
        // half at 0.015 and gone at 0.03. The comparison acts as 0 or 1 and stops cracks at about
        // 98% of the radius.
        col = Mix(col, Rgb8(40, 40, 46), Smooth(0.03f, 0.0f, crack) * 0.8f * (h.nz > 0.2f));
        col = Mix(col, Rgb8(38, 38, 44), Smooth(-2.5f, -0.3f, h.sd) * 0.7f);
        col.a = Cover(h.sd);
        return col;
    });
    return cv;
}

Canvas IceBall() {
    Canvas cv(kBallPx, kBallPx);
    // A faceted ice block: a rounded hexagon whose six facets catch the light differently.
    std::vector<Vec2> hex;
    for (int i = 0; i < 6; ++i) {
        // Corners start at 30 degrees and follow every 60, which puts two of them straight above
        // and below the centre.
        float a = kPi / 6 + i * kPi / 3;
        hex.push_back({kC + (kR + 0.5f) * std::cos(a), kC + (kR + 0.5f) * std::sin(a)});
    }
    cv.Shade(0, 0, kBallPx, kBallPx, [&](Vec2 p) {
        // The larger of two distances is the overlap of both shapes: the hexagon, pulled in by 1.5
        // pixels, with its corners rounded off by the circle.
        float sd = std::max(SdPolygon(p, hex) + 1.5f, SdCircle(p, {kC, kC}, kR + 0.3f)) - 0.0f;
        Vec2 d = p - Vec2{kC, kC};
        float ang = std::atan2(d.y, d.x);
        // Sixty-degree sectors counted from the left side. At an angle of exactly pi the division
        // gives 6, and the modulo brings it back to 0, inside kShade.
        int facet = int(std::floor((ang + kPi) / (kPi / 3))) % 6;
        static const float kShade[6] = {0.78f, 0.92f, 1.0f, 0.86f, 0.66f, 0.6f};
        float r = Len(d) / kR;
        Rgba deep = Rgb8(60, 150, 215), light = Rgb8(200, 240, 255);
        // Facet contrast grows outwards: the shade counts for 35% in the centre and fully at r =
        // 1.
        Rgba col = Mix(deep, light, kShade[facet] * (0.35f + 0.65f * r));
        // Inner core: a frosted glow, with frost noise.
        float frost = Fbm(p.x * 0.18f, p.y * 0.18f, 33, 4);
        col = Mix(col, Rgb8(235, 250, 255), Smooth(0.55f, 0.8f, frost) * 0.55f);
        col = Mix(col, Rgb8(250, 255, 255), Smooth(0.45f, 0.0f, r) * 0.35f);
        // Facet edges.
        float edge = 1e9f;
        // Distance to the nearest of the six spokes that run from the centre to the corners.
        for (int i = 0; i < 6; ++i) edge = std::min(edge, SdSegment(p, {kC, kC}, hex[i]));
        // The last factor fades the spokes inside a quarter of the radius, where they would merge
        // into a white blob.
        col = Mix(col, Rgba{1, 1, 1, 1}, Smooth(1.6f, 0.2f, edge) * 0.45f * Smooth(0.25f, 0.6f, r));
        col = Mix(col, Rgba{1, 1, 1, 1}, Smooth(-3.f, -0.5f, sd) * 0.75f);
        // Sparkle.
        col = Mix(col, Rgba{1, 1, 1, 1}, std::pow(Clamp01(1 - Len(p - Vec2{22, 18}) / 7), 2.f));
        // Slightly see-through even in the middle, unlike the opaque balls.
        col.a = Cover(sd) * 0.96f;
        return col;
    });
    cv.Glow({22, 18}, 9, Rgba{1, 1, 1, 0.7f});
    return cv;
}

// Glow first, then the long four-pointed star, then a smaller pale one turned by 45 degrees, so
// the bright core stays on top.
void DrawSpark(Canvas& cv, Vec2 c, float r, Rgba col) {
    cv.Glow(c, r * 1.6f, WithAlpha(col, 0.8f), 1.6f);
    cv.FillPolygon(StarPoints(c, r, r * 0.28f, 4, 0), col);
    cv.FillPolygon(StarPoints(c, r * 0.6f, r * 0.2f, 4, kPi / 4), Rgba{1, 1, 0.85f, 1});
}

Canvas BombBall() {
    Canvas cv(kBallPx, kBallPx);
    // The body sits low and left of the tile's origin-based layout; fuse, collar and spark below
    // are placed to fit these numbers and have to move with them.
    Vec2 c{30, 35};
    float r = 26;
    // Fuse first, so the body covers its root.
    std::vector<Vec2> fuse{{43, 17}, {47, 11}, {52, 8}, {56, 8}};
    cv.StrokePolygon(fuse, 3.2f, Rgb8(120, 92, 60), false);
    cv.StrokePolygon(fuse, 1.2f, Rgb8(190, 160, 110), false);
    DrawSphere(cv, c, r, Rgb8(52, 54, 70), 1.2f);
    // Metal collar at the fuse.
    cv.Shade(34, 10, 52, 28, [&](Vec2 p) {
        // Turning the point by -0.7 radians turns the box by +0.7, so the box distance can stay
        // axis-aligned.
        Vec2 q = Rotate(p - Vec2{42, 18.5f}, -0.7f);
        float sd = SdRoundBox(q, {0, 0}, {6.5f, 4}, 1.5f);
        // Light to dark across the collar: 1 at q.y = -4 and 0 at q.y = 4.
        Rgba col = Mix(Rgb8(90, 96, 110), Rgb8(200, 205, 215), Clamp01(0.5f - q.y / 8));
        col.a = Cover(sd);
        return col;
    });
    // Red warning band.
    cv.Shade(0, 0, kBallPx, kBallPx, [&](Vec2 p) {
        SphereHit h = SphereAt(p, c, r);
        // Blend skips zero alpha, so pixels outside the body keep the fuse and collar already
        // drawn.
        if (h.sd > 0) return Rgba{0, 0, 0, 0};
        // Distance from a tilted line across the normals, which makes the stripe lean. It is
        // measured in ball radii, not pixels.
        float band = std::fabs(h.ny * 0.9f - h.nx * 0.3f - 0.15f);
        Rgba col = ShadeSphere(h, Rgb8(225, 40, 40), 0.8f);
        // The factor 20 brings the distance roughly back to pixels for a one-pixel soft edge. The
        // second Cover ends the stripe 2.5 pixels inside the outline and leaves the dark rim
        // whole.
        col.a = Cover((band - 0.1f) * 20) * Cover(h.sd + 2.5f);
        return col;
    });
    // Last, because it sits on the fuse's end point and must cover it.
    DrawSpark(cv, {56, 8}, 7.5f, Rgb8(255, 190, 60));
    return cv;
}

void Snowflake(Canvas& cv, Vec2 c, float r, float width, Rgba col, float rot) {
    for (int i = 0; i < 6; ++i) {
        float a = rot + i * kPi / 3;
        Vec2 dir{std::cos(a), std::sin(a)};
        Vec2 tip = c + dir * r;
        cv.FillCapsule(c, tip, width, col);
        for (float t : {0.5f, 0.75f}) {
            Vec2 base = c + dir * (r * t);
            for (float s : {-1.f, 1.f}) {
                // Side branches shorten towards the tip: 0.21 r at the halfway point and 0.135 r
                // at three quarters, about 3.6 and 2.3 pixels for r = 17. They lean about 46
                // degrees to either side.
                Vec2 br = Rotate(dir, s * 0.8f) * (r * 0.3f * (1.2f - t));
                cv.FillCapsule(base, base + br, width * 0.8f, col);
            }
        }
    }
}

Canvas IcyBombBall() {
    Canvas cv(kBallPx, kBallPx);
    cv.Shade(0, 0, kBallPx, kBallPx, [&](Vec2 p) {
        SphereHit h = SphereAt(p, {kC, kC}, kR);
        float frost = Fbm(p.x * 0.15f, p.y * 0.15f, 41, 4);
        Rgba base = Mix(Rgb8(40, 120, 210), Rgb8(120, 210, 250), frost);
        Rgba col = ShadeSphere(h, base, 1.1f);
        col = Mix(col, Rgb8(20, 60, 140), Smooth(-2.2f, -0.2f, h.sd) * 0.7f);
        col.a = Cover(h.sd);
        return col;
    });
    // Before the snowflake, so the flake stays crisp white on a brightened ground.
    cv.Glow({kC, kC}, 24, Rgba{0.8f, 0.95f, 1, 0.5f});
    Snowflake(cv, {kC, kC}, 17, 1.6f, Rgba{1, 1, 1, 0.95f}, kPi / 6);
    cv.FillCircle({kC, kC}, 3.5f, Rgba{1, 1, 1, 1});
    return cv;
}

Canvas IcyBombOverlay() {
    Canvas cv(kBallPx, kBallPx);
    // Six frost crystals on a ring; the game turns this picture slowly above the icy bomb.
    cv.Shade(0, 0, kBallPx, kBallPx, [&](Vec2 p) {
        float d = Len(p - Vec2{kC, kC});
        float ring = std::fabs(d - (kR - 3));
        return Rgba{0.85f, 0.97f, 1, 0.55f * Cover(ring - 1.2f)};
    });
    for (int i = 0; i < 6; ++i) {
        float a = i * kPi / 3;
        Vec2 c{kC + (kR - 3) * std::cos(a), kC + (kR - 3) * std::sin(a)};
        cv.Glow(c, 7, Rgba{0.8f, 0.95f, 1, 0.8f});
        // The star is turned by its own position angle, so one of its four spikes points outwards.
        // This keeps the picture the same after each sixth of a turn.
        cv.FillPolygon(StarPoints(c, 5.5f, 1.6f, 4, a), Rgba{1, 1, 1, 0.95f});
    }
    return cv;
}

Canvas ZombieBall() {
    Canvas cv(kBallPx, kBallPx);
    cv.Shade(0, 0, kBallPx, kBallPx, [&](Vec2 p) {
        SphereHit h = SphereAt(p, {kC, kC}, kR);
        float n = Fbm(p.x * 0.1f, p.y * 0.1f, 55, 4);
        Rgba base = Mix(Rgb8(70, 24, 96), Rgb8(120, 44, 140), n);
        // Toxic blotches.
        float blot = Smooth(0.6f, 0.66f, Fbm(p.x * 0.14f + 3, p.y * 0.14f, 57, 3));
        // The noise threshold is narrow, 0.6 to 0.66, which gives the patches fairly firm borders.
        base = Mix(base, Rgb8(150, 230, 40), blot * 0.85f);
        Rgba col = ShadeSphere(h, base, 0.9f);
        col = Mix(col, Rgb8(30, 10, 40), Smooth(-2.2f, -0.2f, h.sd) * 0.75f);
        col.a = Cover(h.sd);
        return col;
    });
    // A skull: the poison ball's mark.
    Rgba bone = Rgb8(220, 250, 190);
    // Skull and jaw come first and the dark holes are painted over them; nothing is really cut
    // out.
    cv.FillEllipse({kC, kC - 2}, 13, 11.5f, WithAlpha(bone, 0.95f));
    cv.FillRoundBox({kC, kC + 10}, {7.5f, 4.5f}, 2.5f, WithAlpha(bone, 0.95f));
    Rgba hole = Rgb8(40, 12, 48);
    cv.FillEllipse({kC - 5.5f, kC - 1}, 4, 4.5f, hole);
    cv.FillEllipse({kC + 5.5f, kC - 1}, 4, 4.5f, hole);
    cv.FillPolygon({{kC, kC + 3}, {kC - 2, kC + 7}, {kC + 2, kC + 7}}, hole);
    for (int i = -1; i <= 1; ++i) cv.FillCapsule({kC + i * 3.f, kC + 10}, {kC + i * 3.f, kC + 14}, 0.7f, hole);
    // Light is added after the eye holes so that it glows inside them.
    cv.Glow({kC - 5.5f, kC - 1}, 4, Rgba{0.7f, 1, 0.2f, 0.9f});
    cv.Glow({kC + 5.5f, kC - 1}, 4, Rgba{0.7f, 1, 0.2f, 0.9f});
    return cv;
}

Canvas SplitFrame(int colour, int k) {
    // A cell about to divide: the two halves draw apart frame by frame (played forth and back).
    Canvas cv(kBallPx, kBallPx);
    // Frame 0 is a whole ball. By frame 3 the centres are 8.4 pixels off the middle and the radius
    // is 7.5 smaller; the outer reach d + r grows by just 0.3 pixels a frame.
    float d = k * 2.8f, r = kR - k * 2.5f;
    Vec2 a{kC - d, kC}, b{kC + d, kC};
    Rgba base = BallBaseColour(colour);
    // The next colour in the table, wrapping round: 3 gives 4, and 10 gives 1.
    Rgba other = BallBaseColour(colour % 10 + 1);
    cv.Shade(0, 0, kBallPx, kBallPx, [&](Vec2 p) {
        SphereHit ha = SphereAt(p, a, r), hb = SphereAt(p, b, r);
        // Where the lobes overlap, the one bulging further towards the viewer wins, so they meet
        // in a clean crease at the middle.
        bool useA = ha.sd < 0 && (hb.sd >= 0 || ha.nz >= hb.nz);
        const SphereHit& h = useA ? ha : hb;
        float sd = std::min(ha.sd, hb.sd);
        // The two lobes fuse through a soft neck.
        float neck = SdEllipse(p, {kC, kC}, d + 1, r * (0.8f - 0.06f * k));
        sd = std::min(sd, neck);
        // Neck pixels lie outside both lobes and have no useful normal there, so they borrow one
        // from a larger sphere around the picture's centre.
        Rgba col = ShadeSphere(h.sd < 0 ? h : SphereAt(p, {kC, kC}, r + d), base, 1);
        // The right half already shows a hint of the colour it will bring.
        float tint = (p.x > kC ? 1.f : 0.f) * 0.12f * k;
        col = Mix(col, ShadeSphere(h.sd < 0 ? h : SphereAt(p, {kC, kC}, r + d), other, 1), tint);
        // The dividing membrane.
        float seam = std::fabs(p.x - kC);
        float seamA = Smooth(2.2f, 0.4f, seam) * (0.35f + 0.1f * k);
        // The last factor fades the line towards the outline, reaching full strength 6 pixels
        // inside.
        col = Mix(col, Rgba{1, 1, 1, 1}, seamA * 0.8f * Smooth(0, -6, sd));
        col = Mix(col, Scale(Dark(base), 0.6f), Smooth(-2.2f, -0.2f, sd) * 0.7f);
        col.a = Cover(sd);
        return col;
    });
    // Small dots on the membrane.
    for (int i = -1; i <= 1; ++i) cv.FillCircle({kC, kC + i * (r * 0.45f)}, 1.6f, Rgba{1, 1, 1, 0.9f});
    return cv;
}

Canvas ChangingFrame(int colour, int k) {
    // A ball with a rainbow rim that runs round once in eleven frames.
    Canvas cv(kBallPx, kBallPx);
    Rgba base = BallBaseColour(colour);
    // Stops one step short of 1, so going from the last frame back to frame 0 is a step like the
    // others and the loop doesn't stall.
    float phase = float(k) / kChangingFrames;
    cv.Shade(0, 0, kBallPx, kBallPx, [&](Vec2 p) {
        SphereHit h = SphereAt(p, {kC, kC}, kR);
        Rgba col = ShadeSphere(h, base, 1);
        float ang = std::atan2(h.ny, h.nx) / (2 * kPi);
        float rimT = Smooth(0.7f, 0.92f, std::sqrt(h.nx * h.nx + h.ny * h.ny));
        // Hue wraps at whole turns, so -0.5 and 0.5 on the left side match. A given hue moves to
        // smaller angles as the phase grows, against the direction of the highlight below.
        Rgba rainbow = Hsv(ang + phase, 0.75f, 1);
        col = Mix(col, rainbow, rimT * 0.8f);
        // Swirl arms inside.
        float rr = std::sqrt(h.nx * h.nx + h.ny * h.ny);
        // Three arms, bent by the radius term. The arm count has to stay whole, or the pattern
        // would break on the left side and between the last and first frame.
        float sw = std::sin((ang + phase) * 2 * kPi * 3 + rr * 7);
        // Kept away from the centre, where the arms would crowd together, and from the rainbow
        // rim.
        col = Mix(col, Rgba{1, 1, 1, 1}, Smooth(0.6f, 1.f, sw) * 0.3f * (1 - rimT) * Smooth(0.1f, 0.4f, rr));
        col = Mix(col, Scale(Dark(base), 0.6f), Smooth(-2.2f, -0.2f, h.sd) * 0.6f);
        col.a = Cover(h.sd);
        return col;
    });
    float a = phase * 2 * kPi;
    cv.Glow({kC + 24 * std::cos(a), kC + 24 * std::sin(a)}, 8, Rgba{1, 1, 1, 0.9f});
    return cv;
}

// Shapes a colour-blind player tells apart without colour; drawn white with a dark edge.
void SymbolShape(Canvas& cv, int colour, Rgba col, float grow) {
    Vec2 c{kC, kC};
    // Half-size in pixels. Symbol passes a grow of 2.2 for the dark backing, giving 14.7 against
    // 12.5 for the white shape.
    float s = 12.5f + grow;
    switch (colour) {
        case 1:  // Green: triangle
            cv.FillPolygon({{c.x, c.y - s * 1.1f}, {c.x + s, c.y + s * 0.75f}, {c.x - s, c.y + s * 0.75f}}, col);
            break;
        case 2: {  // Red: heart
            float k = s * 0.55f;
            // Two circles of radius k, centred k to either side, touch in the middle; the triangle
            // below spans 2k each way and joins their outer sides.
            cv.FillCircle({c.x - k, c.y - k * 0.4f}, k + grow * 0.2f, col);
            cv.FillCircle({c.x + k, c.y - k * 0.4f}, k + grow * 0.2f, col);
            cv.FillPolygon({{c.x - 2 * k - grow * 0.4f, c.y}, {c.x + 2 * k + grow * 0.4f, c.y}, {c.x, c.y + s + grow * 0.5f}},
                           col);
            break;
        }
        case 3:  // Purple: diamond
            cv.FillPolygon({{c.x, c.y - s * 1.15f}, {c.x + s * 0.8f, c.y}, {c.x, c.y + s * 1.15f}, {c.x - s * 0.8f, c.y}}, col);
            break;
        case 4:  // Yellow: star
            cv.FillPolygon(StarPoints(c, s * 1.15f, s * 0.5f, 5, 0), col);
            break;
        case 5:  // DeepBlue: plus
            cv.FillRoundBox(c, {s, s * 0.32f}, 1.5f, col);
            cv.FillRoundBox(c, {s * 0.32f, s}, 1.5f, col);
            break;
        case 6:  // Blue: ring
            cv.Shade(0, 0, kBallPx, kBallPx, [&](Vec2 p) {
                // A band around radius 0.72 s with half-width 0.3 s: from 5.25 to 12.75 pixels
                // when s is 12.5.
                float d = std::fabs(Len(p - c) - s * 0.72f) - s * 0.3f;
                return WithAlpha(col, col.a * Cover(d));
            });
            break;
        case 7:  // Brown: square
            cv.FillRoundBox(c, {s * 0.8f, s * 0.8f}, 2, col);
            break;
        case 8: {  // Orange: cross
            Vec2 a{s * 0.75f, s * 0.75f};
            cv.FillCapsule(c - a, c + a, s * 0.26f, col);
            cv.FillCapsule({c.x - a.x, c.y + a.y}, {c.x + a.x, c.y - a.y}, s * 0.26f, col);
            break;
        }
        case 9:  // Pink: crescent
            cv.Shade(0, 0, kBallPx, kBallPx, [&](Vec2 p) {
                // One circle minus another: the larger of the first distance and the negated
                // second. The bite gets smaller by grow, from radius 10 in the white shape to
                // about 9.6 in the backing.
                float d = std::max(SdCircle(p, c, s), -SdCircle(p, {c.x + s * 0.55f, c.y - s * 0.3f}, s * 0.8f - grow));
                return WithAlpha(col, col.a * Cover(d));
            });
            break;
        // Colour 10 lands here, as would a number without a case of its own.
        default:  // White: two bars
            cv.FillRoundBox({c.x, c.y - s * 0.45f}, {s, s * 0.22f}, 1.5f, col);
            cv.FillRoundBox({c.x, c.y + s * 0.45f}, {s, s * 0.22f}, 1.5f, col);
            break;
    }
}

Canvas Symbol(int colour) {
    Canvas cv(kBallPx, kBallPx);
    // The grown dark shape goes first and the white one covers its middle, leaving a dark edge.
    SymbolShape(cv, colour, Rgba{0.05f, 0.05f, 0.12f, 0.75f}, 2.2f);
    SymbolShape(cv, colour, Rgba{1, 1, 1, 1}, 0);
    return cv;
}

}  // namespace

// With shineOnly the canvas stays transparent apart from the reflections, at the same size and
// position as in the full picture, so the two line up when stacked.
Canvas CenterBall(bool shineOnly) {
    Canvas cv(kCenterPx, kCenterPx);
    const float c = kCenterPx * 0.5f, r = c - 2;
    if (!shineOnly) {
        // A glass sphere of clear lagoon water, home of the centre fish.
        cv.Shade(0, 0, kCenterPx, kCenterPx, [&](Vec2 p) {
            SphereHit h = SphereAt(p, {c, c}, r);
            float rr = std::sqrt(h.nx * h.nx + h.ny * h.ny);
            // Deepens outwards and downwards: the factor is 0.15 in the centre, 0.5 at the top rim
            // and above 1, thus fully dark, at the bottom.
            Rgba col = Mix(Rgb8(140, 235, 245), Rgb8(20, 120, 170), Smooth(0.0f, 1.0f, rr * 0.7f + h.ny * 0.35f + 0.15f));
            // Caustic light pattern inside.
            float caust = Fbm(p.x * 0.05f, p.y * 0.05f, 91, 3);
            float ribbon = std::fabs(caust - 0.5f);
            // Thin lines where the noise crosses 0.5, fading to nothing at the rim.
            col = Mix(col, Rgb8(220, 255, 250), Smooth(0.05f, 0.0f, ribbon) * 0.35f * (1 - rr));
            // Sand and a small coral garden on the floor of the sphere.
            float floorY = c + r * 0.55f + 6 * std::sin(p.x * 0.06f);
            if (p.y > floorY) col = Mix(col, Mix(Rgb8(240, 210, 150), Rgb8(200, 160, 110), Fbm(p.x * 0.2f, p.y * 0.2f, 93, 2)), 0.85f);
            col = Mix(col, Rgb8(10, 60, 110), std::pow(rr, 6.f) * 0.6f);
            col.a = Cover(h.sd);
            return col;
        });
        for (int i = 0; i < 7; ++i) {
            // The same wave as floorY, so the corals follow the sand; the extra 2 pixels sink
            // their roots into it. If one formula changes, the other must too.
            float x = c - 48 + i * 16, y = c + r * 0.55f + 6 * std::sin(x * 0.06f) + 2;
            Rgba cc = i % 2 ? Rgb8(255, 110, 140) : Rgb8(255, 170, 80);
            for (int j = 0; j < 3; ++j) {
                // -pi/2 points up, as y runs down; the three branches fan out by about 26 degrees.
                float a = -kPi / 2 + (j - 1) * 0.45f;
                cv.FillCapsule({x, y}, {x + 11 * std::cos(a), y + 11 * std::sin(a)}, 2.2f, cc);
            }
        }
        // Rim of the glass.
        cv.Shade(0, 0, kCenterPx, kCenterPx, [&](Vec2 p) {
            float d = SdCircle(p, {c, c}, r);
            float ring = Smooth(-7, -0.5f, d) * Cover(d);
            return Rgba{0.85f, 0.98f, 1, ring * 0.7f};
        });
    }
    // Reflections on the glass: drawn again above the fish as a separate picture.
    cv.Shade(0, 0, kCenterPx, kCenterPx, [&](Vec2 p) {
        // A radius 3 pixels smaller keeps the reflections within the rim of the glass.
        SphereHit h = SphereAt(p, {c, c}, r - 3);
        float ex = (h.nx + 0.35f) / 0.42f, ey = (h.ny + 0.52f) / 0.2f;
        float exr = ex * 0.87f + ey * 0.3f, eyr = -ex * 0.3f + ey * 0.87f;
        float win = Clamp01(1 - (exr * exr + eyr * eyr));
        float asset = std::pow(std::max(0.f, -h.nx * 0.55f - h.ny * 0.5f + h.nz * 0.67f), 200.f);
        float lower = Smooth(0.75f, 0.95f, std::sqrt(h.nx * h.nx + h.ny * h.ny)) * Clamp01(h.ny * 1.5f + h.nx * 0.3f);
        // Takes the strongest reflection instead of the sum, so overlapping ones don't build up to
        // a hard white patch.
        float a = std::max({Smooth(0, 0.7f, win) * 0.55f, asset, lower * 0.45f});
        return Rgba{1, 1, 1, a * Cover(h.sd)};
    });
    return cv;
}

// Stores functions, not pictures: nothing is drawn until an entry is called. The keys are the
// pictures' names, so a change here affects whoever looks them up.
void AddBallArt(Registry& reg) {
    reg.images["Balls/Rand"] = RandBall;
    reg.images["Balls/Stone"] = StoneBall;
    reg.images["Balls/Ice"] = IceBall;
    reg.images["Balls/Bomb"] = BombBall;
    reg.images["Balls/IcyBomb"] = IcyBombBall;
    reg.images["Balls/IcyBombOverlay"] = IcyBombOverlay;
    reg.images["Balls/Zombie"] = ZombieBall;
    reg.images["Balls/Center"] = [] { return CenterBall(false); };
    reg.images["Balls/CenterShine"] = [] { return CenterBall(true); };
    for (int c = 1; c <= 10; ++c) {
        std::string col = kColorNames[c - 1];
        // c is captured by value because the function outlives the loop; the same goes for k
        // below.
        reg.images["Balls/" + col] = [c] { return ColourBall(c); };
        reg.images["Balls/Symbol_" + col] = [c] { return Symbol(c); };
        for (int k = 0; k < kSplitFrames; ++k)
            reg.images["Balls/Split_" + col + "_" + std::to_string(k)] = [c, k] { return SplitFrame(c, k); };
        for (int k = 0; k < kChangingFrames; ++k)
            reg.images["Balls/Changing_" + col + "_" + std::to_string(k)] = [c, k] { return ChangingFrame(c, k); };
    }
}

}  // namespace rs::art
