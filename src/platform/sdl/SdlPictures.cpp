#include <SDL_image.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/Log.h"
#include "platform/resources/Resources.h"
#include "platform/sdl/SdlRenderImpl.h"

// Pictures: loaded by name from the asset folder (kept as textures, and for the software renderer
// with their pixels) within kLoadedPictureBudget bytes, let go once no frame has drawn them for a
// while or when the least recently drawn must make room; and the ready-made copies the software renderer draws instead of
// scaling or turning a picture pixel by pixel each frame (tints are applied as they are drawn). The copies live in one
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

// The picture scaled for one draw keeps its pixels for the next such draw; a large one (a
// background fading in) is not held once nothing has been drawn that way for a second.
void SdlRenderBackend::Impl::DropIdleUnkept() {
    if (frame - unkeptUsed > kUnkeptIdleFrames && unkept.Bytes() > 0) {
        unkept = PmPicture();
        unkeptKey.clear();
    }
}

void SdlRenderBackend::Impl::ClearCopies() {
    copies.Clear();
}

bool SdlRenderBackend::Impl::WantCopy(int w, int h) { return copies.MakeRoom(CopyBytes(w, h)); }

const PmPicture* SdlRenderBackend::Impl::KeepCopy(const std::string& image, const std::string& key, PmPicture&& p) {
    if (p.Empty()) return nullptr;
    const std::size_t bytes = p.Bytes();
    auto* kept = new PmPicture(std::move(p));
    return copies.Insert(key, kept, bytes, image) ? kept : nullptr;
}

bool SdlRenderBackend::Impl::WorthACopy(const std::string& key) {
    Asked& a = asked[key];
    if (a.frame == frame) return ++a.times >= kAsksInAFrame;
    const bool lately = a.frame >= 0 && frame - a.frame <= kAskFrames;
    a.frame = frame;
    a.times = 1;
    return lately;
}

void SdlRenderBackend::Impl::ForgetOldAsks() {
    for (auto it = asked.begin(); it != asked.end();) {
        if (frame - it->second.frame > kAskFrames) it = asked.erase(it);
        else ++it;
    }
}

const PmPicture* SdlRenderBackend::Impl::Scaled(const std::string& name, int w, int h) {
    const std::string key = name + "@" + std::to_string(w) + "x" + std::to_string(h);
    if (const auto* hit = copies.Find(key)) return *hit;
    SDL_Surface* src = Pixels(name);
    if (!src) return nullptr;
    if (CopyNow(key, w, h)) {
        // A new size kept: the picture is new here, or grows or shrinks (an effect). Its copies
        // it no longer draws go now rather than when they idle out.
        copies.ReleaseGroupUnused(name, 1);
        if (WantCopy(w, h))
            if (const PmPicture* kept = KeepCopy(name, key, PmPicture::FromSurface(src, w, h))) return kept;
    }
    // Drawn again at the same size before a copy is kept (a few of one effect in a frame): the
    // picture made for the last draw serves.
    unkeptUsed = frame;
    if (unkeptKey == key && !unkept.Empty()) return &unkept;
    PmPicture::ScaleInto(src, w, h, unkept);
    unkeptKey = unkept.Empty() ? std::string() : key;
    return unkept.Empty() ? nullptr : &unkept;
}

const PmPicture* SdlRenderBackend::Impl::Turned(const std::string& name, const PmPicture& src, float angle, bool flip, int& bw,
                                                int& bh, float& stepAngle) {
    const TurnedCopy tc = TurnedCopyOf(src.W(), src.H(), angle);
    bw = tc.w;
    bh = tc.h;
    stepAngle = tc.angle;
    const std::string key = name + "@" + std::to_string(src.W()) + "x" + std::to_string(src.H()) + "r" + std::to_string(tc.bucket) + (flip ? "f" : "");
    if (const auto* hit = copies.Find(key)) return *hit;
    if (!CopyNow(key, bw, bh)) return nullptr;
    // As for a new size: a picture turning on (a slowly turning glow) keeps the steps it draws.
    copies.ReleaseGroupUnused(name, 1);
    if (!WantCopy(bw, bh)) return nullptr;
    return KeepCopy(name, key, src.Turned(tc.angle, flip, bw, bh));
}

void SdlRenderBackend::Impl::MakeDisc(LoadedPicture& p) {
    const int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp((1.0f - d) / 0.35f, 0.0f, 1.0f);
            px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(a * a * 255));
        }
    p.tex = SDL_CreateTextureFromSurface(renderer, s);
    p.pixels = KeptPixels(kImageSoftDisc, s);
}

