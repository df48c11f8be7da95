// Fish: the clownfish that live in the centre ball (swimming, resting and two special idles) and
// the background fish. All face right; the game mirrors them for the other way.
#include "Names.h"
#include "Registry.h"

namespace rs::art {

namespace {

// The looks below are filled by position, so reordering fields or inserting one in the middle
// would silently shift their values.
struct FishLook {
    Rgba body, belly, fin, stripe;
    int stripes = 0;       // white bands (clownfish)
    float rx = 22, ry = 13;  // body half-size
    float tailLen = 14;
    bool tall = false;     // angelfish: long fins above and below
    float eyeR = 4.2f;
};

struct FishPose {
    float tail = 0;     // tail swing, radians
    float fin = 0;      // pectoral fin flap 0..1
    float blink = 0;    // 0 open .. 1 closed
    float squash = 0;   // -1..1 stretch
    float dy = 0;       // bob
    float mouth = 0;    // 0..1
    // Negative means no bubble. Zero would still draw one, at the minimum radius of 1.5.
    float bubble = -1;  // bubble size 0..1 (or none)
    float bubbleRise = 0;
    bool smile = false;
};

// Paints from back to front: tail, fins, body, pectoral fin, eye, mouth, bubble. Body shading
// hides the roots of the tail and fins, so the order cannot be changed freely.
void DrawFish(Canvas& cv, Vec2 c, const FishLook& L, const FishPose& P) {
    // c is a copy, and every later point derives from it, so the bob moves the whole fish
    // together.
    c.y += P.dy;
    // Stretching one axis shrinks the other: a squash of 1 gives 108 percent length and 92 percent
    // height.
    float rx = L.rx * (1 + 0.08f * P.squash), ry = L.ry * (1 - 0.08f * P.squash);
    Rgba outline = Scale(L.body, 0.45f);
    // Tail: a forked fan hinged at the back of the body.
    Vec2 hinge{c.x - rx * 0.82f, c.y};
    // Only the two tips and the notch swing with P.tail; the two root points stay fixed just
    // inside the body, so no gap opens at the hinge. A positive grow gives the larger copy that
    // serves as the outline.
    auto tailPoly = [&](float grow) {
        Vec2 a = Rotate({-L.tailLen - grow, -L.ry * 0.85f - grow}, P.tail);
        Vec2 m = Rotate({-L.tailLen * 0.65f, 0}, P.tail);
        Vec2 b = Rotate({-L.tailLen - grow, L.ry * 0.85f + grow}, P.tail);
        return std::vector<Vec2>{hinge + Vec2{2, -3 - grow}, hinge + a, hinge + m, hinge + b, hinge + Vec2{2, 3 + grow}};
    };
    cv.FillPolygon(tailPoly(1.3f), outline);
    cv.FillPolygon(tailPoly(0), L.fin);
    // Dorsal and lower fins.
    if (L.tall) {
        // The tips reach 2.3 ry from the centre. For the angelfish that is 46 pixels on a canvas
        // with 48 above and below, so a taller body needs a taller canvas.
        cv.FillPolygon({{c.x - rx * 0.5f, c.y - ry * 0.6f}, {c.x - rx * 0.7f, c.y - ry * 2.3f}, {c.x + rx * 0.4f, c.y - ry * 0.8f}}, L.fin);
        cv.FillPolygon({{c.x - rx * 0.5f, c.y + ry * 0.6f}, {c.x - rx * 0.7f, c.y + ry * 2.3f}, {c.x + rx * 0.4f, c.y + ry * 0.8f}}, L.fin);
    } else {
        cv.FillPolygon({{c.x - rx * 0.55f, c.y - ry * 0.7f}, {c.x - rx * 0.2f, c.y - ry * 1.45f},
                        {c.x + rx * 0.35f, c.y - ry * 1.25f}, {c.x + rx * 0.45f, c.y - ry * 0.7f}},
                       outline);
        cv.FillPolygon({{c.x - rx * 0.5f, c.y - ry * 0.7f}, {c.x - rx * 0.2f, c.y - ry * 1.3f},
                        {c.x + rx * 0.3f, c.y - ry * 1.12f}, {c.x + rx * 0.4f, c.y - ry * 0.7f}},
                       L.fin);
    }
    // Body with its shading, bands and belly.
    cv.Shade(c.x - rx - 2, c.y - ry - 2, c.x + rx + 2, c.y + ry + 2, [&](Vec2 p) {
        float d = SdEllipse(p, {c.x, c.y}, rx, ry);
        // A slightly pointed snout.
        float nx = (p.x - c.x) / rx, ny = (p.y - c.y) / ry;
        Rgba col = Mix(L.body, L.belly, Smooth(0.1f, 0.9f, ny));
        for (int i = 0; i < L.stripes; ++i) {
            // Bands sit at 0.22, -0.26 and -0.74 of rx, front to back; on the clownfish about +4,
            // -5 and -14 pixels. The ny squared term bends their ends toward the head.
            float sx = c.x + rx * (0.22f - 0.48f * i) + 2 * ny * ny;
            float w = 2.8f - 0.5f * i;
            float dd = std::fabs(p.x - sx);
            // The dark band is slightly wider and goes on before the stripe, so only a thin dark
            // border is left on each side.
            col = Mix(col, Rgb8(30, 20, 20), Smooth(w + 1.2f, w + 0.4f, dd) * 0.85f);
            col = Mix(col, L.stripe, Smooth(w, w - 1, dd));
        }
        float lit = Clamp01(0.65f - 0.5f * ny - 0.15f * nx);
        col = Mix(Scale(col, 0.72f), col, lit);
        // A soft highlight on the upper back. The weights 3 and 12 make it twice as wide as it is
        // tall relative to the body's proportions.
        col = Mix(col, Rgba{1, 1, 1, 1}, std::pow(Clamp01(1 - ((nx - 0.1f) * (nx - 0.1f) * 3 + (ny + 0.55f) * (ny + 0.55f) * 12)), 2.f) * 0.45f);
        // Comes after the bands and highlight so the outline runs unbroken over them.
        col = Mix(col, outline, Smooth(-2.2f, -0.3f, d));
        col.a = Cover(d);
        return col;
    });
    // Pectoral fin.
    Vec2 fb{c.x + rx * 0.05f, c.y + ry * 0.25f};
    float fa = 0.5f + 0.7f * P.fin;
    cv.FillPolygon({fb, fb + Rotate({-9, -3}, fa), fb + Rotate({-10, 4}, fa)}, WithAlpha(Mix(L.fin, Rgba{1, 1, 1, 1}, 0.2f), 0.9f));
    // Eye.
    Vec2 e{c.x + rx * 0.55f, c.y - ry * 0.2f};
    if (P.smile || P.blink > 0.8f) {
        std::vector<Vec2> arc;
        for (int i = 0; i <= 6; ++i) {
            // The arc covers angles whose sine is negative, so it bulges upward. A smile keeps 0.8
            // of its height for a curved happy eye; a blink keeps 0.1, almost a flat line.
            float a = kPi * (1.15f + 0.7f * i / 6.f);
            arc.push_back({e.x + L.eyeR * std::cos(a), e.y + L.eyeR * 0.5f + L.eyeR * std::sin(a) * (P.smile ? 0.8f : 0.1f)});
        }
        cv.StrokePolygon(arc, 1.6f, Rgb8(20, 15, 25), false);
    } else {
        // Blink is at most 0.8 in this branch, so the eye keeps at least a fifth of its height and
        // does not collapse to nothing.
        float ey = L.eyeR * (1 - P.blink);
        cv.FillEllipse(e, L.eyeR + 0.8f, ey + 0.8f, outline);
        cv.FillEllipse(e, L.eyeR, ey, Rgba{1, 1, 1, 1});
        cv.FillEllipse({e.x + 1, e.y}, L.eyeR * 0.6f, ey * 0.6f, Rgb8(15, 15, 30));
        cv.FillCircle({e.x + 1.8f, e.y - ey * 0.3f}, L.eyeR * 0.22f, Rgba{1, 1, 1, 1});
    }
    // Mouth.
    Vec2 m{c.x + rx * 0.93f, c.y + ry * 0.2f};
    if (P.mouth > 0.05f) cv.FillEllipse(m, 1.8f + P.mouth, 1.2f + 2 * P.mouth, Rgb8(90, 20, 30));
    else cv.FillCapsule(m - Vec2{2.5f, 0.5f}, m, 0.8f, outline);
    if (P.bubble >= 0) {
        float br = 1.5f + 4.5f * P.bubble;
        // Adding br keeps the bubble's near side 1.5 pixels ahead of the mouth while it grows.
        Vec2 bc{m.x + br + 1.5f, m.y - P.bubbleRise};
        cv.Shade(bc.x - br - 1, bc.y - br - 1, bc.x + br + 1, bc.y + br + 1, [&](Vec2 p) {
            float d = SdCircle(p, bc, br);
            return Rgba{0.9f, 0.97f, 1, (0.25f + 0.6f * Smooth(-1.6f, -0.2f, d)) * Cover(d)};
        });
        cv.FillCircle({bc.x - br * 0.35f, bc.y - br * 0.35f}, br * 0.3f, Rgba{1, 1, 1, 0.9f});
    }
}

const FishLook kClown{Rgb8(255, 120, 30), Rgb8(255, 170, 80), Rgb8(255, 110, 25), Rgb8(255, 255, 255), 3, 19, 12.5f, 11, false, 4.0f};

// k is the frame number: 0 to 3 for Swim and Idle, 0 to 5 for the other two. AddFishArt must
// register the same counts, since Idle2 uses k as an array index.
Canvas CenterFish(const char* set, int k) {
    Canvas cv(64, 48);
    FishPose P;
    Vec2 c{36, 24};
    // The copy makes the comparisons below compare text; on the raw pointers they would compare
    // addresses.
    std::string s = set;
    if (s == "Swim") {
        // Frame 4 would equal frame 0, so the cycle loops without a repeated picture. The tail
        // goes 0, 0.45, 0, -0.45, and the fin's extra phase of 1 keeps frames 0 and 2 apart.
        float ph = k / 4.f * 2 * kPi;
        P.tail = 0.45f * std::sin(ph);
        P.fin = 0.5f + 0.5f * std::sin(ph + 1);
        P.squash = 0.3f * std::sin(ph);
    } else if (s == "Idle") {
        float ph = k / 4.f * 2 * kPi;
        P.tail = 0.15f * std::sin(ph);
        P.fin = 0.5f + 0.5f * std::sin(ph);
        P.dy = 1.0f * std::sin(ph);
    } else if (s == "Idle2") {  // blows a bubble
        static const float mouth[6] = {0.2f, 0.6f, 1.0f, 0.8f, 0.3f, 0.0f};
        // No bubble in the first frame, then it swells at the mouth, and the rise table lifts it
        // only from frame 3 on, once it is nearly full size.
        static const float bub[6] = {-1, 0.1f, 0.45f, 0.8f, 1.0f, 1.0f};
        static const float rise[6] = {0, 0, 0, 1, 4, 9};
        P.mouth = mouth[k];
        P.bubble = bub[k];
        P.bubbleRise = rise[k];
        P.tail = 0.1f * std::sin(k * 1.1f);
        // Moves the fish 4 pixels left to make room: the full bubble then ends near x 63 of 64,
        // whereas from 36 it would be cut off.
        c.x = 32;
    } else {  // Idle3: a happy wiggle with closed eyes
        float ph = k / 6.f * 2 * kPi;
        P.squash = 0.8f * std::sin(ph);
        P.tail = 0.35f * std::sin(ph * 2);
        P.fin = 0.5f + 0.5f * std::sin(ph * 2);
        P.smile = k >= 1 && k <= 4;
        // Half the phase gives a single hop, up to 1.5 pixels at frame 3 and back, while the tail
        // beats twice.
        P.dy = -1.5f * std::sin(ph * 0.5f);
    }
    DrawFish(cv, c, kClown, P);
    return cv;
}

// Each fish is placed right of its canvas centre to leave room for the tail. Any n outside 1 to 4
// gives the angelfish, which is how number 5 is served.
Canvas BgFish(int n) {
    FishPose P;
    P.tail = 0.15f;
    P.fin = 0.4f;
    switch (n) {
        case 1: {  // blue tang
            Canvas cv(96, 64);
            FishLook L{Rgb8(40, 90, 230), Rgb8(70, 140, 240), Rgb8(250, 210, 40), Rgb8(255, 255, 255), 0, 30, 19, 16, false, 4.5f};
            DrawFish(cv, {52, 32}, L, P);
            return cv;
        }
        case 2: {  // butterflyfish
            Canvas cv(96, 64);
            FishLook L{Rgb8(250, 215, 50), Rgb8(255, 240, 150), Rgb8(240, 170, 30), Rgb8(40, 30, 30), 1, 26, 21, 13, false, 4.2f};
            DrawFish(cv, {52, 32}, L, P);
            return cv;
        }
        case 3: {  // silver barracuda
            Canvas cv(128, 64);
            FishLook L{Rgb8(150, 170, 190), Rgb8(230, 235, 245), Rgb8(110, 130, 150), Rgb8(255, 255, 255), 0, 48, 11, 16, false, 3.6f};
            DrawFish(cv, {70, 32}, L, P);
            return cv;
        }
        case 4: {  // small green chromis
            Canvas cv(64, 48);
            FishLook L{Rgb8(80, 210, 140), Rgb8(170, 240, 200), Rgb8(60, 180, 130), Rgb8(255, 255, 255), 0, 18, 11, 10, false, 3.6f};
            DrawFish(cv, {36, 24}, L, P);
            return cv;
        }
        default: {  // angelfish
            Canvas cv(96, 96);
            FishLook L{Rgb8(120, 80, 220), Rgb8(250, 200, 90), Rgb8(140, 100, 240), Rgb8(255, 230, 120), 2, 24, 20, 14, true, 4.2f};
            DrawFish(cv, {52, 48}, L, P);
            return cv;
        }
    }
}

// The score bar's star marks: a clownfish behind bars until its star is reached.
Canvas ScoreFish(bool caged) {
    Canvas cv(56, 56);
    Vec2 c{28, 28};
    cv.FillCircle(c, 26, caged ? Rgba{0.05f, 0.1f, 0.25f, 0.85f} : Rgba{0.2f, 0.6f, 0.85f, 0.9f});
    FishPose P;
    P.tail = 0.2f;
    P.smile = !caged;
    // DrawFish has no scale setting, so the fish is drawn at full size on its own canvas and
    // shrunk when placed on the badge.
    Canvas fish(64, 48);
    DrawFish(fish, {36, 24}, kClown, P);
    cv.Draw(fish, {27, 29}, 0.72f, 0, caged ? 0.75f : 1);
    if (caged) {
        for (int i = -2; i <= 2; ++i) {
            // Half the chord of a radius 26 circle at this x, so the bars follow the round badge:
            // 26 in the middle, about 18.8 for the outer ones. The clamp keeps the root valid if
            // the spacing is ever widened.
            float x = c.x + i * 9.f, h = std::sqrt(std::max(0.f, 26.f * 26 - (i * 9.f) * (i * 9.f)));
            cv.FillCapsule({x, c.y - h + 2}, {x, c.y + h - 2}, 1.6f, Rgb8(170, 180, 200));
        }
    }
    cv.Shade(0, 0, 56, 56, [&](Vec2 p) {
        // Turns the disc distance into a band 1.8 pixels to either side of radius 25. Drawn last,
        // it frames both the fish and the bars.
        float d = std::fabs(SdCircle(p, c, 25)) - 1.8f;
        return caged ? Rgba{0.65f, 0.7f, 0.8f, Cover(d)} : Rgba{1, 0.9f, 0.4f, Cover(d)};
    });
    return cv;
}

}  // namespace

void AddFishArt(Registry& reg) {
    // Four frames here and six below, matching the divisors in CenterFish; changing a count means
    // changing its phase formula or tables too.
    for (int k = 0; k < 4; ++k) {
        reg.images["Fish/CenterFish_Swim_" + std::to_string(k)] = [k] { return CenterFish("Swim", k); };
        reg.images["Fish/CenterFish_Idle_" + std::to_string(k)] = [k] { return CenterFish("Idle", k); };
    }
    for (int k = 0; k < 6; ++k) {
        reg.images["Fish/CenterFish_Idle2_" + std::to_string(k)] = [k] { return CenterFish("Idle2", k); };
        reg.images["Fish/CenterFish_Idle3_" + std::to_string(k)] = [k] { return CenterFish("Idle3", k); };
    }
    reg.images["UI/ScoreFishCaged"] = [] { return ScoreFish(true); };
    reg.images["UI/ScoreFishFree"] = [] { return ScoreFish(false); };
    for (int n = 1; n <= 5; ++n) reg.images[NumberedName("Fish/BgFish_", n)] = [n] { return BgFish(n); };
}

}  // namespace rs::art
