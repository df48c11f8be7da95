#pragma once
// The SDL render back end's insides, shared by its files (not for use outside platform/sdl):
//   SdlRenderBackend.cpp  the public calls: frames, screenshots, set-up
//   SdlPictures.cpp       pictures from files and the budgeted copies (scaled, turned, gradients)
//   SdlBlit.cpp           the copies' pixels, turned and drawn straight into the frame
//   SdlText.cpp           fonts, text textures, line layout
//   SdlDraw.cpp           sprites, geometry and clips on the renderer
//   SdlDamage.cpp         damage tracking: only what changed since the last frame is redrawn
//   SdlLayers.cpp         triangles drawn once into a picture of their own, then copied
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/PictureCache.h"
#include "platform/sdl/SdlBlit.h"
#include "platform/sdl/SdlRenderBackend.h"

namespace rs::sdl {

inline SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// A picture of w x h turned by `angle` degrees, as the software renderer's turned copies make
// it: at the nearest whole step (bucket) of kTurnStep degrees, in a w x h box with a border.
inline constexpr float kTurnStep = 2.0f;
struct TurnedCopy {
    int bucket, w, h;
    float angle;
};
inline TurnedCopy TurnedCopyOf(int w, int h, float angle) {
    const int bucket = ((static_cast<int>(std::lround(angle / kTurnStep)) % 180) + 180) % 180;
    const float a = static_cast<float>(bucket) * kTurnStep;
    const float rad = a * 3.14159265f / 180.0f;
    const int bw = static_cast<int>(std::ceil(std::fabs(static_cast<float>(w) * std::cos(rad)) + std::fabs(static_cast<float>(h) * std::sin(rad)))) + 2;
    const int bh = static_cast<int>(std::ceil(std::fabs(static_cast<float>(w) * std::sin(rad)) + std::fabs(static_cast<float>(h) * std::cos(rad)))) + 2;
    return {bucket, bw, bh, a};
}

// The size of a sprite's scaled copy, as the software renderer draws it: exact below 64 pixels,
// above that its longer side in steps of at most a 32nd, rounded down, and the other side in
// proportion, so that the copy stays inside the sprite's rectangle and keeps its shape. An
// effect that grows or shrinks every frame (a combo's rings, a star's glow, a trail of copies of
// one effect) then draws a few sizes again and again instead of scaling the picture anew each
// frame; a steady sprite loses a pixel or two at most. Opaque pictures are drawn exact: what
// they hide is reckoned from their rectangle.
inline void SnapCopySize(int& w, int& h, bool opaque) {
    if (opaque) return;
    const int side = std::max(w, h);
    int step = 1;
    while (step * 64 <= side) step *= 2;
    const int snapped = side - side % step;
    if (snapped == side) return;
    const double f = static_cast<double>(snapped) / side;
    if (w >= h) {
        w = snapped;
        h = std::max(1, static_cast<int>(h * f + 0.5));
    } else {
        h = snapped;
        w = std::max(1, static_cast<int>(w * f + 0.5));
    }
}

// A word's picture: drawn by SdlBlit where the frame's pixels can be reached (software), by SDL
// from a texture otherwise.
struct TextTex {
    SDL_Texture* tex = nullptr;
    PmPicture pm;
    int w = 0, h = 0;
    long lastUsed = 0;
    bool Drawable() const { return tex || !pm.Empty(); }
};

// A piece of a laid-out line: text in one font and style.
struct Piece {
    std::string text;
    int font = 0;  // 0 Latin, 1 CJK
    std::size_t run = 0;
    bool space = false;
    bool newline = false;
    TextTex* tex = nullptr;
};

// A laid-out piece of text ready to copy.
struct Placed {
    const TextTex* tex = nullptr;
    SDL_FRect dst{};
    std::size_t run = 0;
};

// 64-bit FNV-1a over what a draw command shows (damage tracking, geometry layers).
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void F(float v) { Bytes(&v, sizeof v); }
    void I(long long v) { Bytes(&v, sizeof v); }
    void S(const std::string& s) {
        I(static_cast<long long>(s.size()));
        Bytes(s.data(), s.size());
    }
    void C(Color c) {
        F(c.r);
        F(c.g);
        F(c.b);
        F(c.a);
    }
};

