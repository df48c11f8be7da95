#include "platform/sdl/SdlBlit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rs::sdl {
namespace {

// round(x / 255) for x up to 255 * 255, on two 8-bit lanes at once (bits 0-7 and 16-23).
inline Uint32 Div255Lanes(Uint32 x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

inline Uint32 Div255(Uint32 x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Every channel of a premultiplied pixel times f / 255.
inline Uint32 ScaleAll(Uint32 p, Uint32 f) {
    return Div255Lanes((p & 0x00ff00ffu) * f) | (Div255Lanes(((p >> 8) & 0x00ff00ffu) * f) << 8);
}

// Premultiplied source over destination.
inline Uint32 Over(Uint32 s, Uint32 d) {
    const Uint32 inv = 255 - (s >> 24);
    return s + ScaleAll(d, inv);
}

// Alpha at bits 24-31, colour channels below; each times its own factor / 255.
inline Uint32 ScaleEach(Uint32 p, Uint32 fa, Uint32 fr, Uint32 fg, Uint32 fb) {
    return (Div255((p >> 24) * fa) << 24) | (Div255(((p >> 16) & 0xff) * fr) << 16) |
           (Div255(((p >> 8) & 0xff) * fg) << 8) | Div255((p & 0xff) * fb);
}

// A colour and alpha modulation, as factors on premultiplied pixels.
struct Mod {
    bool plain, faded;
    Uint32 fa, fr, fg, fb;
    explicit Mod(SDL_Color m)
        : plain(m.r == 255 && m.g == 255 && m.b == 255 && m.a == 255), faded(!plain && m.r == 255 && m.g == 255 && m.b == 255),
          // Colour factors already times the alpha: premultiplied colours scale by both.
          fa(m.a), fr(Div255(m.r * fa)), fg(Div255(m.g * fa)), fb(Div255(m.b * fa)) {}
};

// One pixel, exactly as the runs below draw it.
inline void Put(Uint32& d, Uint32 p, const Mod& m) {
    const Uint32 a = p >> 24;
    if (a == 0) return;
    if (m.plain) d = a == 255 ? p : Over(p, d);
    else if (m.faded) d = Over(ScaleAll(p, m.fa), d);
    else d = Over(ScaleEach(p, m.fa, m.fr, m.fg, m.fb), d);
}

#if defined(__SSE2__)
// Four pixels at a time, with the very arithmetic of the functions above on 16-bit lanes: the
// same pixels as drawing each alone (a turned picture drawn directly matches its copy).
inline __m128i Div255x8(__m128i v) {
    v = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// Each channel of four pixels times its lane of `lo` (the first two pixels) or `hi` / 255.
inline __m128i Scale4(__m128i p, __m128i lo, __m128i hi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), lo));
    const __m128i b = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), hi));
    return _mm_packus_epi16(a, b);
}

// Premultiplied source over destination; a source pixel with no alpha leaves its destination
// as it is.
inline __m128i Over4(__m128i s, __m128i d) {
    const __m128i alpha = _mm_srli_epi32(s, 24);
    __m128i a = _mm_shufflelo_epi16(alpha, _MM_SHUFFLE(2, 2, 0, 0));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128i k255 = _mm_set1_epi16(255);
    const __m128i invLo = _mm_sub_epi16(k255, _mm_unpacklo_epi32(a, a));
    const __m128i invHi = _mm_sub_epi16(k255, _mm_unpackhi_epi32(a, a));
    const __m128i over = _mm_add_epi8(s, Scale4(d, invLo, invHi));
    const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, over));
}

inline __m128i Load4(const Uint32* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store4(Uint32* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif

void BlendRun(Uint32* d, const Uint32* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i p = Load4(s + i);
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, alphaBits), _mm_setzero_si128()));
        if (clear == 0xffff) continue;
        const int solid = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, alphaBits), alphaBits));
        Store4(d + i, solid == 0xffff ? p : Over4(p, Load4(d + i)));
    }
