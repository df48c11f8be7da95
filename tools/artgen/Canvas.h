// A float RGBA picture with the few drawing tools the art needs: shapes given by signed distance
// (negative inside, in pixels) are antialiased by their distance, so every edge is smooth.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace rs::art {

inline constexpr float kPi = 3.14159265358979f;

struct Vec2 {
    float x = 0, y = 0;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
};
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Len(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline Vec2 Rotate(Vec2 v, float a) {
    float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
inline Rgba Rgb8(int r, int g, int b, float a = 1) { return {r / 255.f, g / 255.f, b / 255.f, a}; }
inline Rgba Mix(Rgba p, Rgba q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}
inline Rgba Scale(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
Rgba Hsv(float h, float s, float v, float a = 1);  // h in turns

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Coverage of a pixel by a shape whose edge is `d` pixels away (negative inside).
inline float Cover(float d, float soft = 1.f) { return Clamp01(0.5f - d / soft); }

// Signed distances.
inline float SdCircle(Vec2 p, Vec2 c, float r) { return Len(p - c) - r; }
float SdEllipse(Vec2 p, Vec2 c, float rx, float ry);
float SdSegment(Vec2 p, Vec2 a, Vec2 b);
float SdRoundBox(Vec2 p, Vec2 c, Vec2 half, float radius);
float SdPolygon(Vec2 p, const std::vector<Vec2>& pts);
std::vector<Vec2> StarPoints(Vec2 c, float rOut, float rIn, int n, float rot);

// Deterministic noise, stable across platforms.
uint32_t Hash(int x, int y, uint32_t seed);
float ValueNoise(float x, float y, uint32_t seed);  // 0..1
float Fbm(float x, float y, uint32_t seed, int octaves);

class Rng {
public:
    explicit Rng(uint64_t seed) : mState(seed * 6364136223846793005ull + 1442695040888963407ull) { Next(); }
    uint32_t Next();
    float Uniform() { return (Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
    int Int(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo)); }  // [lo, hi)

private:
    uint64_t mState;
};

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h) : mW(w), mH(h), mPx(size_t(w) * h, Rgba{0, 0, 0, 0}) {}
    int W() const { return mW; }
    int H() const { return mH; }
    Rgba& At(int x, int y) { return mPx[size_t(y) * mW + x]; }
    const Rgba& At(int x, int y) const { return mPx[size_t(y) * mW + x]; }
    Rgba Sample(float x, float y) const;  // bilinear, pixel centres at +0.5, transparent outside

    // Straight-alpha "over"; c.a already holds opacity times coverage.
    void Blend(int x, int y, Rgba c) {
        if (c.a <= 0) return;
        Rgba& d = At(x, y);
        float a = c.a + d.a * (1 - c.a);
        if (a <= 0) return;
        float k = d.a * (1 - c.a);
        d = {(c.r * c.a + d.r * k) / a, (c.g * c.a + d.g * k) / a, (c.b * c.a + d.b * k) / a, a};
    }
    // Light added on top (glows); keeps alpha at least the glow's.
    void Add(int x, int y, Rgba c) {
        if (c.a <= 0) return;
        Rgba& d = At(x, y);
        float na = d.a + c.a * (1 - d.a);
        float inv = 1.f / std::max(na, 1e-6f);
        d = {std::min(1.f, (d.r * d.a + c.r * c.a) * inv), std::min(1.f, (d.g * d.a + c.g * c.a) * inv),
             std::min(1.f, (d.b * d.a + c.b * c.a) * inv), na};
    }

    // Calls f(Vec2 pixelCentre) -> Rgba for every pixel of the box and blends the result.
    template <class F>
    void Shade(float x0, float y0, float x1, float y1, F f) {
        int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
        int ix1 = std::min(mW, int(std::ceil(x1))), iy1 = std::min(mH, int(std::ceil(y1)));
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) Blend(x, y, f(Vec2{x + 0.5f, y + 0.5f}));
    }
    template <class F>
    void ShadeAll(F f) { Shade(0, 0, float(mW), float(mH), f); }
    template <class F>
    void ShadeAdd(float x0, float y0, float x1, float y1, F f) {
        int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
        int ix1 = std::min(mW, int(std::ceil(x1))), iy1 = std::min(mH, int(std::ceil(y1)));
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) Add(x, y, f(Vec2{x + 0.5f, y + 0.5f}));
    }

    void FillCircle(Vec2 c, float r, Rgba col);
    void FillEllipse(Vec2 c, float rx, float ry, Rgba col);
    void FillCapsule(Vec2 a, Vec2 b, float r, Rgba col);
    void FillPolygon(const std::vector<Vec2>& pts, Rgba col);
    void StrokePolygon(const std::vector<Vec2>& pts, float width, Rgba col, bool closed = true);
    void FillRoundBox(Vec2 c, Vec2 half, float radius, Rgba col);
    void Glow(Vec2 c, float r, Rgba col, float power = 2.f);  // soft additive light

    // Draws src centred at c, scaled and turned, with an opacity factor; bilinear.
    void Draw(const Canvas& src, Vec2 c, float scale = 1, float angle = 0, float alpha = 1, bool flipX = false);
    Canvas Resized(int w, int h) const;
    void Blur(int radius);           // box blur, three passes
    void Tint(Rgba mul);             // multiplies colour and alpha
    Canvas AlphaMask(Rgba col) const;  // the picture's alpha filled with one colour

    std::vector<uint8_t> ToRgba8() const;

private:
    int mW = 0, mH = 0;
    std::vector<Rgba> mPx;
};

}  // namespace rs::art