inline float ShadowOffset(const DrawCommand& c) { return std::max(1.0f, c.runs.empty() ? 2.0f : c.runs[0].size * 0.05f); }

// The smallest pixel rectangle holding [x0, x1) x [y0, y1), grown by a pixel for smoothing.
inline SDL_Rect OuterRect(float x0, float y0, float x1, float y1) {
    const int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
    const int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

// OuterRect of the corners of some triangles.
inline SDL_Rect OuterRectOf(const std::vector<Vertex>& vertices) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vertex& v : vertices) {
        x0 = std::min(x0, v.pos.x);
        y0 = std::min(y0, v.pos.y);
        x1 = std::max(x1, v.pos.x);
        y1 = std::max(y1, v.pos.y);
    }
    return OuterRect(x0, y0, x1, y1);
}

inline bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

// As SDL_IntersectRect and SDL_UnionRect, inline: a frame's painting asks thousands of times.
inline SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0 || x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

inline SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

inline bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

inline long long Area(const SDL_Rect& r) { return Empty(r) ? 0 : static_cast<long long>(r.w) * r.h; }

// Triangles turned by `c.angle` degrees clockwise about `c.center` (a Geometry command with an
// angle) are drawn as the picture of their unturned triangles turned, as a sprite's copy is:
// `layer` is the unturned triangles' box, `turn` the turned copy of it, and (x, y) its top-left
// pixel, the box's centre carried about `c.center`.
struct TurnedLayerPlace {
    SDL_Rect layer{};
    TurnedCopy turn{};
    int x = 0, y = 0;
};
inline bool IsTurnedGeometry(const DrawCommand& c) { return c.kind == DrawKind::Geometry && std::fabs(c.angle) >= 0.01f; }
inline bool TurnedLayerPlaceOf(const DrawCommand& c, TurnedLayerPlace& out) {
    if (c.vertices.empty()) return false;
    out.layer = OuterRectOf(c.vertices);
    out.turn = TurnedCopyOf(out.layer.w, out.layer.h, c.angle);
    const float rad = out.turn.angle * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    const float dx = static_cast<float>(out.layer.x) + static_cast<float>(out.layer.w) * 0.5f - c.center.x;
    const float dy = static_cast<float>(out.layer.y) + static_cast<float>(out.layer.h) * 0.5f - c.center.y;
    // SDL fills triangles half a pixel off the exact shape; the layer holds that offset, which
    // the turn would carry round with it: it goes back where the turned triangles would have it.
    const float cx = c.center.x + dx * cs - dy * sn - 0.5f + 0.5f * (cs - sn);
    const float cy = c.center.y + dx * sn + dy * cs - 0.5f + 0.5f * (sn + cs);
    // The turned copy holds the picture's middle where a copy of it at ((bw - w) / 2, (bh - h) / 2)
    // would have it (SdlBlit.cpp).
    const float mx = static_cast<float>((out.turn.w - out.layer.w) / 2) + static_cast<float>(out.layer.w) * 0.5f;
    const float my = static_cast<float>((out.turn.h - out.layer.h) / 2) + static_cast<float>(out.layer.h) * 0.5f;
    out.x = static_cast<int>(std::lround(cx - mx));
    out.y = static_cast<int>(std::lround(cy - my));
    return true;
}
// The same triangles with their corners turned (for drawing them as triangles).
inline DrawCommand TurnedVertices(const DrawCommand& c) {
    DrawCommand t = c;
    t.angle = 0;
    const float rad = c.angle * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    for (Vertex& v : t.vertices) {
        const Vec2 d = v.pos - c.center;
        v.pos = {c.center.x + d.x * cs - d.y * sn, c.center.y + d.x * sn + d.y * cs};
    }
    return t;
}