#endif
    for (; i < n; ++i) {
        const Uint32 p = s[i];
        const Uint32 a = p >> 24;
        if (a == 255) d[i] = p;
        else if (a != 0) d[i] = Over(p, d[i]);
    }
}

// A run of pixels each scaled by `scale` and blended; `k` the same factors on 16-bit lanes in
// the pixels' byte order.
template <typename Scale>
void BlendRunScaled(Uint32* d, const Uint32* s, int n, [[maybe_unused]] const short (&k)[4], Scale scale) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i f = _mm_setr_epi16(k[0], k[1], k[2], k[3], k[0], k[1], k[2], k[3]);
    for (; i + 4 <= n; i += 4) {
        const __m128i p = Load4(s + i);
        const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(p, 24), _mm_setzero_si128());
        if (_mm_movemask_epi8(clear) == 0xffff) continue;
        Store4(d + i, Over4(Scale4(p, f, f), Load4(d + i)));
    }
#endif
    for (; i < n; ++i) {
        const Uint32 p = s[i];
        if ((p >> 24) != 0) d[i] = Over(scale(p), d[i]);
    }
}

void BlendRunFaded(Uint32* d, const Uint32* s, int n, Uint32 f) {
    const auto v = static_cast<short>(f);
    BlendRunScaled(d, s, n, {v, v, v, v}, [f](Uint32 p) { return ScaleAll(p, f); });
}

void BlendRunTinted(Uint32* d, const Uint32* s, int n, Uint32 fa, Uint32 fr, Uint32 fg, Uint32 fb) {
    const short k[4] = {static_cast<short>(fb), static_cast<short>(fg), static_cast<short>(fr), static_cast<short>(fa)};
    BlendRunScaled(d, s, n, k, [=](Uint32 p) { return ScaleEach(p, fa, fr, fg, fb); });
}

}  // namespace

namespace {

// Which source pixels make each of `dst` pixels along one axis of `src`, and by how much.
struct Taps {
    std::vector<int> first, count;
    std::vector<float> weight;  // count[i] weights from offset[i]
    std::vector<int> offset;
};

Taps TapsFor(int src, int dst) {
    Taps t;
    const double s = static_cast<double>(src) / static_cast<double>(dst);
    for (int i = 0; i < dst; ++i) {
        t.offset.push_back(static_cast<int>(t.weight.size()));
        if (s > 1.0) {
            // Shrinking: the average over the pixel's footprint [a, b).
            const double a = i * s, b = (i + 1) * s;
            const int j0 = static_cast<int>(std::floor(a)), j1 = std::min(src, static_cast<int>(std::ceil(b)));
            t.first.push_back(j0);
            t.count.push_back(j1 - j0);
            for (int j = j0; j < j1; ++j)
                t.weight.push_back(static_cast<float>((std::min(b, j + 1.0) - std::max(a, static_cast<double>(j))) / s));
        } else {
            // Growing (or the same size): between the two nearest pixel centres, edges held.
            const double u = (i + 0.5) * s - 0.5;
            const int j = static_cast<int>(std::floor(u));
            const auto f = static_cast<float>(u - j);
            const int ja = std::clamp(j, 0, src - 1), jb = std::clamp(j + 1, 0, src - 1);
            t.first.push_back(ja);
            if (ja == jb || f <= 0.0f) {
                t.count.push_back(1);
                t.weight.push_back(1.0f);
            } else {
                t.count.push_back(2);
                t.weight.push_back(1.0f - f);
                t.weight.push_back(f);
            }
        }
    }
    return t;
}

// Adds one source row, premultiplied and times wy, to the row of sums: per pixel blue, green and
// red times alpha * wy / 255, and alpha times wy (the channels in the pixel's byte order).
void AddRow(float* acc, const Uint32* row, int n, float wy) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128 w4 = _mm_set1_ps(wy), k255 = _mm_set1_ps(255.0f);
    // Lane 3 (alpha) takes wy itself.
    const __m128 alphaLane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
    for (; x < n; ++x) {
        const __m128i b = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[x])), zero), zero);
        const __m128 v = _mm_cvtepi32_ps(b);
        const __m128 a = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128 pa = _mm_div_ps(_mm_mul_ps(a, w4), k255);
        const __m128 m = _mm_or_ps(_mm_and_ps(alphaLane, w4), _mm_andnot_ps(alphaLane, pa));
        float* o = acc + static_cast<std::size_t>(x) * 4;
        _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_mul_ps(v, m)));
    }
