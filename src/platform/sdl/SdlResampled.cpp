#include "platform/sdl/SdlRenderImpl.h"

// Turned pictures sampled straight from their picture (bilinear), scaling and turning in one pass.
//  - Turned copies are made so, instead of scaling a copy and having SDL turn it, which makes
//    surfaces of the whole picture along the way.
//  - A picture drawn larger than a turned copy may be (a win burst at more than twice its size,
//    turning as it grows) is drawn so where it shows: only the sprite's box within the clip, a
//    tile at a time into one small texture that stays for the purpose. SDL's software renderer
//    would scale the whole picture into a new surface and turn that into another for every such
//    draw, several megabytes each, most of it off screen.
//
// Each pixel is computed from its own place alone, never from a neighbour's, so a pixel drawn
// again under another clip (damage tracking) comes out the same.

namespace rs::sdl {
namespace {

// A straight-alpha ARGB picture sampled between pixels; outside it is transparent, so edges
// fade over a pixel as a scaled copy's do.
struct Sampler {
    const Uint8* pixels;
    int pitch, w, h;

    Uint32 At(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return reinterpret_cast<const Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch)[x];
    }

    // (u, v) in picture pixels, (0, 0) the top-left corner of the first pixel.
    Uint32 Bilinear(float u, float v) const {
        // Off the picture (and far off it, where a whole number would not hold the place).
        if (!(u > -1.0f && v > -1.0f && u < static_cast<float>(w) + 1.0f && v < static_cast<float>(h) + 1.0f)) return 0;
        const float sx = u - 0.5f, sy = v - 0.5f;
        const float fx0 = std::floor(sx), fy0 = std::floor(sy);
        const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
        const Uint32 wx = static_cast<Uint32>((sx - fx0) * 256.0f), wy = static_cast<Uint32>((sy - fy0) * 256.0f);
        const Uint32 p00 = At(x0, y0), p10 = At(x0 + 1, y0), p01 = At(x0, y0 + 1), p11 = At(x0 + 1, y0 + 1);
        if ((p00 | p10 | p01 | p11) == 0) return 0;
        const Uint32 w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy), w01 = (256 - wx) * wy, w11 = wx * wy;
        Uint32 out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const Uint32 c = ((p00 >> shift) & 0xFF) * w00 + ((p10 >> shift) & 0xFF) * w10 + ((p01 >> shift) & 0xFF) * w01 +
                             ((p11 >> shift) & 0xFF) * w11;
            out |= ((c + 32768) >> 16) << shift;
        }
        return out;
    }
};

// Where each pixel of a sprite's box samples its picture. The picture turns by `angle` clockwise
// on screen about its centre (as SDL turns it) and is scaled from its own pixels to `size`: a
// pixel's centre maps back to
//   u = (( dx cos + dy sin) / size.x + 0.5) * w,   v = ((-dx sin + dy cos) / size.y + 0.5) * h
// with (dx, dy) its offset from the sprite's centre; a mirrored picture reads u from the right.
struct Mapping {
    float cx, cy, u0, v0, dudx, dudy, dvdx, dvdy;
    Mapping(const SDL_Surface* pic, Vec2 center, Vec2 size, float angle, bool flip) : cx(center.x), cy(center.y) {
        const float rad = angle * 3.14159265f / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        const float kx = static_cast<float>(pic->w) / size.x, ky = static_cast<float>(pic->h) / size.y;
        const float mirror = flip ? -1.0f : 1.0f;
        dudx = cs * kx * mirror;
        dudy = sn * kx * mirror;
        dvdx = -sn * ky;
        dvdy = cs * ky;
        u0 = static_cast<float>(pic->w) * 0.5f;
        v0 = static_cast<float>(pic->h) * 0.5f;
    }
};

// Fills w x h pixels whose top-left one is (x0, y0) of the sprite's frame; gives the alphas of
// all of them or'ed together (0: nothing but see-through pixels).
Uint32 Fill(const Sampler& s, const Mapping& m, int x0, int y0, int w, int h, void* out, int pitch) {
    Uint32 any = 0;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) + static_cast<std::ptrdiff_t>(y) * pitch);
        const float dy = static_cast<float>(y0 + y) + 0.5f - m.cy;
        for (int x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x0 + x) + 0.5f - m.cx;
            const Uint32 p = s.Bilinear(m.u0 + dx * m.dudx + dy * m.dudy, m.v0 + dx * m.dvdx + dy * m.dvdy);
            row[x] = p;
            any |= p;
        }
    }
    return any >> 24;
}

constexpr int kTile = 256;

}  // namespace

SDL_Surface* SdlRenderBackend::Impl::SamplePicture(const std::string& image) {
    SDL_Surface* src = Pixels(image);
    if (!src || src->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    return src;
}

bool SdlRenderBackend::Impl::DrawResampled(const DrawCommand& c, SDL_Color col) {
    SDL_Surface* pic = SamplePicture(c.image);
    if (!pic || c.size.x <= 0 || c.size.y <= 0) return false;

    // What shows: the turned box within the clip and the target.
    const float rad = c.angle * 3.14159265f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float hw = (std::fabs(c.size.x * cs) + std::fabs(c.size.y * sn)) * 0.5f + 1.0f;
    const float hh = (std::fabs(c.size.x * sn) + std::fabs(c.size.y * cs)) * 0.5f + 1.0f;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_Rect area = Intersect(OuterRect(c.center.x - hw, c.center.y - hh, c.center.x + hw, c.center.y + hh), {0, 0, ow, oh});
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer, &clip);
        area = Intersect(area, clip);
    }
    if (Empty(area)) return true;

    if (!resampleTile) {
        resampleTile = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kTile, kTile);
        if (!resampleTile) return false;
        SDL_SetTextureBlendMode(resampleTile, SDL_BLENDMODE_BLEND);
    }
    resampleTileFrame = frame;
    const Sampler s{static_cast<const Uint8*>(pic->pixels), pic->pitch, pic->w, pic->h};
    const Mapping m(pic, c.center, c.size, c.angle, c.flipX);
    SDL_SetTextureColorMod(resampleTile, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(resampleTile, col.a);
    for (int ty = area.y; ty < area.y + area.h; ty += kTile)
        for (int tx = area.x; tx < area.x + area.w; tx += kTile) {
            const int tw = std::min(kTile, area.x + area.w - tx), th = std::min(kTile, area.y + area.h - ty);
            const SDL_Rect part{0, 0, tw, th};
            void* out = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(resampleTile, &part, &out, &pitch) != 0) return false;
            const Uint32 any = Fill(s, m, tx, ty, tw, th, out, pitch);
            SDL_UnlockTexture(resampleTile);
            if (any == 0) continue;
            const SDL_Rect dst{tx, ty, tw, th};
            SDL_RenderCopy(renderer, resampleTile, &part, &dst);
        }
    return true;
}

void SdlRenderBackend::Impl::DropIdleResampleTile() {
    if (resampleTile && frame - resampleTileFrame > kPictureCopyIdleFrames) {
        SDL_DestroyTexture(resampleTile);
        resampleTile = nullptr;
    }
}

}  // namespace rs::sdl