// One command of a frame kept for damage tracking.
struct Entry {
    DrawCommand cmd;
    std::uint64_t hash = 0;
    SDL_Rect box{};     // pixels it may touch (clip applied)
    SDL_Rect clip{};    // its clip (the whole target when none)
    SDL_Rect opaque{};  // pixels it covers fully opaquely (empty when unknown)
    std::vector<Placed> text;
};

// Bytes of ready-made picture copies the software renderer may keep (scaled, turned, gradients),
// and the frames a copy may go unused before it is let go (3 s at 60 frames a second): what one
// screen draws in a few seconds fits, what earlier screens drew goes. The budget is four
// screens' worth of pixels at the window's size (a level with its effects holds about one and a
// half), and never more than kPictureCopyBudget.
inline constexpr std::size_t kPictureCopyBudget = 16u * 1024 * 1024;
inline constexpr long kPictureCopyIdleFrames = 180;
inline std::size_t PictureCopyBudgetFor(int width, int height) {
    const std::size_t screens = 4u * static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4u;
    return std::min(kPictureCopyBudget, screens);
}

// Bytes of pictures loaded from files that stay loaded, and the frames one may go undrawn
// before it is let go (10 s at 60 frames a second). A screen's pictures (a zone's background
// alone is 3.5 MB at 720 x 1280) fit a few times over, so one screen drawn after another keeps
// what they share and a panel opened again finds its pictures; what no screen has drawn for a
// while goes, and so do the least recently drawn when a new one needs the room.
inline constexpr std::size_t kLoadedPictureBudget = 20u * 1024 * 1024;
inline constexpr long kLoadedPictureIdleFrames = 600;

// A picture loaded from its file: the texture drawn, and for the software renderer the pixels
// the copies are made from (over the texture's own memory where it can be reached).
struct LoadedPicture {
    SDL_Texture* tex = nullptr;
    SDL_Surface* pixels = nullptr;
    ~LoadedPicture();
    // What it holds: the texture's pixels, and the surface's when they are its own.
    std::size_t Bytes() const;
};