#endif
    for (; x < n; ++x) {
        const Uint32 s = row[x];
        const float a = static_cast<float>(s >> 24), pa = a * wy / 255.0f;
        float* o = acc + static_cast<std::size_t>(x) * 4;
        o[0] += static_cast<float>(s & 0xff) * pa;
        o[1] += static_cast<float>((s >> 8) & 0xff) * pa;
        o[2] += static_cast<float>((s >> 16) & 0xff) * pa;
        o[3] += a * wy;
    }
}

// One pixel of the scaled row from `count` sums starting at `first`, weighted; rounded, each
// colour no more than the alpha (premultiplied).
Uint32 Across(const float* acc, int first, int count, const float* weights) {
#if defined(__SSE2__)
    __m128 v = _mm_setzero_ps();
    for (int k = 0; k < count; ++k)
        v = _mm_add_ps(v, _mm_mul_ps(_mm_loadu_ps(acc + static_cast<std::size_t>(first + k) * 4), _mm_set1_ps(weights[k])));
    v = _mm_min_ps(_mm_max_ps(_mm_add_ps(v, _mm_set1_ps(0.5f)), _mm_setzero_ps()), _mm_set1_ps(255.0f));
    v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
    const __m128i i = _mm_cvttps_epi32(v);
    const __m128i b = _mm_packus_epi16(_mm_packs_epi32(i, i), _mm_setzero_si128());
    return static_cast<Uint32>(_mm_cvtsi128_si32(b));
#else
    float v[4] = {0, 0, 0, 0};
    for (int k = 0; k < count; ++k) {
        const float* in = acc + static_cast<std::size_t>(first + k) * 4;
        for (int c = 0; c < 4; ++c) v[c] += in[c] * weights[k];
    }
    const auto a = static_cast<Uint32>(std::clamp(v[3] + 0.5f, 0.0f, 255.0f));
    auto ch = [a](float f) { return std::min(a, static_cast<Uint32>(std::clamp(f + 0.5f, 0.0f, 255.0f))); };
    return (a << 24) | (ch(v[2]) << 16) | (ch(v[1]) << 8) | ch(v[0]);
#endif
}

}  // namespace

PmPicture PmPicture::FromSurface(SDL_Surface* argb, int w, int h) {
    PmPicture p;
    ScaleInto(argb, w, h, p);
    return p;
}

void PmPicture::ScaleInto(SDL_Surface* argb, int w, int h, PmPicture& out) {
    out.mW = out.mH = 0;
    if (!argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888 || w <= 0 || h <= 0 || w > kMaxSide || argb->w <= 0 ||
        argb->h <= 0 || SDL_LockSurface(argb) != 0)
        return;
    const int sw = argb->w, sh = argb->h;
    auto srcRow = [argb](int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    };
    std::vector<Uint32>& px = out.mPx;
    px.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (sw == w && sh == h) {
        for (int y = 0; y < h; ++y) {
            const Uint32* row = srcRow(y);
            Uint32* o = px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x) {
                const Uint32 s = row[x], a = s >> 24;
                o[x] = a == 255 ? s : (a << 24) | (ScaleAll(s, a) & 0x00ffffffu);
            }
        }
    } else {
        // Rows first (into one premultiplied row of the source's width), then across.
        const Taps tx = TapsFor(sw, w), ty = TapsFor(sh, h);
        std::vector<float> acc(static_cast<std::size_t>(sw) * 4);
        for (int y = 0; y < h; ++y) {
            std::fill(acc.begin(), acc.end(), 0.0f);
            for (int k = 0; k < ty.count[static_cast<std::size_t>(y)]; ++k) {
                const float wy = ty.weight[static_cast<std::size_t>(ty.offset[static_cast<std::size_t>(y)] + k)];
                AddRow(acc.data(), srcRow(ty.first[static_cast<std::size_t>(y)] + k), sw, wy);
            }
            Uint32* o = px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            for (int x = 0; x < w; ++x)
                o[x] = Across(acc.data(), tx.first[static_cast<std::size_t>(x)], tx.count[static_cast<std::size_t>(x)],
                              tx.weight.data() + tx.offset[static_cast<std::size_t>(x)]);
        }
    }
    SDL_UnlockSurface(argb);
    out.mW = w;
    out.mH = h;
    out.FindSpans();
}

