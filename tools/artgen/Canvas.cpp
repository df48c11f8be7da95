/*
 * Turns geometric shapes into antialiased pixels and does the filtering on finished pictures. A
 * drawing call works out a padded box and hands Shade a small function; that function gets the
 * signed distance at a pixel centre, turns it into coverage and scales alpha by it, and the pixel
 * is blended over what is there, so call order decides what lies on top. Glow takes the same path
 * but adds light instead. Pixels are stored with straight alpha, so sampling and blurring
 * premultiply first and divide again afterwards. The noise and random functions depend on their
 * inputs and seed alone, which makes pictures repeatable.
 */
#include "Canvas.h"

namespace rs::art {

Rgba Hsv(float h, float s, float v, float a) {
    // Wraps any hue into one turn: -0.25 becomes 0.75. Should rounding give exactly 1, the last
    // branch below still yields red.
    h = h - std::floor(h);
    // c is the strongest channel's share and x the one rising or falling within the current sixth.
    // For h = 0.5 with full s and v, hp is 3 and x is 1, so green and blue are both 1: cyan.
    float c = v * s, hp = h * 6, x = c * (1 - std::fabs(std::fmod(hp, 2.f) - 1));
    float r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    float m = v - c;
    return {r + m, g + m, b + m, a};
}

// Both radii must be nonzero. With equal radii the result is the exact circle distance; for long
// ellipses it is an estimate that is best near the outline.
float SdEllipse(Vec2 p, Vec2 c, float rx, float ry) {
    // Scaled-circle distance, corrected by the gradient length: good enough for antialiasing.
    float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
    float k = std::sqrt(dx * dx + dy * dy);
    float gx = dx / rx, gy = dy / ry;
    float g = std::sqrt(gx * gx + gy * gy);
    // At the centre the gradient vanishes and gives no direction, so the smaller radius stands for
    // the depth.
    if (k < 1e-6f) return -std::min(rx, ry);
    return (k - 1) * k / std::max(g, 1e-6f);
}

float SdSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    // Clamping holds the nearest point between the ends, which gives capsules their round caps.
    // The tiny floor lets a and b coincide: the result is then the distance to a point.
    float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f));
    return Len(pa - ba * h);
}

// half includes the rounded corners. With half.x 6.5 and radius 1.5, a point 6.5 to the side gives
// qx = 1.5 and a distance of 0.
float SdRoundBox(Vec2 p, Vec2 c, Vec2 half, float radius) {
    float qx = std::fabs(p.x - c.x) - half.x + radius, qy = std::fabs(p.y - c.y) - half.y + radius;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - radius;
}

// Needs at least one point. The outline closes by itself, since j starts at the last point, and
// either winding direction works.
float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * Clamp01(Dot(w, e) / std::max(Dot(e, e), 1e-9f));
        // Squared distances are compared, so a single square root at the end is enough.
        d = std::min(d, Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Each edge crossed by a sideways ray flips the sign, so an odd count means inside. The y
        // tests include one end of an edge and not the other, so a shared corner isn't counted
        // twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

std::vector<Vec2> StarPoints(Vec2 c, float rOut, float rIn, int n, float rot) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 2 * n; ++i) {
        // Angle 0 points up and grows clockwise. With n = 4 there are eight points 45 degrees
        // apart, outer and inner by turns.
        float a = rot + i * kPi / n;
        float r = (i % 2 == 0) ? rOut : rIn;
        pts.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
    }
    return pts;
}

// Unsigned arithmetic wraps by definition, also for negative coordinates, so results match
// everywhere. Changing a constant changes all noise textures.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float ValueNoise(float x, float y, uint32_t seed) {
    // floor, not a plain cast, which would round negative coordinates towards zero and fold the
    // pattern at the axes.
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    auto h = [&](int a, int b) { return (Hash(a, b, seed) & 0xffffff) / 16777215.f; };
    // Smoothed weights flatten the slope at grid points and hide the grid.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = h(ix, iy), b = h(ix + 1, iy), c = h(ix, iy + 1), d = h(ix + 1, iy + 1);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// octaves must be at least 1, or the final division is 0 / 0. Dividing by the summed weights,
// 0.9375 for four octaves, keeps the result in 0..1.
float Fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * ValueNoise(x, y, seed + uint32_t(i) * 101u);
        norm += amp;
        // The factor just off 2 and the shifts keep the octaves' grids from lining up.
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 9.7f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// The PCG32 generator: the state advances by a multiply and add, while the output is mixed from
// the old state and rotated by its top five bits.
uint32_t Rng::Next() {
    uint64_t old = mState;
    mState = old * 6364136223846793005ull + 1442695040888963407ull;
    uint32_t xs = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    // The mask turns a shift by 32 into 0 when rot is 0; a 32-bit shift by 32 is undefined.
    return (xs >> rot) | (xs << ((32 - rot) & 31));
}

