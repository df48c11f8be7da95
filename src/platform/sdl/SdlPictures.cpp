#include <SDL_image.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/Log.h"
#include "platform/resources/Resources.h"
#include "platform/sdl/SdlRenderImpl.h"

// Pictures: loaded once per name from the asset folder (kept as textures, and for the software
// renderer as surfaces too), and the ready-made copies the software renderer draws instead of
// scaling, tinting or turning a picture pixel by pixel each frame. The copies live in one
// PictureCache within kPictureCopyBudget bytes; a copy of a size (and tint, and angle) drawn in
// one frame only is let go soon after, so effects that grow or turn every frame leave nothing.

namespace rs::sdl {

// The copies are the bulk of what the program allocates and lets go; the C library keeps freed
// memory for later unless told to give it back, which a screen of growing effects turns into
// tens of megabytes held for nothing.
void SdlRenderBackend::Impl::GiveBackFreedCopies() {
    const std::uint64_t released = copies.Statistics().releasedBytes;
    if (released - releasedAtTrim < kGiveBackBytes) return;
    releasedAtTrim = released;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void SdlRenderBackend::Impl::ClearCopies() {
    copies.Clear();
    madeLately.clear();
    tintVariants.clear();
}

bool SdlRenderBackend::Impl::WantCopy(int w, int h) { return copies.MakeRoom(CopyBytes(w, h)); }

SDL_Texture* SdlRenderBackend::Impl::KeepCopy(const std::string& image, const std::string& key, SDL_Texture* t, int w, int h) {
    if (!t) return nullptr;
    // A picture given new copies frame after frame (an effect growing or turning) will not draw
    // its last frame's copies again: they go now, not a frame later, which halves what a burst
    // of effects holds.
    if (!image.empty()) {
        MadeCopies& m = madeLately[image];
        if (m.frame != frame) {
            if (m.frame == frame - 1)
                for (const std::string& k : m.keys) copies.ReleaseUnlessUsedNow(k);
            m.keys.clear();
            m.frame = frame;
        }
        m.keys.push_back(key);
    }
    return copies.Insert(key, t, CopyBytes(w, h), image) ? t : nullptr;
}

// A ready-scaled copy with its tint multiplied in: the software renderer blends an untinted
// picture several times faster.
SDL_Texture* SdlRenderBackend::Impl::Tinted(const std::string& name, int w, int h, SDL_Color col) {
    char key[48];
    SDL_snprintf(key, sizeof key, "@%dx%d#%02x%02x%02x%02x", w, h, col.r, col.g, col.b, col.a);
    const std::string full = name + key;
    if (const auto* hit = copies.Find(full)) return *hit;
    auto src = surfaces.find(name);
    if (src == surfaces.end() || !src->second) return nullptr;
    if (tintVariants.size() > 4096) tintVariants.clear();
    int& variants = tintVariants[name + "@" + std::to_string(w) + "x" + std::to_string(h)];
    if (variants >= kMaxTintVariants || !WantCopy(w, h)) return nullptr;
    ++variants;
    SDL_Texture* t = nullptr;
    if (SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
        if (SDL_SoftStretchLinear(src->second, nullptr, dst, nullptr) == 0 && SDL_LockSurface(dst) == 0) {
            for (int y = 0; y < h; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
                for (int x = 0; x < w; ++x) {
                    const Uint32 p = row[x];
                    const Uint32 a = ((p >> 24) & 0xFF) * col.a / 255, r = ((p >> 16) & 0xFF) * col.r / 255;
                    const Uint32 g = ((p >> 8) & 0xFF) * col.g / 255, b = (p & 0xFF) * col.b / 255;
                    row[x] = (a << 24) | (r << 16) | (g << 8) | b;
                }
            }
            SDL_UnlockSurface(dst);
            t = SDL_CreateTextureFromSurface(renderer, dst);
            if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
        SDL_FreeSurface(dst);
    }
    return KeepCopy(name, full, t, w, h);
}

SDL_Texture* SdlRenderBackend::Impl::Scaled(const std::string& name, int w, int h) {
    const std::string key = name + "@" + std::to_string(w) + "x" + std::to_string(h);
    if (const auto* hit = copies.Find(key)) return *hit;
    SDL_Texture* t = nullptr;
    auto src = surfaces.find(name);
    if (src == surfaces.end() || !src->second) return nullptr;
    // A size it has no copy of: the picture is new here, or grows or shrinks (an effect). Its
    // copies it no longer draws go now rather than when they idle out.
    copies.ReleaseGroupUnused(name, 1);
    if (WantCopy(w, h)) {
        if (SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
            if (SDL_SoftStretchLinear(src->second, nullptr, dst, nullptr) == 0) {
                t = SDL_CreateTextureFromSurface(renderer, dst);
                if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            }
            SDL_FreeSurface(dst);
        }
    }
    return KeepCopy(name, key, t, w, h);
}

SDL_Texture* SdlRenderBackend::Impl::Turned(const std::string& name, SDL_Texture* src, int w, int h, float angle, bool flip, int& bw, int& bh) {
    const TurnedCopy tc = TurnedCopyOf(w, h, angle);
    const int bucket = tc.bucket;
    const float a = tc.angle;
    bw = tc.w;
    bh = tc.h;
    const std::string key = name + "@" + std::to_string(w) + "x" + std::to_string(h) + "r" + std::to_string(bucket) + (flip ? "f" : "");
    if (const auto* hit = copies.Find(key)) return *hit;
    // As for a new size: a picture turning on (a slowly turning glow) keeps the steps it draws.
    copies.ReleaseGroupUnused(name, 1);
    if (!WantCopy(bw, bh)) return nullptr;
    // Sampled from the picture, unless it is far larger than the copy: bilinear samples would then
    // skip its pixels, and a scaled copy is turned instead.
    SDL_Surface* pic = SamplePicture(name);
    if (pic && pic->w <= 2 * w && pic->h <= 2 * h) return KeepCopy(name, key, SampledTurnedCopy(pic, w, h, a, flip, bw, bh), bw, bh);
    int tw = 0, th = 0;
    SDL_QueryTexture(src, nullptr, nullptr, &tw, &th);
    if (w != tw || h != th)
        if (SDL_Texture* st = Scaled(name, w, h)) src = st;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, bw, bh);
    if (t) {
        SDL_Texture* old = SDL_GetRenderTarget(renderer);
        SDL_Rect clip;
        const bool clipped = SDL_RenderIsClipEnabled(renderer);
        SDL_RenderGetClipRect(renderer, &clip);
        SDL_SetRenderTarget(renderer, t);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(src, 255, 255, 255);
        SDL_SetTextureAlphaMod(src, 255);
        const SDL_Rect dst{(bw - w) / 2, (bh - h) / 2, w, h};
        SDL_RenderCopyEx(renderer, src, nullptr, &dst, a, nullptr, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        SDL_SetTextureBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer, old);
        if (clipped) SDL_RenderSetClipRect(renderer, &clip);
    }
    return KeepCopy(name, key, t, bw, bh);
}

SDL_Texture* SdlRenderBackend::Impl::MakeDisc() {
    const int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp((1.0f - d) / 0.35f, 0.0f, 1.0f);
            px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(a * a * 255));
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    KeepSurface(kImageSoftDisc, s);
    return t;
}

void SdlRenderBackend::Impl::KeepSurface(const std::string& name, SDL_Surface* s) {
    if (!software || !s) {
        if (s) SDL_FreeSurface(s);
        return;
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    surfaces[name] = conv;
    MarkIfOpaque(name, conv);
}

void SdlRenderBackend::Impl::MarkIfOpaque(const std::string& name, SDL_Surface* argb) {
    if (!argb || SDL_LockSurface(argb) != 0) return;
    bool solid = true;
    for (int y = 0; y < argb->h && solid; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                solid = false;
                break;
            }
    }
    SDL_UnlockSurface(argb);
    if (solid) opaque.insert(name);
}

// The software renderer keeps a texture's pixels in plain memory; a picture is held once, as a
// streaming texture whose pixels the copies are also made from (a surface over the same memory),
// instead of a texture and a surface of its own.
SDL_Texture* SdlRenderBackend::Impl::SharedPicture(const std::string& name, SDL_Surface* loaded) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!conv) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, conv->w, conv->h);
    void* pixels = nullptr;
    int pitch = 0;
    if (t && SDL_UpdateTexture(t, nullptr, conv->pixels, conv->pitch) == 0 && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
        SDL_UnlockTexture(t);
        surfaces[name] = SDL_CreateRGBSurfaceWithFormatFrom(pixels, conv->w, conv->h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
        MarkIfOpaque(name, conv);
    } else if (t) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    SDL_FreeSurface(conv);
    return t;
}