PmPicture PmPicture::FromPixels(int w, int h, std::vector<Uint32> premultiplied) {
    PmPicture p;
    if (w <= 0 || h <= 0 || w > kMaxSide || premultiplied.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return p;
    p.mW = w;
    p.mH = h;
    p.mPx = std::move(premultiplied);
    p.FindSpans();
    return p;
}

void PmPicture::FindSpans() {
    mRows.assign(static_cast<std::size_t>(mH), Row{});
    mOpaque = true;
    for (int y = 0; y < mH; ++y) {
        const Uint32* row = mPx.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mW);
        Row& r = mRows[static_cast<std::size_t>(y)];
        int x0 = 0, x1 = mW;
        while (x0 < mW && (row[x0] >> 24) == 0) ++x0;
        while (x1 > x0 && (row[x1 - 1] >> 24) == 0) --x1;
        r.x0 = static_cast<std::int16_t>(x0);
        r.x1 = static_cast<std::int16_t>(x1);
        // The longest opaque run is copied; the rest of the span is blended.
        int best0 = x0, best1 = x0;
        for (int x = x0; x < x1;) {
            if ((row[x] >> 24) != 255) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < x1 && (row[x] >> 24) == 255) ++x;
            if (x - start > best1 - best0) {
                best0 = start;
                best1 = x;
            }
        }
        r.o0 = static_cast<std::int16_t>(best0);
        r.o1 = static_cast<std::int16_t>(best1);
        if (best0 != 0 || best1 != mW) mOpaque = false;
    }
}