Rgba Canvas::Sample(float x, float y) const {
    // Pixel centres lie at half positions, so (0.5, 0.5) returns pixel (0, 0) unmixed.
    x -= 0.5f;
    y -= 0.5f;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto px = [&](int xi, int yi) -> Rgba {
        if (xi < 0 || yi < 0 || xi >= mW || yi >= mH) return {0, 0, 0, 0};
        const Rgba& c = At(xi, yi);
        return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};  // premultiplied for filtering
    };
    Rgba a = px(x0, y0), b = px(x0 + 1, y0), c = px(x0, y0 + 1), d = px(x0 + 1, y0 + 1);
    Rgba top = Mix(a, b, fx), bot = Mix(c, d, fx), r = Mix(top, bot, fy);
    // Avoids dividing by an alpha of almost zero.
    if (r.a <= 1e-6f) return {0, 0, 0, 0};
    return {r.r / r.a, r.g / r.a, r.b / r.a, r.a};
}

void Canvas::FillCircle(Vec2 c, float r, Rgba col) {
    Shade(c.x - r - 1, c.y - r - 1, c.x + r + 1, c.y + r + 1,
          [&](Vec2 p) { return WithAlpha(col, col.a * Cover(SdCircle(p, c, r))); });
}

void Canvas::FillEllipse(Vec2 c, float rx, float ry, Rgba col) {
    Shade(c.x - rx - 1, c.y - ry - 1, c.x + rx + 1, c.y + ry + 1,
          [&](Vec2 p) { return WithAlpha(col, col.a * Cover(SdEllipse(p, c, rx, ry))); });
}

void Canvas::FillCapsule(Vec2 a, Vec2 b, float r, Rgba col) {
    Shade(std::min(a.x, b.x) - r - 1, std::min(a.y, b.y) - r - 1, std::max(a.x, b.x) + r + 1,
          std::max(a.y, b.y) + r + 1, [&](Vec2 p) { return WithAlpha(col, col.a * Cover(SdSegment(p, a, b) - r)); });
}