struct SdlRenderBackend::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* ownSurface = nullptr;  // for software back ends
    bool ownsRenderer = false;
    // Pictures loaded by name, within their budget; names that could not be loaded are not
    // tried again.
    PictureCache<LoadedPicture*> pictures{kLoadedPictureBudget, [](LoadedPicture* p) { delete p; }, kLoadedPictureIdleFrames,
                                          PictureCache<LoadedPicture*>::NewEntries::Kept};
    std::unordered_set<std::string> missing;
    std::uint64_t loads = 0;  // pictures read from their files
    // The software renderer scales with blending pixel by pixel, slowly; it draws ready-made
    // copies of each picture instead (premultiplied, drawn by SdlBlit), kept within a byte budget.
    bool software = false;
    PictureCache<PmPicture*> copies{kPictureCopyBudget, [](PmPicture* p) { delete p; }, kPictureCopyIdleFrames};
    std::unordered_map<std::string, TextTex> texts;
    std::unordered_map<long, TTF_Font*> fonts;  // key: size * 4 + face
    std::unordered_map<Uint32, bool> latinHas;
    // Pictures without a single see-through pixel: copied rather than blended.
    std::unordered_set<std::string> opaque;
    // Damage tracking (window back ends): commands are kept, compared with the last frame's,
    // and only the pixels under what changed are drawn again.
    bool track = false;
    bool fullNext = true;
    SDL_Color clearColor{0, 0, 0, 255};
    SDL_Color prevClear{0, 0, 0, 255};
    SDL_Rect target{0, 0, 0, 0};
    SDL_Rect prevTarget{0, 0, 0, 0};
    std::vector<Entry> cur, prev;
    std::vector<SDL_Rect> collectClips;
    std::vector<SDL_Rect> dirty;
    SdlRenderBackend::FrameKind lastKind = SdlRenderBackend::FrameKind::Full;
    std::vector<SDL_Rect> clips;
    // The frame's pixels when copies are drawn into them directly (a software renderer drawing
    // into a plain 32-bit surface, no render target, viewport or scale): null otherwise.
    SDL_Surface* frameSurface = nullptr;
    SDL_Rect clip{0, 0, 0, 0};  // what SDL_RenderSetClipRect was last given (the whole frame: none)
    long frame = 0;
    bool ttfOk = false;
    bool fontWarned = false;

    ~Impl();

    // --- pictures (SdlPictures.cpp) ---
    void ClearCopies();
    // Hands memory of let-go copies back to the system once enough has gone (called now and then).
    static constexpr std::uint64_t kGiveBackBytes = 4u * 1024 * 1024;
    std::uint64_t releasedAtTrim = 0;
    void GiveBackFreedCopies();
    static std::size_t CopyBytes(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }
    // Whether there is room for a w x h copy now.
    bool WantCopy(int w, int h);
    // Keeps a made copy of `image` (empty for made-up pictures); nullptr when it could not be kept.
    const PmPicture* KeepCopy(const std::string& image, const std::string& key, PmPicture&& p);
    // A large copy is made when it is asked for again within a few frames (a still picture
    // under changes drawn every other frame), or a few times in one frame (a board of balls): a
    // large picture whose size or angle changes every frame (a background fading in) is drawn
    // without. Small copies are kept at once (see kSmallCopyBytes).
    struct Asked {
        long frame = -1;
        int times = 0;
    };
    std::unordered_map<std::string, Asked> asked;
    static constexpr int kAsksInAFrame = 3;
    static constexpr long kAskFrames = 4;
    // A scaled copy this small is kept from the first time it is drawn (on trial, so that it goes
    // unless a later frame draws it): an effect's trail of copies, each drawn at the size its
    // leader had a frame earlier, scales each size once.
    static constexpr std::size_t kSmallCopyBytes = 256u * 256u * 4u;
    bool WorthACopy(const std::string& key);
    // Whether a scaled or turned copy of w x h pixels is made now: a small one always.
    bool CopyNow(const std::string& key, int w, int h) { return CopyBytes(w, h) <= kSmallCopyBytes || WorthACopy(key); }
    void ForgetOldAsks();
    // A scaled picture drawn without a copy kept, made anew each time.
    PmPicture unkept;
    std::string unkeptKey;  // what `unkept` shows (a picture at a size), when it is a scaled picture
    long unkeptUsed = 0;
    static constexpr long kUnkeptIdleFrames = 60;
    void DropIdleUnkept();
    // The picture at w x h (its own size too): a kept copy, or one made just for this draw;
    // nullptr when there is no picture.
    const PmPicture* Scaled(const std::string& name, int w, int h);
    // A kept turned copy of `src` (a copy of `name`), or nullptr: the caller draws it turned
    // directly. Gives the turned copy's size (bw, bh) and angle step either way.
    const PmPicture* Turned(const std::string& name, const PmPicture& src, float angle, bool flip, int& bw, int& bh, float& stepAngle);
    const PmPicture* Gradient(int w, int h, SDL_Color top, SDL_Color bottom);
    void MakeDisc(LoadedPicture& p);
    // The pixels kept beside a texture (software renderer only; `s` is taken over).
    SDL_Surface* KeptPixels(const std::string& name, SDL_Surface* s);
    void MarkIfOpaque(const std::string& name, SDL_Surface* argb);
    void SharedPicture(const std::string& name, SDL_Surface* loaded, LoadedPicture& p);
    // The picture by name, loaded if it is not (and marked as drawn in this frame); nullptr when
    // it cannot be loaded. Valid until the next frame begins.
    LoadedPicture* Picture(const std::string& name);
    SDL_Texture* Texture(const std::string& name);
    // The software renderer's pixels of the picture; nullptr when there are none.
    SDL_Surface* Pixels(const std::string& name);

    // --- pictures sampled turned (SdlResampled.cpp) ---
    // The picture's pixels to sample from; nullptr when there are none.
    SDL_Surface* SamplePicture(const std::string& image);
    // Draws what shows of the sprite within the clip, sampled from its picture; false when the
    // picture has no pixels to sample (the caller draws it another way).
    bool DrawResampled(const DrawCommand& c, SDL_Color col);
    SDL_Texture* resampleTile = nullptr;  // the few pixels sampled at a time
    long resampleTileFrame = 0;
    void DropIdleResampleTile();

    // --- text (SdlText.cpp) ---
    TTF_Font* Font(int face, int size, bool bold);
    bool LatinHas(Uint32 cp);
    TextTex* TextTexture(const std::string& text, int face, int size, bool bold);
    // Lays the runs out into placed pieces; `bounds` gets what they cover (shadow included).
    void LayoutText(const DrawCommand& c, std::vector<Placed>& out, SDL_Rect& bounds);
    void PaintText(const DrawCommand& c, const std::vector<Placed>& placed);
    void DrawText(const DrawCommand& c);
    // Lets go of text textures unused for a while.
    void TrimTexts();

    // --- drawing (SdlDraw.cpp) ---
    void UseBlend(SDL_Texture* t, const std::string& image, Uint8 alpha);
    // Finds the frame's pixels for this frame (frameSurface).
    void FindFrameSurface();
    // Sets the clip of SDL's drawing and of the copies' (nullptr: none).
    void SetClip(const SDL_Rect* r);
    // The frame's pixels, SDL's queued drawing done first; false when copies cannot go there.
    bool Target(BlitTarget& t);
    // Draws a copy at whole pixels (x, y); false when it cannot be drawn directly.
    bool BlitCopy(const PmPicture& p, int x, int y, SDL_Color mod);
    bool BlitSprite(const DrawCommand& c, SDL_Color col);
    void DrawSprite(const DrawCommand& c);
    bool DrawQuad(const DrawCommand& c, SDL_Texture* t);
    void DrawGeometry(const DrawCommand& c);

    // --- geometry layers (SdlLayers.cpp) ---
    // Triangles are drawn by SDL into a canvas of their own (its pixels then premultiplied, as
    // blending onto clear pixels leaves them) and kept as a copy: a still shape (the award wheel
    // under rising bubbles) is copied instead of filled again triangle by triangle.
    SDL_Surface* layerSurface = nullptr;
    SDL_Renderer* layerRenderer = nullptr;
    std::unordered_map<std::string, SDL_Texture*> layerTextures;  // the pictures, for that renderer
    long layerUsed = 0;
    static constexpr long kLayerCanvasFrames = 300;  // unused that long, the canvas goes
    PmPicture unkeptLayer;
    // The triangles' picture and its top-left pixel; nullptr when they are drawn straight.
    // `key` (when given) gets the name its copy is kept under.
    const PmPicture* Layer(const DrawCommand& c, int& x, int& y, std::string* key = nullptr);
    // Turned triangles from their layer's turned copy; false when they are drawn another way.
    bool DrawTurnedLayer(const DrawCommand& c);
    void DropLayerCanvas();
    void PushClip(const Rect& r);
    void PopClip();

    // --- damage tracking (SdlDamage.cpp) ---
    static SDL_Rect PixelRect(const Rect& r);
    static SDL_Rect Inner(float x0, float y0, float x1, float y1);
    bool IsOpaqueImage(const std::string& image);
    void Collect(DrawCommand&& c);
    void Unstable(std::vector<char>& oldStable, std::vector<char>& newStable);
    static void Merge(std::vector<SDL_Rect>& rects);
    void PaintEntry(const Entry& e);
    void PaintRect(const SDL_Rect& r);
    void FinishTracked();
};

}  // namespace rs::sdl