// Premultiplied a + (b - a) * w / 256, on all four channels.
inline Uint32 Lerp(Uint32 a, Uint32 b, Uint32 w) {
    const Uint32 rb = (((a & 0x00ff00ffu) * (256 - w) + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    const Uint32 ag = (((a >> 8) & 0x00ff00ffu) * (256 - w) + ((b >> 8) & 0x00ff00ffu) * w) & 0xff00ff00u;
    return rb | ag;
}

// The pixels of a picture turned clockwise by an angle (mirrored first) in a bw x bh box, one at
// a time: turned copies and turned pictures drawn directly both take theirs from here. The place
// in the picture is reckoned in 1/65536 pixel steps, the same wherever a row starts.
class TurnSampler {
public:
    TurnSampler(const PmPicture& p, float angle, bool flip, int bw, int bh) : mP(p) {
        const double rad = angle * 3.14159265358979 / 180.0;
        const double c = std::cos(rad), s = std::sin(rad), f = flip ? -1.0 : 1.0;
        // The picture's box sits at whole pixels in the middle of the new one, as a w x h
        // picture copied to ((bw - w) / 2, (bh - h) / 2) would.
        const double cx = (bw - p.W()) / 2 + p.W() * 0.5, cy = (bh - p.H()) / 2 + p.H() * 0.5;
        const double hw = p.W() * 0.5 - 0.5, hh = p.H() * 0.5 - 0.5;
        // Back from the turned place (x + 0.5 - cx, y + 0.5 - cy) to the picture's own: turning
        // clockwise on a screen whose y grows downwards is x' = x cos - y sin, y' = x sin + y cos.
        auto fixed = [](double v) { return static_cast<std::int64_t>(std::llround(v * 65536.0)); };
        const double rx = 0.5 - cx, ry = 0.5 - cy;
        mU0 = fixed(f * (rx * c + ry * s) + hw);
        mUx = fixed(f * c);
        mUy = fixed(f * s);
        mV0 = fixed(-rx * s + ry * c + hh);
        mVx = fixed(-s);
        mVy = fixed(c);
    }

    // Calls put(x, pixel) for x in [x0, x1) of row y of the box, where the picture lands.
    template <typename Put>
    void Row(int y, int x0, int x1, Put&& put) const {
        const int w = mP.W(), h = mP.H();
        const Uint32* px = mP.Pixels();
        const std::int64_t uEnd = static_cast<std::int64_t>(w) * 65536, vEnd = static_cast<std::int64_t>(h) * 65536;
        std::int64_t u = mU0 + x0 * mUx + y * mUy, v = mV0 + y * mVy + x0 * mVx;
        for (int x = x0; x < x1; ++x, u += mUx, v += mVx) {
            if (u <= -65536 || v <= -65536 || u >= uEnd || v >= vEnd) continue;
            const int ix = static_cast<int>(u >> 16), iy = static_cast<int>(v >> 16);
            const auto wx = static_cast<Uint32>((u >> 8) & 0xff), wy = static_cast<Uint32>((v >> 8) & 0xff);
            Uint32 p00, p10, p01, p11;
            if (static_cast<unsigned>(ix) < static_cast<unsigned>(w - 1) && static_cast<unsigned>(iy) < static_cast<unsigned>(h - 1)) {
                const Uint32* q = px + static_cast<std::ptrdiff_t>(iy) * w + ix;
                p00 = q[0];
                p10 = q[1];
                p01 = q[w];
                p11 = q[w + 1];
            } else {
                p00 = Px(ix, iy);
                p10 = Px(ix + 1, iy);
                p01 = Px(ix, iy + 1);
                p11 = Px(ix + 1, iy + 1);
            }
            if ((p00 | p10 | p01 | p11) == 0) continue;
            put(x, Lerp(Lerp(p00, p10, wx), Lerp(p01, p11, wx), wy));
        }
    }

private:
    Uint32 Px(int x, int y) const {
        if (x < 0 || y < 0 || x >= mP.W() || y >= mP.H()) return 0;
        return mP.Pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(mP.W()) + static_cast<std::size_t>(x)];
    }

    const PmPicture& mP;
    std::int64_t mU0 = 0, mUx = 0, mUy = 0, mV0 = 0, mVx = 0, mVy = 0;
};

PmPicture PmPicture::Turned(float angle, bool flip, int bw, int bh) const {
    if (Empty() || bw <= 0 || bh <= 0) return {};
    const TurnSampler turn(*this, angle, flip, bw, bh);
    std::vector<Uint32> out(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh), 0);
    for (int y = 0; y < bh; ++y) {
        Uint32* row = out.data() + static_cast<std::ptrdiff_t>(y) * bw;
        turn.Row(y, 0, bw, [row](int x, Uint32 p) { row[x] = p; });
    }
    return FromPixels(bw, bh, std::move(out));
}

void BlitTurned(const BlitTarget& t, const PmPicture& p, float angle, bool flip, int bw, int bh, int x, int y, SDL_Color mod) {
    if (p.Empty() || !t.px || mod.a == 0) return;
    const TurnSampler turn(p, angle, flip, bw, bh);
    const Mod m(mod);
    const int x0 = std::max(x, t.clip.x), x1 = std::min(x + bw, t.clip.x + t.clip.w);
    const int y0 = std::max(y, t.clip.y), y1 = std::min(y + bh, t.clip.y + t.clip.h);
    for (int row = y0; row < y1; ++row) {
        Uint32* d = t.px + static_cast<std::ptrdiff_t>(row) * t.pitch;
        turn.Row(row - y, x0 - x, x1 - x, [d, x, &m](int col, Uint32 p) { Put(d[col + x], p, m); });
    }
}

