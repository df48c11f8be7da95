#include "platform/sdl/SdlRenderImpl.h"

// Drawing on the renderer. The software renderer scales, tints and turns pictures slowly, so
// there sprites and axis-aligned quads are drawn from ready-made copies where one is kept
// (SdlPictures.cpp), and straight from the picture where not.

namespace rs::sdl {

// Opaque pictures drawn at full alpha are copied, which the software renderer does many
// times faster than blending.
void SdlRenderBackend::Impl::UseBlend(SDL_Texture* t, const std::string& image, Uint8 alpha) {
    SDL_SetTextureBlendMode(t, alpha == 255 && opaque.count(image) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SdlRenderBackend::Impl::DrawSprite(const DrawCommand& c) {
    SDL_Texture* t = Texture(c.image);
    if (!t) return;
    const SDL_Color col = ToSdl(c.color);
    if (software) {
        const int w = static_cast<int>(std::lround(c.size.x)), h = static_cast<int>(std::lround(c.size.y));
        const bool turned = std::fabs(c.angle) >= 0.01f || c.flipX;
        if (turned && w > 0 && h > 0 && w <= 512 && h <= 512) {
            int bw = 0, bh = 0;
            if (SDL_Texture* rt = Turned(c.image, t, w, h, c.angle, c.flipX, bw, bh)) {
                SDL_SetTextureColorMod(rt, col.r, col.g, col.b);
                SDL_SetTextureAlphaMod(rt, col.a);
                // On whole pixels, as damage tracking reckons it (SdlDamage.cpp).
                const SDL_Rect dst{static_cast<int>(std::lround(c.center.x - static_cast<float>(bw) * 0.5f)),
                                   static_cast<int>(std::lround(c.center.y - static_cast<float>(bh) * 0.5f)), bw, bh};
                SDL_RenderCopy(renderer, rt, nullptr, &dst);
                return;
            }
        }
        // Too large to keep turned, or no room for the copy now: drawn from the picture itself,
        // only where it shows, rather than turned whole by SDL.
        if (turned && DrawResampled(c, col)) return;
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        if ((w != tw || h != th) && w > 0 && h > 0 && w <= 2048 && h <= 2048)
            if (SDL_Texture* st = Scaled(c.image, w, h)) t = st;
    }
    SDL_SetTextureColorMod(t, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t, col.a);
    const SDL_FRect dst{c.center.x - c.size.x * 0.5f, c.center.y - c.size.y * 0.5f, c.size.x, c.size.y};
    const bool straight = std::fabs(c.angle) < 0.01f && !c.flipX;
    if (software) UseBlend(t, c.image, straight ? col.a : 0);
    if (software && straight) {
        // Whole pixels at the copy's own size: the software renderer then copies instead of
        // scaling again.
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        if (tw == static_cast<int>(std::lround(c.size.x)) && th == static_cast<int>(std::lround(c.size.y))) {
            const SDL_Rect d{static_cast<int>(std::lround(c.center.x - static_cast<float>(tw) * 0.5f)),
                             static_cast<int>(std::lround(c.center.y - static_cast<float>(th) * 0.5f)), tw, th};
            if (!IsWhite(col))
                if (SDL_Texture* tinted = Tinted(c.image, tw, th, col)) {
                    SDL_SetTextureColorMod(tinted, 255, 255, 255);
                    SDL_SetTextureAlphaMod(tinted, 255);
                    SDL_RenderCopy(renderer, tinted, nullptr, &d);
                    return;
                }
            SDL_RenderCopy(renderer, t, nullptr, &d);
            return;
        }
    }
    if (straight) {
        SDL_RenderCopyF(renderer, t, nullptr, &dst);
    } else {
        SDL_RenderCopyExF(renderer, t, nullptr, &dst, c.angle, nullptr, c.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
}

// Axis-aligned quads (panels, pictures, gradients) as rectangle fills and copies, which the
// software renderer does far faster than triangles. False when the geometry is not one.
bool SdlRenderBackend::Impl::DrawQuad(const DrawCommand& c, SDL_Texture* t) {
    if (c.vertices.size() != 4 || c.indices != std::vector<int>{0, 1, 2, 0, 2, 3}) return false;
    const Vertex* v = c.vertices.data();
    if (v[0].pos.y != v[1].pos.y || v[2].pos.y != v[3].pos.y || v[0].pos.x != v[3].pos.x || v[1].pos.x != v[2].pos.x)
        return false;
    if (!(v[0].color == v[1].color) || !(v[2].color == v[3].color)) return false;
    const SDL_FRect dst{v[0].pos.x, v[0].pos.y, v[1].pos.x - v[0].pos.x, v[3].pos.y - v[0].pos.y};
    if (dst.w <= 0 || dst.h <= 0) return true;
    const SDL_Color top = ToSdl(v[0].color), bottom = ToSdl(v[3].color);
    const int w = static_cast<int>(std::lround(dst.w)), h = static_cast<int>(std::lround(dst.h));
    if (!t) {
        if (top.r == bottom.r && top.g == bottom.g && top.b == bottom.b && top.a == bottom.a) {
            SDL_SetRenderDrawColor(renderer, top.r, top.g, top.b, top.a);
            if (top.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_RenderFillRectF(renderer, &dst);
            if (top.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            return true;
        }
        if (w > 4096 || h > 4096) return false;
        SDL_Texture* g = Gradient(w, h, top, bottom);
        if (!g) return false;
        SDL_SetTextureColorMod(g, 255, 255, 255);
        SDL_SetTextureAlphaMod(g, 255);
        const SDL_Rect d{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), w, h};
        SDL_RenderCopy(renderer, g, nullptr, &d);
        return true;
    }
    if (!(v[0].color == v[3].color)) return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    const bool whole = v[0].uv == Vec2{0, 0} && v[2].uv == Vec2{1, 1};
    SDL_Texture* use = t;
    if (whole && (w != tw || h != th) && w > 0 && h > 0 && w <= 2048 && h <= 2048)
        if (SDL_Texture* st = Scaled(c.image, w, h)) use = st;
    SDL_SetTextureColorMod(use, top.r, top.g, top.b);
    SDL_SetTextureAlphaMod(use, top.a);
    UseBlend(use, c.image, top.a);
    if (use != t || whole) {
        int uw = 0, uh = 0;
        SDL_QueryTexture(use, nullptr, nullptr, &uw, &uh);
        if (uw == w && uh == h) {
            const SDL_Rect d{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), w, h};
            SDL_Texture* tinted = IsWhite(top) || opaque.count(c.image) ? nullptr : Tinted(c.image, w, h, top);
            if (tinted) {
                SDL_SetTextureColorMod(tinted, 255, 255, 255);
                SDL_SetTextureAlphaMod(tinted, 255);
            }
            SDL_RenderCopy(renderer, tinted ? tinted : use, nullptr, &d);
        } else {
            SDL_RenderCopyF(renderer, use, nullptr, &dst);
        }
    } else {
        const SDL_Rect src{static_cast<int>(v[0].uv.x * static_cast<float>(tw)), static_cast<int>(v[0].uv.y * static_cast<float>(th)),
                           static_cast<int>((v[2].uv.x - v[0].uv.x) * static_cast<float>(tw)),
                           static_cast<int>((v[2].uv.y - v[0].uv.y) * static_cast<float>(th))};
        SDL_RenderCopyF(renderer, use, &src, &dst);
    }
    return true;
}

void SdlRenderBackend::Impl::DrawGeometry(const DrawCommand& c) {
    if (c.vertices.empty()) return;
    SDL_Texture* t = c.image.empty() ? nullptr : Texture(c.image);
    if (!c.image.empty() && !t) return;
    if (software && DrawQuad(c, t)) return;
    std::vector<SDL_Vertex> v;
    v.reserve(c.vertices.size());
    for (const Vertex& s : c.vertices) v.push_back({{s.pos.x, s.pos.y}, ToSdl(s.color), {s.uv.x, s.uv.y}});
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    SDL_RenderGeometry(renderer, t, v.data(), static_cast<int>(v.size()), c.indices.empty() ? nullptr : c.indices.data(),
                       static_cast<int>(c.indices.size()));
}

void SdlRenderBackend::Impl::PushClip(const Rect& r) {
    SDL_Rect sr{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), static_cast<int>(std::ceil(r.w)),
                static_cast<int>(std::ceil(r.h))};
    if (!clips.empty()) SDL_IntersectRect(&clips.back(), &sr, &sr);
    clips.push_back(sr);
    SDL_RenderSetClipRect(renderer, &clips.back());
}

void SdlRenderBackend::Impl::PopClip() {
    if (!clips.empty()) clips.pop_back();
    SDL_RenderSetClipRect(renderer, clips.empty() ? nullptr : &clips.back());
}

}  // namespace rs::sdl