// An empty list leaves the box inside out, so Shade visits no pixels and SdPolygon is never asked
// about a missing first point.
static void Bounds(const std::vector<Vec2>& pts, float pad, float& x0, float& y0, float& x1, float& y1) {
    x0 = y0 = 1e9f;
    x1 = y1 = -1e9f;
    for (auto p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    x0 -= pad, y0 -= pad, x1 += pad, y1 += pad;
}

void Canvas::FillPolygon(const std::vector<Vec2>& pts, Rgba col) {
    float x0, y0, x1, y1;
    Bounds(pts, 1.5f, x0, y0, x1, y1);
    Shade(x0, y0, x1, y1, [&](Vec2 p) { return WithAlpha(col, col.a * Cover(SdPolygon(p, pts))); });
}

void Canvas::StrokePolygon(const std::vector<Vec2>& pts, float width, Rgba col, bool closed) {
    float x0, y0, x1, y1;
    Bounds(pts, width + 1.5f, x0, y0, x1, y1);
    Shade(x0, y0, x1, y1, [&](Vec2 p) {
        float d = 1e9f;
        size_t n = pts.size();
        // Written as i + 1 < n because n - 1 would wrap round for an empty list.
        for (size_t i = 0; i + 1 < n; ++i) d = std::min(d, SdSegment(p, pts[i], pts[i + 1]));
        if (closed) d = std::min(d, SdSegment(p, pts[n - 1], pts[0]));
        // width is the full line width, half to each side.
        return WithAlpha(col, col.a * Cover(d - width * 0.5f));
    });
}

void Canvas::FillRoundBox(Vec2 c, Vec2 half, float radius, Rgba col) {
    Shade(c.x - half.x - 1, c.y - half.y - 1, c.x + half.x + 1, c.y + half.y + 1,
          [&](Vec2 p) { return WithAlpha(col, col.a * Cover(SdRoundBox(p, c, half, radius))); });
}

// No padding is needed, because the light reaches zero at r. A higher power gathers it in the
// middle: halfway out, power 2 leaves a quarter.
void Canvas::Glow(Vec2 c, float r, Rgba col, float power) {
    ShadeAdd(c.x - r, c.y - r, c.x + r, c.y + r, [&](Vec2 p) {
        float t = 1 - Len(p - c) / r;
        // The test also keeps pow from getting a negative base, which would give NaN in the box
        // corners.
        return WithAlpha(col, t > 0 ? col.a * std::pow(t, power) : 0.f);
    });
}

void Canvas::Draw(const Canvas& src, Vec2 c, float scale, float angle, float alpha, bool flipX) {
    float hw = src.W() * 0.5f * scale, hh = src.H() * 0.5f * scale;
    // Half the diagonal covers the picture at any angle.
    float rad = std::sqrt(hw * hw + hh * hh) + 1;
    // Works backwards from target pixel to source, hence the negated angle; this leaves no holes
    // when enlarging. A positive angle turns clockwise on screen, and scale must not be zero.
    float ca = std::cos(-angle), sa = std::sin(-angle);
    Shade(c.x - rad, c.y - rad, c.x + rad, c.y + rad, [&](Vec2 p) {
        Vec2 d = p - c;
        float lx = (d.x * ca - d.y * sa) / scale, ly = (d.x * sa + d.y * ca) / scale;
        if (flipX) lx = -lx;
        Rgba s = src.Sample(lx + src.W() * 0.5f, ly + src.H() * 0.5f);
        s.a *= alpha;
        return s;
    });
}

Canvas Canvas::Resized(int w, int h) const {
    Canvas out(w, h);
    float sx = float(mW) / w, sy = float(mH) / h;
    // Maps pixel centres to pixel centres: at half size, x = 0 reads position 1.0, the average of
    // source pixels 0 and 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.At(x, y) = Sample((x + 0.5f) * sx, (y + 0.5f) * sy);
    return out;
}

void Canvas::Blur(int radius) {
    if (radius <= 0) return;
    std::vector<Rgba> tmp(mPx.size());
    // premultiply, blur, un-premultiply
    for (auto& c : mPx) c = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    auto pass = [&](bool horiz) {
        int n = horiz ? mW : mH, m = horiz ? mH : mW;
        float inv = 1.f / (2 * radius + 1);
        for (int j = 0; j < m; ++j) {
            auto idx = [&](int i) {
                // Repeats the border pixel beyond the edge, so the picture doesn't fade there.
                i = std::clamp(i, 0, n - 1);
                return horiz ? size_t(j) * mW + i : size_t(i) * mW + j;
            };
            Rgba acc{0, 0, 0, 0};
            for (int i = -radius; i <= radius; ++i) {
                const Rgba& c = mPx[idx(i)];
                acc = {acc.r + c.r, acc.g + c.g, acc.b + c.b, acc.a + c.a};
            }
            for (int i = 0; i < n; ++i) {
                // Alpha is divided separately because Scale leaves it alone.
                tmp[idx(i)] = Scale(WithAlpha(acc, acc.a * inv), inv);
                // Slides the window by one pixel: one enters, one leaves, so the cost doesn't grow
                // with the radius.
                const Rgba& add = mPx[idx(i + radius + 1)];
                const Rgba& sub = mPx[idx(i - radius)];
                acc = {acc.r + add.r - sub.r, acc.g + add.g - sub.g, acc.b + add.b - sub.b, acc.a + add.a - sub.a};
            }
        }
        mPx.swap(tmp);
    };
    // Repeated box blurs come close to a Gaussian, without the boxy look of a single pass.
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    for (auto& c : mPx) {
        if (c.a > 1e-6f) c = {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
        else c = {0, 0, 0, 0};
    }
}

// Nothing is clamped here; factors above 1 stay in the float picture until ToRgba8 limits them.
void Canvas::Tint(Rgba mul) {
    for (auto& c : mPx) c = {c.r * mul.r, c.g * mul.g, c.b * mul.b, c.a * mul.a};
}

Canvas Canvas::AlphaMask(Rgba col) const {
    Canvas out(mW, mH);
    for (size_t i = 0; i < mPx.size(); ++i) out.mPx[i] = WithAlpha(col, col.a * mPx[i].a);
    return out;
}

std::vector<uint8_t> Canvas::ToRgba8() const {
    std::vector<uint8_t> out(mPx.size() * 4);
    // Clamps before rounding, so a bright or negative value can't wrap round in the byte: 0.5
    // becomes 128.
    auto q = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.f)); };
    for (size_t i = 0; i < mPx.size(); ++i) {
        const Rgba& c = mPx[i];
        // Pixels too faint to show get black colour bytes, so leftover colour doesn't end up in
        // the output.
        bool clear = c.a <= 0.5f / 255.f;
        out[i * 4 + 0] = clear ? 0 : q(c.r);
        out[i * 4 + 1] = clear ? 0 : q(c.g);
        out[i * 4 + 2] = clear ? 0 : q(c.b);
        out[i * 4 + 3] = q(c.a);
    }
    return out;
}

}  // namespace rs::art