SDL_Texture* SdlRenderBackend::Impl::Texture(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = textures.find(name); it != textures.end()) return it->second;
    SDL_Texture* t = nullptr;
    if (name == kImageSoftDisc) {
        t = MakeDisc();
    } else if (auto file = Resources::Locate(name, {".png"})) {
        SDL_Surface* sf = IMG_Load(file->c_str());
        if (sf && software) {
            t = SharedPicture(name, sf);
        } else {
            if (sf) t = SDL_CreateTextureFromSurface(renderer, sf);
            KeepSurface(name, sf);
        }
        if (!t) Log::Error("Render: cannot load image " + file->string() + ": " + IMG_GetError());
    } else {
        Log::Error("Didn't find Sprite resource at:" + name);
    }
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    textures[name] = t;
    return t;
}

// A vertical gradient of one size, made once (the software renderer fills triangles slowly).
SDL_Texture* SdlRenderBackend::Impl::Gradient(int w, int h, SDL_Color top, SDL_Color bottom) {
    char key[96];
    SDL_snprintf(key, sizeof key, "@grad%dx%d:%02x%02x%02x%02x:%02x%02x%02x%02x", w, h, top.r, top.g, top.b, top.a, bottom.r,
                 bottom.g, bottom.b, bottom.a);
    if (const auto* hit = copies.Find(key)) return *hit;
    if (!WantCopy(w, h)) return nullptr;
    SDL_Texture* t = nullptr;
    if (SDL_Surface* sf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
        for (int y = 0; y < h; ++y) {
            const float f = h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0.0f;
            auto mix = [f](Uint8 a, Uint8 b) { return static_cast<Uint8>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * f + 0.5f); };
            const Uint32 px = SDL_MapRGBA(sf->format, mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a));
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(sf->pixels) + y * sf->pitch);
            for (int x = 0; x < w; ++x) row[x] = px;
        }
        t = SDL_CreateTextureFromSurface(renderer, sf);
        // An opaque gradient (a background) is copied, not blended.
        if (t) SDL_SetTextureBlendMode(t, top.a == 255 && bottom.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(sf);
    }
    return KeepCopy({}, key, t, w, h);
}

}  // namespace rs::sdl
