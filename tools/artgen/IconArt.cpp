// The application icon: a centre pearl ringed by coloured balls on a deep-sea tile, drawn at the
// sizes desktops ask for, plus the same picture as a scalable SVG.
#include <cmath>
#include <fstream>
#include <string>

#include "BallLook.h"
#include "Names.h"
#include "Registry.h"

namespace rs::art {

namespace {

// Every length is a fraction of the size, so one drawing serves each icon size. The tile's half
// extent of 0.46 leaves a 4% transparent margin on each side.
Canvas AppIcon(int size) {
    Canvas cv(size, size);
    const float s = float(size);
    const Vec2 mid{s / 2, s / 2};
    // Rounded tile with a vertical sea gradient.
    cv.Shade(0, 0, s, s, [&](Vec2 p) {
        const float d = SdRoundBox(p, mid, {s * 0.46f, s * 0.46f}, s * 0.16f);
        Rgba c = Mix(Rgb8(40, 140, 210), Rgb8(14, 40, 105), p.y / s);
        // The edge width stays at 1 up to 96 px and then grows with the picture, to 2.67 at 256.
        c.a = Cover(d, std::max(1.f, s / 96.f));
        return c;
    });
    cv.Glow({s * 0.5f, s * 0.3f}, s * 0.45f, Rgb8(120, 220, 255, 0.35f));
    // Six balls on a ring, then the pearl in the middle.
    const float ring = s * 0.27f, ballR = s * 0.115f;
    // Neighbours on the ring sit one ring radius apart, 0.27 against a ball diameter of 0.23, so
    // they stay clear of each other. The pearl's 0.15 plus a ball's 0.115 makes 0.265, just short
    // of touching.
    for (int i = 0; i < 6; ++i) {
        const float a = kPi / 6 + float(i) * kPi / 3;
        DrawSphere(cv, {mid.x + ring * std::cos(a), mid.y + ring * std::sin(a)}, ballR, BallBaseColour(1 + i), 0.8f);
    }
    DrawSphere(cv, mid, s * 0.15f, Rgb8(245, 240, 230), 1.0f);
    return cv;
}

}  // namespace

void AddIconArt(Registry& reg) {
    // The size is captured by value because the function runs after the loop has ended.
    for (int size : kIconSizes) reg.images[IconName(size)] = [size] { return AppIcon(size); };
}

bool WriteScalableIcon(const std::string& path) {
    std::ofstream f(path);
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
         "  <defs>\n"
         "    <linearGradient id=\"sea\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
         "      <stop offset=\"0\" stop-color=\"#288cd2\"/><stop offset=\"1\" stop-color=\"#0e2869\"/>\n"
         "    </linearGradient>\n"
         "    <radialGradient id=\"shine\" cx=\"0.35\" cy=\"0.3\" r=\"0.7\">\n"
         "      <stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"0.85\"/>\n"
         "      <stop offset=\"0.5\" stop-color=\"#ffffff\" stop-opacity=\"0\"/>\n"
         "    </radialGradient>\n"
         "  </defs>\n"
         "  <rect x=\"10\" y=\"10\" width=\"236\" height=\"236\" rx=\"41\" fill=\"url(#sea)\"/>\n";
    const char* colours[6] = {"#3cc850", "#e63c3c", "#9646d2", "#f5d232", "#2846c8", "#3cb4f0"};
    for (int i = 0; i < 6; ++i) {
        const float a = kPi / 6 + float(i) * kPi / 3;
        const float x = 128 + 69 * std::cos(a), y = 128 + 69 * std::sin(a);
        // Each ball is two circles, the flat colour first and the white shine over it.
        f << "  <circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"29\" fill=\"" << colours[i] << "\"/>\n"
          << "  <circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"29\" fill=\"url(#shine)\"/>\n";
    }
    f << "  <circle cx=\"128\" cy=\"128\" r=\"38\" fill=\"#f5f0e6\"/>\n"
         "  <circle cx=\"128\" cy=\"128\" r=\"38\" fill=\"url(#shine)\"/>\n"
         "</svg>\n";
    return bool(f);
}

}  // namespace rs::art