void Blit(const BlitTarget& t, const PmPicture& p, int x, int y, SDL_Color mod) {
    if (p.Empty() || !t.px) return;
    const int cx0 = t.clip.x, cx1 = t.clip.x + t.clip.w;
    const int y0 = std::max(y, t.clip.y), y1 = std::min(y + p.H(), t.clip.y + t.clip.h);
    if (mod.a == 0) return;
    const Mod m(mod);
    const Uint32* pixels = p.Pixels();
    for (int row = y0; row < y1; ++row) {
        const int sy = row - y;
        const PmPicture::Row& r = p.Rows()[static_cast<std::size_t>(sy)];
        const int a = std::max(x + r.x0, cx0), b = std::min(x + r.x1, cx1);
        if (a >= b) continue;
        // Source and destination indexed by the frame's x.
        const Uint32* s = pixels + static_cast<std::ptrdiff_t>(sy) * p.W() - x;
        Uint32* d = t.px + static_cast<std::ptrdiff_t>(row) * t.pitch;
        // Rows of a small picture are far apart in the frame: ask for the next ones early.
        if (row + 2 < y1) {
            __builtin_prefetch(d + 2 * t.pitch + a, 1);
            __builtin_prefetch(d + 2 * t.pitch + b - 1, 1);
        }
        if (m.plain) {
            const int o0 = std::clamp(x + r.o0, a, b), o1 = std::clamp(x + r.o1, o0, b);
            if (o0 < o1) {
                BlendRun(d + a, s + a, o0 - a);
                std::memcpy(d + o0, s + o0, static_cast<std::size_t>(o1 - o0) * sizeof(Uint32));
                BlendRun(d + o1, s + o1, b - o1);
            } else {
                BlendRun(d + a, s + a, b - a);
            }
        } else if (m.faded) {
            BlendRunFaded(d + a, s + a, b - a, m.fa);
        } else {
            BlendRunTinted(d + a, s + a, b - a, m.fa, m.fr, m.fg, m.fb);
        }
    }
}

void Fill(const BlitTarget& t, const SDL_Rect& r, SDL_Color c) {
    if (!t.px) return;
    SDL_Rect a{};
    if (!SDL_IntersectRect(&r, &t.clip, &a)) return;
    const Uint32 px = 0xff000000u | (static_cast<Uint32>(c.r) << 16) | (static_cast<Uint32>(c.g) << 8) | c.b;
    for (int y = a.y; y < a.y + a.h; ++y) std::fill_n(t.px + static_cast<std::ptrdiff_t>(y) * t.pitch + a.x, a.w, px);
}

void FillBlended(const BlitTarget& t, const SDL_Rect& r, SDL_Color c) {
    if (!t.px || c.a == 0) return;
    SDL_Rect a{};
    if (!SDL_IntersectRect(&r, &t.clip, &a)) return;
    const Uint32 src = (static_cast<Uint32>(c.a) << 24) | (Div255(c.r * c.a) << 16) | (Div255(c.g * c.a) << 8) | Div255(c.b * c.a);
    for (int y = a.y; y < a.y + a.h; ++y) {
        Uint32* d = t.px + static_cast<std::ptrdiff_t>(y) * t.pitch + a.x;
        int x = 0;
#if defined(__SSE2__)
        const __m128i s4 = _mm_set1_epi32(static_cast<int>(src));
        for (; x + 4 <= a.w; x += 4) Store4(d + x, Over4(s4, Load4(d + x)));
#endif
        for (; x < a.w; ++x) d[x] = Over(src, d[x]);
    }
}

}  // namespace rs::sdl
