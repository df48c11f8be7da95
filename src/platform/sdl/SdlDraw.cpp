#include "platform/sdl/SdlRenderImpl.h"

// Drawing on the renderer. The software renderer scales, tints and turns pictures slowly, so
// there sprites and axis-aligned quads are drawn from ready-made copies where one is kept
// (SdlPictures.cpp), straight into the frame's pixels (SdlBlit.cpp), and through SDL from the
// picture where not.

namespace rs::sdl {

// Opaque pictures drawn at full alpha are copied, which the software renderer does many
// times faster than blending.
void SdlRenderBackend::Impl::UseBlend(SDL_Texture* t, const std::string& image, Uint8 alpha) {
    SDL_SetTextureBlendMode(t, alpha == 255 && opaque.count(image) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SdlRenderBackend::Impl::FindFrameSurface() {
    frameSurface = nullptr;
    if (!software || SDL_GetRenderTarget(renderer)) return;
    SDL_Surface* s = ownSurface;
    if (!s)
        if (SDL_Window* w = SDL_RenderGetWindow(renderer)) s = SDL_GetWindowSurface(w);
    if (!s || s->format->BytesPerPixel != 4 || s->format->Rmask != 0x00ff0000u || s->format->Gmask != 0x0000ff00u ||
        s->format->Bmask != 0x000000ffu || SDL_MUSTLOCK(s))
        return;
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer, &view);
    float sx = 0, sy = 0;
    SDL_RenderGetScale(renderer, &sx, &sy);
    if (view.x != 0 || view.y != 0 || view.w != s->w || view.h != s->h || sx != 1.0f || sy != 1.0f) return;
    frameSurface = s;
}

void SdlRenderBackend::Impl::SetClip(const SDL_Rect* r) {
    SDL_RenderSetClipRect(renderer, r);
    const SDL_Rect all{0, 0, frameSurface ? frameSurface->w : 0, frameSurface ? frameSurface->h : 0};
    clip = r ? Intersect(*r, all) : all;
}

bool SdlRenderBackend::Impl::Target(BlitTarget& t) {
    if (!frameSurface) return false;
    // SDL may hold drawing queued before this: it goes first.
    SDL_RenderFlush(renderer);
    t.px = static_cast<Uint32*>(frameSurface->pixels);
    t.pitch = frameSurface->pitch / 4;
    t.clip = clip;
    return true;
}

bool SdlRenderBackend::Impl::BlitCopy(const PmPicture& p, int x, int y, SDL_Color mod) {
    BlitTarget t;
    if (!Target(t)) return false;
    Blit(t, p, x, y, mod);
    return true;
}

// A sprite from its copy at its pixel size, turned by whole steps, on whole pixels (as damage
// tracking reckons it, SdlDamage.cpp).
bool SdlRenderBackend::Impl::BlitSprite(const DrawCommand& c, SDL_Color col) {
    if (!frameSurface) return false;
    int w = static_cast<int>(std::lround(c.size.x)), h = static_cast<int>(std::lround(c.size.y));
    const bool turned = std::fabs(c.angle) >= 0.01f || c.flipX;
    if (w <= 0 || h <= 0 || w > (turned ? 512 : 2048) || h > (turned ? 512 : 2048)) return false;
    SnapCopySize(w, h, opaque.count(c.image) > 0);
    const PmPicture* p = Scaled(c.image, w, h);
    if (!p) return false;
    int bw = w, bh = h;
    float step = 0;
    const PmPicture* kept = turned ? Turned(c.image, *p, c.angle, c.flipX, bw, bh, step) : p;
    const int x = static_cast<int>(std::lround(c.center.x - static_cast<float>(bw) * 0.5f));
    const int y = static_cast<int>(std::lround(c.center.y - static_cast<float>(bh) * 0.5f));
    if (kept) return BlitCopy(*kept, x, y, col);
    BlitTarget t;
    if (!Target(t)) return false;
    BlitTurned(t, *p, step, c.flipX, bw, bh, x, y, col);
    return true;
}

void SdlRenderBackend::Impl::DrawSprite(const DrawCommand& c) {
    SDL_Texture* t = Texture(c.image);
    if (!t) return;
    const SDL_Color col = ToSdl(c.color);
    if (BlitSprite(c, col)) return;
    // Turned and too large for a turned copy: drawn from the picture itself, only where it shows.
    if (software && (std::fabs(c.angle) >= 0.01f || c.flipX) && DrawResampled(c, col)) return;
    SDL_SetTextureColorMod(t, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t, col.a);
    const SDL_FRect dst{c.center.x - c.size.x * 0.5f, c.center.y - c.size.y * 0.5f, c.size.x, c.size.y};
    const bool straight = std::fabs(c.angle) < 0.01f && !c.flipX;
    if (software) UseBlend(t, c.image, straight ? col.a : 0);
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
    const int x = static_cast<int>(std::lround(dst.x)), y = static_cast<int>(std::lround(dst.y));
    if (!t) {
        if (top.r == bottom.r && top.g == bottom.g && top.b == bottom.b && top.a == bottom.a) {
            // The fill's pixels are those SDL fills: [x, x + w) from the rectangle's rounded edges.
            const int fx0 = static_cast<int>(std::lround(dst.x)), fy0 = static_cast<int>(std::lround(dst.y));
            const SDL_Rect r{fx0, fy0, static_cast<int>(std::lround(dst.x + dst.w)) - fx0, static_cast<int>(std::lround(dst.y + dst.h)) - fy0};
            if (BlitTarget bt; Target(bt)) {
                if (top.a == 255) Fill(bt, r, top);
                else FillBlended(bt, r, top);
                return true;
            }
            SDL_SetRenderDrawColor(renderer, top.r, top.g, top.b, top.a);
            if (top.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_RenderFillRectF(renderer, &dst);
            if (top.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            return true;
        }
        if (w > 4096 || h > 4096) return false;
        const PmPicture* g = Gradient(w, h, top, bottom);
        return g && BlitCopy(*g, x, y, SDL_Color{255, 255, 255, 255});
    }
    if (!(v[0].color == v[3].color)) return false;
    const bool whole = v[0].uv == Vec2{0, 0} && v[2].uv == Vec2{1, 1};
    if (whole && frameSurface && w > 0 && h > 0 && w <= 2048 && h <= 2048)
        if (const PmPicture* p = Scaled(c.image, w, h); p && BlitCopy(*p, x, y, top)) return true;
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    SDL_SetTextureColorMod(t, top.r, top.g, top.b);
    SDL_SetTextureAlphaMod(t, top.a);
    UseBlend(t, c.image, top.a);
    if (whole) {
        SDL_RenderCopyF(renderer, t, nullptr, &dst);
    } else {
        const SDL_Rect src{static_cast<int>(v[0].uv.x * static_cast<float>(tw)), static_cast<int>(v[0].uv.y * static_cast<float>(th)),
                           static_cast<int>((v[2].uv.x - v[0].uv.x) * static_cast<float>(tw)),
                           static_cast<int>((v[2].uv.y - v[0].uv.y) * static_cast<float>(th))};
        SDL_RenderCopyF(renderer, t, &src, &dst);
    }
    return true;
}

void SdlRenderBackend::Impl::DrawGeometry(const DrawCommand& c) {
    if (c.vertices.empty()) return;
    if (IsTurnedGeometry(c)) {
        if (software && DrawTurnedLayer(c)) return;
        DrawGeometry(TurnedVertices(c));
        return;
    }
    SDL_Texture* t = c.image.empty() ? nullptr : Texture(c.image);
    if (!c.image.empty() && !t) return;
    if (software && DrawQuad(c, t)) return;
    int x = 0, y = 0;
    if (const PmPicture* layer = Layer(c, x, y); layer && BlitCopy(*layer, x, y, SDL_Color{255, 255, 255, 255})) return;
    std::vector<SDL_Vertex> v;
    v.reserve(c.vertices.size());
    for (const Vertex& s : c.vertices) v.push_back({{s.pos.x, s.pos.y}, ToSdl(s.color), {s.uv.x, s.uv.y}});
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    // SDL blends each triangle through a surface of its own; opaque ones are simply filled.
    const bool solid = !t && std::all_of(v.begin(), v.end(), [](const SDL_Vertex& x) { return x.color.a == 255; });
    if (solid) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer, t, v.data(), static_cast<int>(v.size()), c.indices.empty() ? nullptr : c.indices.data(),
                       static_cast<int>(c.indices.size()));
    if (solid) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderBackend::Impl::PushClip(const Rect& r) {
    SDL_Rect sr{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), static_cast<int>(std::ceil(r.w)),
                static_cast<int>(std::ceil(r.h))};
    if (!clips.empty()) SDL_IntersectRect(&clips.back(), &sr, &sr);
    clips.push_back(sr);
    SetClip(&clips.back());
}

void SdlRenderBackend::Impl::PopClip() {
    if (!clips.empty()) clips.pop_back();
    SetClip(clips.empty() ? nullptr : &clips.back());
}

}  // namespace rs::sdl
