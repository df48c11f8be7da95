// Interface pictures: logo, panels, bars, buttons, icons, items, stars, level faces, score bar.
#include "BallLook.h"
#include "Names.h"
#include "Registry.h"
#include "Text.h"

namespace rs::art {

namespace {

const Rgba kInk = Rgb8(18, 36, 80);
const Rgba kWhite{1, 1, 1, 1};

Vec2 Mid(const Canvas& cv) { return {cv.W() * 0.5f, cv.H() * 0.5f}; }

// A glossy rounded slab: buttons, panels, bars.
void Slab(Canvas& cv, Vec2 c, Vec2 half, float radius, Rgba top, Rgba bottom, Rgba border, float borderW, float gloss,
          float alpha = 1) {
    // The extra pixel on each side leaves room for the soft edge, where d is just above zero.
    cv.Shade(c.x - half.x - 1, c.y - half.y - 1, c.x + half.x + 1, c.y + half.y + 1, [&](Vec2 p) {
        float d = SdRoundBox(p, c, half, radius);
        // Runs from 0 at the top edge to 1 at the bottom. The clamp is for the margin rows, which
        // lie outside the box. half.y must not be zero.
        float t = Clamp01((p.y - (c.y - half.y)) / (2 * half.y));
        Rgba col = Mix(top, bottom, t);
        // Gloss on the upper half.
        float g = Smooth(0.5f, 0.05f, t) * Smooth(-2, -borderW - 3, d);
        // The gloss fades out before it reaches the border band, and at full strength whitens the
        // colour by 35%.
        col = Mix(col, kWhite, g * 0.35f * gloss);
        // Mixed in after the gloss so that the border keeps its own colour. With a width of 4 the
        // blend runs from 4.5 to 3.5 px inside the edge.
        col = Mix(col, border, Smooth(-borderW - 0.5f, -borderW + 0.5f, d));
        // Set last, because the mixes above also blend alpha and this value has to replace their
        // result.
        col.a = alpha * Cover(d);
        return col;
    });
}

// Fades from full strength 1 px inside the box to nothing 5 px outside, hence the 6 px of margin.
// It has to be drawn before the slab that casts it.
void Shadow(Canvas& cv, Vec2 c, Vec2 half, float radius, float a) {
    cv.Shade(c.x - half.x - 6, c.y - half.y - 6, c.x + half.x + 6, c.y + half.y + 6, [&](Vec2 p) {
        float d = SdRoundBox(p, c, half, radius);
        return Rgba{0, 0.02f, 0.1f, a * Smooth(5, -1, d)};
    });
}

// The pressed look lowers the face by 4 px, drops the shadow, darkens both colours and dulls the
// gloss. The canvas keeps its size, so the two pictures can be swapped in place. The shadow ends
// at 52 + 38 + 6 = 96, the canvas's bottom edge.
Canvas Button(Rgba top, Rgba bottom, Rgba border, bool pressed) {
    Canvas cv(240, 96);
    Vec2 c{120, pressed ? 50.f : 46.f};
    if (!pressed) Shadow(cv, {120, 52}, {112, 38}, 30, 0.45f);
    Slab(cv, c, {112, 38}, 30, pressed ? Scale(top, 0.85f) : top, pressed ? Scale(bottom, 0.85f) : bottom, border, 4,
         pressed ? 0.4f : 1);
    return cv;
}

// Works like Button, but the corner radius equals the half extent, which turns the box into a
// circle. The pressed colours are given outright instead of being scaled.
Canvas RoundButton(bool pressed) {
    Canvas cv(96, 96);
    Vec2 c{48, pressed ? 50.f : 46.f};
    if (!pressed) Shadow(cv, {48, 52}, {40, 40}, 40, 0.45f);
    Slab(cv, c, {40, 40}, 40, pressed ? Rgb8(60, 170, 220) : Rgb8(90, 210, 250), pressed ? Rgb8(20, 90, 170) : Rgb8(30, 120, 210),
         Rgb8(240, 250, 255), 3.5f, pressed ? 0.4f : 1);
    return cv;
}

// An alpha below 1 lets the scene show through, a little more for the dark panel.
Canvas Panel(bool dark) {
    Canvas cv(128, 128);
    Slab(cv, Mid(cv), {62, 62}, 26, dark ? Rgb8(20, 40, 90) : Rgb8(120, 210, 240), dark ? Rgb8(10, 20, 60) : Rgb8(60, 150, 210),
         dark ? Rgb8(90, 200, 240) : Rgb8(250, 255, 255), 4, 0.5f, dark ? 0.88f : 0.95f);
    return cv;
}

Canvas Popup() {
    Canvas cv(600, 420);
    Shadow(cv, {300, 216}, {290, 200}, 40, 0.5f);
    Slab(cv, {300, 210}, {290, 200}, 40, Rgb8(110, 200, 240), Rgb8(40, 110, 190), Rgb8(250, 255, 255), 6, 0.4f);
    // The orange title strip spans y 18 to 86, inside the window's top edge at 10, and is drawn
    // last so that it covers the window.
    Slab(cv, {300, 52}, {250, 34}, 30, Rgb8(255, 200, 80), Rgb8(240, 130, 40), Rgb8(255, 250, 220), 4, 1);
    return cv;
}

// One screen-wide bar with a wavy inner edge; top tells which side of the screen it hangs on. Only
// that edge is shaped, the other sides run to the canvas border.
Canvas Bar(int h, bool top) {
    Canvas cv(720, h);
    cv.ShadeAll([&](Vec2 p) {
        float edgeY = top ? h - 14 - 6 * std::sin(p.x * 0.025f) : 14 + 6 * std::sin(p.x * 0.025f + 1);
        // Negative inside the bar, like the distance functions. It is measured straight up and
        // down, which is close enough to the true distance because the wave's slope stays within
        // 0.15.
        float d = top ? p.y - edgeY : edgeY - p.y;
        // Counts from the screen's edge towards the wave, so both bars are darkest at the outer
        // side.
        float t = top ? p.y / h : 1 - p.y / h;
        Rgba col = Mix(Rgb8(8, 30, 70), Rgb8(25, 80, 140), t);
        // A pale line of foam just inside the wave.
        col = Mix(col, Rgb8(150, 230, 255), Smooth(-4, -1, d) * 0.8f);
        col.a = 0.85f * Cover(d);
        return col;
    });
    return cv;
}

Canvas Logo() {
    Canvas cv(600, 200);
    // The fixed seed keeps the bubbles in the same places from run to run. Drawing another number
    // before or inside the loop would shift those that follow.
    Rng rng(808);
    for (int i = 0; i < 18; ++i) {
        float x = rng.Range(20, 580), y = rng.Range(15, 185), r = rng.Range(3, 9);
        cv.Shade(x - r - 1, y - r - 1, x + r + 1, y + r + 1, [&](Vec2 p) {
            float d = SdCircle(p, {x, y}, r);
            // The rim is more opaque than the middle, 0.9 against 0.3, which makes the disc read
            // as a bubble.
            return Rgba{0.85f, 0.97f, 1, (0.3f + 0.6f * Smooth(-2, -0.3f, d)) * Cover(d)};
        });
        cv.FillCircle({x - r * 0.35f, y - r * 0.35f}, r * 0.3f, Rgba{1, 1, 1, 0.9f});
    }
    Canvas text = RenderText("Reefspin", 104, Rgb8(255, 240, 120), Rgb8(255, 120, 40), Rgb8(20, 50, 120), 8);
    // Shrinks the name to fit 580 by 170 but does not enlarge it. A text of 725 by 150 gives
    // min(1, 0.8, 1.13) = 0.8.
    float scale = std::min(1.f, std::min(580.f / text.W(), 170.f / text.H()));
    // The drop shadow is the same text as a tinted mask, drawn first, at the same scale, 4 px
    // right and 8 px down.
    cv.Draw(text.AlphaMask(Rgba{0, 0.05f, 0.2f, 0.5f}), {304, 106}, scale);
    cv.Draw(text, {300, 98}, scale);
    // A wave under the name.
    std::vector<Vec2> wave;
    // 41 points from x 90 to 510, centred under the name at 300.
    for (int i = 0; i <= 40; ++i) wave.push_back({90 + i * 10.5f, 178 + 6 * std::sin(i * 0.7f)});
    // The wide dark stroke goes under the narrow light one and shows as a 1.5 px outline on both
    // sides.
    cv.StrokePolygon(wave, 6, Rgb8(20, 50, 120), false);
    cv.StrokePolygon(wave, 3, Rgb8(120, 230, 255), false);
    return cv;
}

// Icon glyphs in white with a soft dark drop, on transparent 64 px pictures.
void IconGlyph(Canvas& cv, const std::string& name, Rgba col, Vec2 off) {
    // Every shape hangs off c, so the offset moves a whole glyph. A name that matches no branch
    // below draws nothing.
    Vec2 c = Mid(cv) + off;
    auto speaker = [&] {
        cv.FillPolygon({{c.x - 20, c.y - 7}, {c.x - 10, c.y - 7}, {c.x + 2, c.y - 18}, {c.x + 2, c.y + 18}, {c.x - 10, c.y + 7},
                        {c.x - 20, c.y + 7}},
                       col);
    };
    // Strokes part of a circle as 12 straight pieces. Its centre lies 2 px right of c, on the
    // speaker's open side, and 0.8 radians either way is about 46 degrees above and below.
    auto arc = [&](float r, float a0, float a1, float w) {
        std::vector<Vec2> pts;
        for (int i = 0; i <= 12; ++i) {
            float a = a0 + (a1 - a0) * i / 12.f;
            pts.push_back({c.x + 2 + r * std::cos(a), c.y + r * std::sin(a)});
        }
        cv.StrokePolygon(pts, w, col, false);
    };
    auto note = [&] {
        cv.FillEllipse({c.x - 10, c.y + 14}, 7, 5.5f, col);
        cv.FillEllipse({c.x + 12, c.y + 9}, 7, 5.5f, col);
        cv.FillCapsule({c.x - 4, c.y + 14}, {c.x - 4, c.y - 16}, 2.2f, col);
        cv.FillCapsule({c.x + 18, c.y + 9}, {c.x + 18, c.y - 21}, 2.2f, col);
        cv.FillPolygon({{c.x - 6, c.y - 18}, {c.x + 20, c.y - 24}, {c.x + 20, c.y - 15}, {c.x - 6, c.y - 9}}, col);
    };
    if (name == "SoundOn") {
        speaker();
        arc(12, -0.8f, 0.8f, 3.5f);
        arc(20, -0.8f, 0.8f, 3.5f);
    } else if (name == "SoundOff") {
        speaker();
        cv.FillCapsule({c.x + 8, c.y - 8}, {c.x + 22, c.y + 8}, 2.5f, col);
        cv.FillCapsule({c.x + 8, c.y + 8}, {c.x + 22, c.y - 8}, 2.5f, col);
    } else if (name == "MusicOn") {
        note();
    } else if (name == "MusicOff") {
        note();
        cv.FillCapsule({c.x - 22, c.y - 22}, {c.x + 22, c.y + 22}, 3, col);
    } else if (name == "Menu") {
        for (int i = -1; i <= 1; ++i) cv.FillRoundBox({c.x, c.y + i * 13.f}, {20, 4}, 3.5f, col);
    } else if (name == "Return") {
        std::vector<Vec2> pts;
        for (int i = 0; i <= 14; ++i) {
            // With y growing downwards this runs from the top round the right side to the bottom.
            // The last point then leads left along the bottom, and the arrowhead sits at the start
            // of the curve.
            float a = -kPi / 2 + kPi * i / 14.f;
            pts.push_back({c.x + 2 + 15 * std::cos(a), c.y + 3 + 13 * std::sin(a)});
        }
        pts.push_back({c.x - 10, c.y + 16});
        cv.StrokePolygon(pts, 6, col, false);
        cv.FillPolygon({{c.x - 16, c.y - 10}, {c.x + 2, c.y - 22}, {c.x + 2, c.y + 2}}, col);
    } else if (name == "Shop") {
        cv.FillRoundBox({c.x, c.y + 6}, {18, 15}, 4, col);
        std::vector<Vec2> handle;
        for (int i = 0; i <= 10; ++i) {
            // Pi to two pi is the upper half of the circle here, as y grows downwards. The
            // handle's ends meet the bag's top edge at c.y - 9.
            float a = kPi + kPi * i / 10.f;
            handle.push_back({c.x + 9 * std::cos(a), c.y - 9 + 10 * std::sin(a)});
        }
        cv.StrokePolygon(handle, 4, col, false);
    } else if (name == "Share") {
        Vec2 a{c.x - 14, c.y}, b{c.x + 13, c.y - 14}, d{c.x + 13, c.y + 14};
        cv.FillCapsule(a, b, 2.5f, col);
        cv.FillCapsule(a, d, 2.5f, col);
        for (Vec2 q : {a, b, d}) cv.FillCircle(q, 7, col);
    } else if (name == "Restart") {
        std::vector<Vec2> pts;
        for (int i = 0; i <= 20; ++i) {
            // Starts at -63 degrees and sweeps 288, ending at 225, which leaves a 72 degree gap
            // near the top.
            float a = -kPi * 0.35f + kPi * 1.6f * i / 20.f;
            pts.push_back({c.x + 17 * std::cos(a), c.y + 17 * std::sin(a)});
        }
        cv.StrokePolygon(pts, 6, col, false);
        // The arrowhead sits on the arc's first point, so this angle has to match the start angle
        // in the loop.
        Vec2 e{c.x + 17 * std::cos(-kPi * 0.35f), c.y + 17 * std::sin(-kPi * 0.35f)};
        cv.FillPolygon({{e.x - 10, e.y - 6}, {e.x + 10, e.y - 8}, {e.x + 2, e.y + 9}}, col);
    } else if (name == "Close") {
        cv.FillCapsule({c.x - 15, c.y - 15}, {c.x + 15, c.y + 15}, 5, col);
        cv.FillCapsule({c.x - 15, c.y + 15}, {c.x + 15, c.y - 15}, 5, col);
    } else if (name == "Play") {
        cv.FillPolygon({{c.x - 12, c.y - 20}, {c.x + 20, c.y}, {c.x - 12, c.y + 20}}, col);
    } else if (name == "Lock") {
        cv.FillRoundBox({c.x, c.y + 8}, {17, 14}, 4, col);
        std::vector<Vec2> sh;
        for (int i = 0; i <= 12; ++i) {
            float a = kPi + kPi * i / 12.f;
            sh.push_back({c.x + 11 * std::cos(a), c.y - 6 + 12 * std::sin(a)});
        }
        // A straight leg is added at each end of the arc, the left one in front because the arc
        // starts at the left. The legs reach 4 px into the body, whose top is at c.y - 6.
        sh.insert(sh.begin(), {c.x - 11, c.y - 2});
        sh.push_back({c.x + 11, c.y - 2});
        cv.StrokePolygon(sh, 5, col, false);
    }
}

Canvas Icon(const std::string& name) {
    Canvas cv(64, 64);
    // The same glyph twice: the dark, shifted copy has to come first so that the white one covers
    // it.
    IconGlyph(cv, name, Rgba{0, 0.04f, 0.15f, 0.4f}, {1.5f, 2.5f});
    IconGlyph(cv, name, kWhite, {0, 0});
    // The keyhole sits at the centre of the lock's body and is drawn after both passes, or the
    // white one would hide it.
    if (name == "Lock") cv.FillCircle({32, 40}, 3.5f, kInk);
    return cv;
}

void Gem(Canvas& cv, Vec2 c, float s) {
    // A cut gem: crown facets above the girdle, pavilion below.
    Rgba base = Rgb8(60, 220, 240), dark = Rgb8(20, 110, 190), light = Rgb8(200, 250, 255);
    Vec2 l{c.x - s, c.y - s * 0.25f}, r{c.x + s, c.y - s * 0.25f}, tl{c.x - s * 0.55f, c.y - s * 0.75f},
        tr{c.x + s * 0.55f, c.y - s * 0.75f}, bot{c.x, c.y + s};
    // A full-size dark silhouette. The facets on top are pulled in towards c by a tenth, so it
    // stays visible as the outline.
    cv.FillPolygon({l, tl, tr, r, bot}, Rgb8(10, 60, 120));
    float k = 0.9f;
    Vec2 L = c + (l - c) * k, R = c + (r - c) * k, TL = c + (tl - c) * k, TR = c + (tr - c) * k, B = c + (bot - c) * k;
    // The heights are scaled by k as well, which keeps these two points on the line from L to R;
    // otherwise the facets would leave gaps or overlap along the girdle.
    Vec2 m1{c.x - s * 0.3f, c.y - s * 0.25f * k}, m2{c.x + s * 0.3f, c.y - s * 0.25f * k};
    // The facets go from light at the left to dark at the right, so the light seems to come from
    // the upper left, where the glow is added.
    cv.FillPolygon({L, TL, m1}, light);
    cv.FillPolygon({TL, TR, m2, m1}, base);
    cv.FillPolygon({TR, R, m2}, Mix(base, dark, 0.3f));
    cv.FillPolygon({L, m1, B}, Mix(base, light, 0.3f));
    cv.FillPolygon({m1, m2, B}, base);
    cv.FillPolygon({m2, R, B}, dark);
    cv.Glow({c.x - s * 0.4f, c.y - s * 0.5f}, s * 0.45f, Rgba{1, 1, 1, 0.8f});
}

Canvas GemIcon(int px, bool pile) {
    Canvas cv(px, px);
    Vec2 c = Mid(cv);
    if (pile) {
        Gem(cv, c + Vec2{-px * 0.2f, px * 0.12f}, px * 0.25f);
        Gem(cv, c + Vec2{px * 0.22f, px * 0.14f}, px * 0.24f);
        // Drawn last because it stands in front of the two lower gems.
        Gem(cv, c + Vec2{0, -px * 0.1f}, px * 0.3f);
    } else {
        Gem(cv, c + Vec2{0, px * 0.03f}, px * 0.4f);
    }
    return cv;
}

void ItemBase(Canvas& cv, Rgba col) {
    Vec2 c = Mid(cv);
    // Leaves 3 px round the disc, enough for the shadow that is set 2 px lower. The radius comes
    // from the width, so the canvas should be square.
    float r = cv.W() * 0.5f - 3;
    cv.FillCircle(c + Vec2{0, 2}, r, Rgba{0, 0.03f, 0.12f, 0.4f});
    DrawSphere(cv, c, r - 1, col, 0.7f);
}

Canvas ItemSpin(int px) {
    Canvas cv(px, px);
    ItemBase(cv, Rgb8(150, 80, 230));
    Vec2 c = Mid(cv);
    float r = px * 0.26f;
    for (int k = 0; k < 2; ++k) {
        std::vector<Vec2> pts;
        // The two arcs start half a turn apart. Each covers 2.2 radians, about 126 degrees,
        // leaving 54 degrees before the next one for the arrowhead.
        float a0 = k * kPi + 0.3f;
        for (int i = 0; i <= 12; ++i) {
            float a = a0 + 2.2f * i / 12.f;
            pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
        cv.StrokePolygon(pts, px * 0.07f, kWhite, false);
        float a = a0 + 2.2f;
        Vec2 e{c.x + r * std::cos(a), c.y + r * std::sin(a)};
        // t points along the arc in the direction of travel and n points outwards. The arrowhead's
        // base lies across the stroke along n, and its tip is 1.4 s ahead along t.
        Vec2 t{-std::sin(a), std::cos(a)}, n{std::cos(a), std::sin(a)};
        float s = px * 0.1f;
        cv.FillPolygon({e + n * s, e + t * (s * 1.4f), e - n * s}, kWhite);
    }
    cv.FillCircle(c, px * 0.07f, kWhite);
    return cv;
}

Canvas ItemLaser(int px) {
    Canvas cv(px, px);
    ItemBase(cv, Rgb8(230, 60, 80));
    Vec2 c = Mid(cv);
    // The coordinates below are laid out for a 96 px picture and scaled from there.
    float s = px / 96.f;
    std::vector<Vec2> zig{{c.x - 26 * s, c.y + 22 * s}, {c.x + 4 * s, c.y - 8 * s}, {c.x - 8 * s, c.y - 14 * s}, {c.x + 24 * s, c.y - 26 * s}};
    // A wide translucent pink stroke under a thin white one makes the beam look as if it glows.
    cv.StrokePolygon(zig, 9 * s, Rgba{1, 0.6f, 0.7f, 0.6f}, false);
    cv.StrokePolygon(zig, 4.5f * s, kWhite, false);
    cv.Glow({c.x + 24 * s, c.y - 26 * s}, 12 * s, Rgba{1, 1, 1, 0.9f});
    return cv;
}

void StarShape(Canvas& cv, Vec2 c, float r, bool filled) {
    if (filled) {
        cv.FillPolygon(StarPoints(c + Vec2{0, r * 0.06f}, r, r * 0.48f, 5, 0), Rgba{0, 0.03f, 0.12f, 0.4f});
        cv.FillPolygon(StarPoints(c, r, r * 0.48f, 5, 0), Rgb8(200, 110, 10));
        // Smaller than the orange star beneath, so that one shows as a rim round the gradient.
        auto pts = StarPoints(c, r * 0.86f, r * 0.41f, 5, 0);
        cv.Shade(c.x - r, c.y - r, c.x + r, c.y + r, [&](Vec2 p) {
            float d = SdPolygon(p, pts);
            float t = (p.y - (c.y - r)) / (2 * r);
            Rgba col = Mix(Rgb8(255, 245, 150), Rgb8(255, 180, 20), t);
            col.a = Cover(d);
            return col;
        });
        cv.FillEllipse({c.x - r * 0.18f, c.y - r * 0.25f}, r * 0.16f, r * 0.1f, Rgba{1, 1, 1, 0.8f});
    } else {
        cv.FillPolygon(StarPoints(c, r, r * 0.48f, 5, 0), Rgba{0.04f, 0.12f, 0.3f, 0.75f});
        cv.StrokePolygon(StarPoints(c, r * 0.92f, r * 0.44f, 5, 0), r * 0.06f, Rgba{0.5f, 0.75f, 0.95f, 0.8f});
    }
}

Canvas Star(bool filled) {
    Canvas cv(96, 96);
    StarShape(cv, {48, 50}, 44, filled);
    return cv;
}

Canvas StarsRow(int n) {
    Canvas cv(192, 64);
    // The middle star is larger and 6 px higher. Stars fill from the left: n = 2 gives filled,
    // filled, empty.
    for (int i = 0; i < 3; ++i) StarShape(cv, {32.f + i * 64, i == 1 ? 30.f : 36.f}, i == 1 ? 29 : 25, i < n);
    return cv;
}

// Kind 0 is a passed level, 1 the current one with a glow behind it, and any other value is grey;
// only 2 gets the lock.
Canvas LevelFace(int kind) {
    Canvas cv(112, 112);
    Vec2 c = Mid(cv);
    Rgba col = kind == 0 ? Rgb8(70, 200, 120) : (kind == 1 ? Rgb8(255, 150, 40) : Rgb8(120, 130, 150));
    if (kind == 1) cv.Glow(c, 56, Rgba{1, 0.9f, 0.5f, 0.6f}, 1.5f);
    cv.FillCircle(c + Vec2{0, 3}, 46, Rgba{0, 0.03f, 0.12f, 0.4f});
    DrawSphere(cv, c, 45, col, 0.8f);
    cv.Shade(0, 0, 112, 112, [&](Vec2 p) {
        // Taking the absolute distance to a circle of 43 and subtracting 2 leaves a ring from
        // radius 41 to 45, flush with the ball's edge.
        float d = std::fabs(SdCircle(p, c, 43)) - 2;
        return Rgba{1, 1, 1, 0.85f * Cover(d)};
    });
    if (kind == 2) {
        Canvas lock = Icon("Lock");
        cv.Draw(lock, c, 1.0f);
    }
    return cv;
}

// Background and fill share one canvas size so that they can be laid over each other. The fill is
// 4 px smaller on each side, which clears the 2.5 px border by 1.5 px.
Canvas ScoreBar(bool fill) {
    Canvas cv(400, 40);
    if (!fill) {
        Slab(cv, {200, 20}, {198, 18}, 18, Rgb8(10, 25, 60), Rgb8(20, 50, 100), Rgb8(150, 220, 255), 2.5f, 0, 0.85f);
    } else {
        cv.Shade(0, 0, 400, 40, [&](Vec2 p) {
            float d = SdRoundBox(p, {200, 20}, {194, 14}, 14);
            float t = p.y / 40;
            Rgba col = Mix(Rgb8(150, 255, 180), Rgb8(30, 190, 160), t);
            col = Mix(col, kWhite, Smooth(0.45f, 0.1f, t) * 0.4f);
            // Slanted darker stripes: the condition holds where the sine is above 0.4, about 37%
            // of a period of roughly 21 px along x.
            col = Mix(col, Scale(col, 0.85f), 0.5f + 0.5f * std::sin((p.x + p.y) * 0.3f) > 0.7f ? 0.5f : 0.f);
            col.a = Cover(d);
            return col;
        });
    }
    return cv;
}

Canvas Hand() {
    // A pointing hand for the first level's tutorial; the fingertip is at the top middle.
    Canvas cv(96, 96);
    Rgba skin = Rgb8(255, 255, 255), line = Rgb8(40, 60, 110);
    // Draws the whole hand in one colour, each part widened by grow. The dark pass at 3 followed
    // by the white one at 0 gives a single outline round the joined parts; outlining part by part
    // would leave lines where they meet.
    auto shape = [&](Rgba col, float grow) {
        cv.FillCapsule({48, 10}, {48, 50}, 8 + grow, col);                 // index finger
        cv.FillRoundBox({54, 64}, {22 + grow, 20 + grow}, 12, col);          // palm
        cv.FillCapsule({60, 48}, {62, 58}, 7 + grow, col);                 // folded fingers
        cv.FillCapsule({72, 50}, {74, 60}, 6.5f + grow, col);
        cv.FillCapsule({34, 62}, {26, 48}, 6.5f + grow, col);              // thumb
        cv.FillRoundBox({56, 88}, {18 + grow, 7 + grow}, 3, col);            // cuff
    };
    shape(line, 3);
    shape(skin, 0);
    // Recolours the cuff with the same box as in shape, so the dark outline round it stays.
    cv.FillRoundBox({56, 88}, {18, 7}, 3, Rgb8(90, 200, 250));
    return cv;
}

}  // namespace

// Stores functions, not pictures, so nothing is drawn until an entry is called. The names and
// canvas sizes have to agree with kFixedImages in Names.h.
void AddInterfaceArt(Registry& reg) {
    reg.images["UI/Logo"] = Logo;
    reg.images["UI/Panel"] = [] { return Panel(false); };
    reg.images["UI/PanelDark"] = [] { return Panel(true); };
    reg.images["UI/Popup"] = Popup;
    reg.images["UI/TopBar"] = [] { return Bar(150, true); };
    reg.images["UI/BottomBar"] = [] { return Bar(220, false); };
    // The pressed twin is given the same colours, as Button does the darkening itself.
    reg.images["UI/Button"] = [] { return Button(Rgb8(100, 200, 255), Rgb8(30, 110, 220), Rgb8(235, 250, 255), false); };
    reg.images["UI/Button_Pressed"] = [] { return Button(Rgb8(100, 200, 255), Rgb8(30, 110, 220), Rgb8(235, 250, 255), true); };
    reg.images["UI/ButtonGreen"] = [] { return Button(Rgb8(150, 240, 110), Rgb8(40, 170, 70), Rgb8(240, 255, 230), false); };
    reg.images["UI/ButtonGreen_Pressed"] = [] { return Button(Rgb8(150, 240, 110), Rgb8(40, 170, 70), Rgb8(240, 255, 230), true); };
    reg.images["UI/ButtonRound"] = [] { return RoundButton(false); };
    reg.images["UI/ButtonRound_Pressed"] = [] { return RoundButton(true); };
    reg.images["UI/IconGem"] = [] { return GemIcon(64, false); };
    // Each word is both the end of the resource name and the branch chosen in IconGlyph. Capturing
    // the bare pointer is enough because string literals last for the whole run.
    for (const char* n : {"SoundOn", "SoundOff", "MusicOn", "MusicOff", "Menu", "Return", "Shop", "Share", "Restart", "Close",
                          "Play", "Lock"})
        reg.images[std::string("UI/Icon") + n] = [n] { return Icon(n); };
    reg.images["UI/ItemSpin"] = [] { return ItemSpin(96); };
    reg.images["UI/ItemLaser"] = [] { return ItemLaser(96); };
    reg.images["UI/StarFilled"] = [] { return Star(true); };
    reg.images["UI/StarEmpty"] = [] { return Star(false); };
    for (int n = 1; n <= 3; ++n) reg.images[NumberedName("UI/Stars_", n)] = [n] { return StarsRow(n); };
    reg.images["UI/LevelPass"] = [] { return LevelFace(0); };
    reg.images["UI/LevelCurrent"] = [] { return LevelFace(1); };
    reg.images["UI/LevelLock"] = [] { return LevelFace(2); };
    reg.images["UI/ScoreBarBg"] = [] { return ScoreBar(false); };
    reg.images["UI/ScoreBarFill"] = [] { return ScoreBar(true); };
    reg.images["UI/Hand"] = Hand;
    reg.images["UI/RewardGem"] = [] { return GemIcon(96, false); };
    reg.images["UI/RewardGemBig"] = [] { return GemIcon(128, true); };
    reg.images["UI/RewardSpin"] = [] { return ItemSpin(96); };
    reg.images["UI/RewardLaser"] = [] { return ItemLaser(96); };
}

}  // namespace rs::art