SDL_Surface* SdlRenderBackend::Impl::KeptPixels(const std::string& name, SDL_Surface* s) {
    if (!software || !s) {
        if (s) SDL_FreeSurface(s);
        return nullptr;
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    MarkIfOpaque(name, conv);
    return conv;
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
void SdlRenderBackend::Impl::SharedPicture(const std::string& name, SDL_Surface* loaded, LoadedPicture& p) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!conv) return;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, conv->w, conv->h);
    void* pixels = nullptr;
    int pitch = 0;
    if (t && SDL_UpdateTexture(t, nullptr, conv->pixels, conv->pitch) == 0 && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
        SDL_UnlockTexture(t);
        p.tex = t;
        p.pixels = SDL_CreateRGBSurfaceWithFormatFrom(pixels, conv->w, conv->h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
        MarkIfOpaque(name, conv);
    } else if (t) {
        SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(conv);
}

LoadedPicture::~LoadedPicture() {
    // The surface may be a view of the texture's pixels: it goes first.
    if (pixels) SDL_FreeSurface(pixels);
    if (tex) SDL_DestroyTexture(tex);
}

std::size_t LoadedPicture::Bytes() const {
    std::size_t bytes = 0;
    int w = 0, h = 0;
    if (tex && SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) == 0) bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (pixels && !(pixels->flags & SDL_PREALLOC)) bytes += static_cast<std::size_t>(pixels->h) * static_cast<std::size_t>(pixels->pitch);
    return bytes;
}

LoadedPicture* SdlRenderBackend::Impl::Picture(const std::string& name) {
    if (name.empty() || missing.count(name)) return nullptr;
    if (LoadedPicture* const* hit = pictures.Find(name)) return *hit;
    auto p = std::make_unique<LoadedPicture>();
    if (name == kImageSoftDisc) {
        MakeDisc(*p);
    } else if (auto file = Resources::Locate(name, {".png"})) {
        SDL_Surface* sf = IMG_Load(file->c_str());
        if (sf && software) {
            SharedPicture(name, sf, *p);
        } else {
            if (sf) p->tex = SDL_CreateTextureFromSurface(renderer, sf);
            p->pixels = KeptPixels(name, sf);
        }
        if (!p->tex) Log::Error("Render: cannot load image " + file->string() + ": " + IMG_GetError());
    } else {
        Log::Error("Didn't find Sprite resource at:" + name);
    }
    if (!p->tex) {
        missing.insert(name);
        return nullptr;
    }
    SDL_SetTextureBlendMode(p->tex, SDL_BLENDMODE_BLEND);
    ++loads;
    const std::size_t bytes = p->Bytes();
    LoadedPicture* kept = p.release();
    pictures.Keep(name, kept, bytes);
    return kept;
}

SDL_Texture* SdlRenderBackend::Impl::Texture(const std::string& name) {
    LoadedPicture* p = Picture(name);
    return p ? p->tex : nullptr;
}

SDL_Surface* SdlRenderBackend::Impl::Pixels(const std::string& name) {
    LoadedPicture* p = Picture(name);
    return p ? p->pixels : nullptr;
}

// A vertical gradient of one size, made once (the software renderer fills triangles slowly).
const PmPicture* SdlRenderBackend::Impl::Gradient(int w, int h, SDL_Color top, SDL_Color bottom) {
    char key[96];
    SDL_snprintf(key, sizeof key, "@grad%dx%d:%02x%02x%02x%02x:%02x%02x%02x%02x", w, h, top.r, top.g, top.b, top.a, bottom.r,
                 bottom.g, bottom.b, bottom.a);
    if (const auto* hit = copies.Find(key)) return *hit;
    const bool keep = WorthACopy(key) && WantCopy(w, h);
    std::vector<Uint32> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const float f = h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0.0f;
        auto mix = [f](Uint8 a, Uint8 b) { return static_cast<Uint32>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * f + 0.5f); };
        // Premultiplied, as every copy is.
        const Uint32 a = mix(top.a, bottom.a);
        auto pm = [a](Uint32 c) { return (c * a + 127) / 255; };
        const Uint32 p = (a << 24) | (pm(mix(top.r, bottom.r)) << 16) | (pm(mix(top.g, bottom.g)) << 8) | pm(mix(top.b, bottom.b));
        std::fill_n(px.begin() + static_cast<std::ptrdiff_t>(y) * w, w, p);
    }
    if (keep) return KeepCopy({}, key, PmPicture::FromPixels(w, h, std::move(px)));
    // A gradient of a moment (a fade) is drawn without a copy kept.
    unkept = PmPicture::FromPixels(w, h, std::move(px));
    unkeptKey.clear();
    unkeptUsed = frame;
    return &unkept;
}

}  // namespace rs::sdl
