#include "platform/sdl/SdlRenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <unordered_set>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "platform/resources/Resources.h"

namespace rs::sdl {
namespace {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kLatinBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Text textures unused for this many frames are let go.
constexpr long kTextCacheFrames = 120;

SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Decodes one UTF-8 character at s[i], advancing i; invalid bytes read as U+FFFD.
Uint32 NextCodepoint(const std::string& s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    Uint32 cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    i += static_cast<std::size_t>(len);
    return cp;
}

bool IsCjk(Uint32 cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

struct TextTex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    long lastUsed = 0;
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
    SDL_Texture* tex = nullptr;
    SDL_FRect dst{};
    std::size_t run = 0;
};

float ShadowOffset(const DrawCommand& c) { return std::max(1.0f, c.runs.empty() ? 2.0f : c.runs[0].size * 0.05f); }

// The smallest pixel rectangle holding [x0, x1) x [y0, y1), grown by a pixel for smoothing.
SDL_Rect OuterRect(float x0, float y0, float x1, float y1) {
    const int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
    const int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
    return r;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

long long Area(const SDL_Rect& r) { return Empty(r) ? 0 : static_cast<long long>(r.w) * r.h; }

// 64-bit FNV-1a over everything a draw command shows.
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

std::uint64_t HashOf(const DrawCommand& c, const SDL_Rect& clip) {
    Hasher h;
    h.I(static_cast<int>(c.kind));
    h.S(c.image);
    h.C(c.color);
    h.Bytes(&clip, sizeof clip);
    switch (c.kind) {
        case DrawKind::Sprite:
            h.F(c.center.x);
            h.F(c.center.y);
            h.F(c.size.x);
            h.F(c.size.y);
            h.F(c.angle);
            h.I(c.flipX);
            break;
        case DrawKind::Geometry:
            for (const Vertex& v : c.vertices) {
                h.F(v.pos.x);
                h.F(v.pos.y);
                h.C(v.color);
                h.F(v.uv.x);
                h.F(v.uv.y);
            }
            h.I(static_cast<long long>(c.indices.size()));
            h.Bytes(c.indices.data(), c.indices.size() * sizeof(int));
            break;
        case DrawKind::Text:
            h.F(c.rect.x);
            h.F(c.rect.y);
            h.F(c.rect.w);
            h.F(c.rect.h);
            for (const TextRun& r : c.runs) {
                h.S(r.text);
                h.C(r.color);
                h.F(r.size);
                h.I(r.bold);
            }
            h.I(static_cast<int>(c.align));
            h.I(c.wrap);
            h.I(c.shadow);
            h.F(c.lineSpacing);
            break;
        default: break;
    }
    return h.h;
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

}  // namespace

struct SdlRenderBackend::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* ownSurface = nullptr;  // for software back ends
    bool ownsRenderer = false;
    std::unordered_map<std::string, SDL_Texture*> textures;  // nullptr: failed, do not retry
    // The software renderer scales with blending pixel by pixel, slowly; it draws ready-scaled
    // copies of each picture instead (key: name, width, height).
    bool software = false;
    std::unordered_map<std::string, SDL_Surface*> surfaces;
    std::unordered_map<std::string, SDL_Texture*> scaled;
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
    long frame = 0;
    bool ttfOk = false;
    bool fontWarned = false;

    ~Impl() {
        for (auto& [k, t] : textures)
            if (t) SDL_DestroyTexture(t);
        ClearScaled();
        for (auto& [k, sf] : surfaces)
            if (sf) SDL_FreeSurface(sf);
        for (auto& [k, t] : texts)
            if (t.tex) SDL_DestroyTexture(t.tex);
        for (auto& [k, f] : fonts)
            if (f) TTF_CloseFont(f);
        if (ownsRenderer && renderer) SDL_DestroyRenderer(renderer);
        if (ownSurface) SDL_FreeSurface(ownSurface);
        if (ttfOk) TTF_Quit();
    }

    void ClearScaled() {
        for (auto& [k, t] : scaled)
            if (t) SDL_DestroyTexture(t);
        scaled.clear();
        tintVariants.clear();
    }

    // A ready-scaled copy with its tint multiplied in: the software renderer blends an untinted
    // picture several times faster. Pictures whose tint keeps changing (fades) are not copied.
    std::unordered_map<std::string, int> tintVariants;
    static constexpr int kMaxTintVariants = 12;
    SDL_Texture* Tinted(const std::string& name, int w, int h, SDL_Color col) {
        char key[48];
        SDL_snprintf(key, sizeof key, "@%dx%d#%02x%02x%02x%02x", w, h, col.r, col.g, col.b, col.a);
        const std::string full = name + key;
        if (auto it = scaled.find(full); it != scaled.end()) return it->second;
        auto src = surfaces.find(name);
        if (src == surfaces.end() || !src->second) return nullptr;
        int& variants = tintVariants[name + "@" + std::to_string(w) + "x" + std::to_string(h)];
        if (variants >= kMaxTintVariants) return nullptr;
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
        scaled[full] = t;
        return t;
    }

    static bool IsWhite(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

    SDL_Texture* Scaled(const std::string& name, int w, int h) {
        const std::string key = name + "@" + std::to_string(w) + "x" + std::to_string(h);
        if (auto it = scaled.find(key); it != scaled.end()) return it->second;
        SDL_Texture* t = nullptr;
        auto src = surfaces.find(name);
        if (src != surfaces.end() && src->second) {
            if (SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
                if (SDL_SoftStretchLinear(src->second, nullptr, dst, nullptr) == 0) {
                    t = SDL_CreateTextureFromSurface(renderer, dst);
                    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                }
                SDL_FreeSurface(dst);
            }
        }
        scaled[key] = t;
        return t;
    }

    // A turned copy of a ready-scaled picture, the angle rounded to kTurnStep degrees; also
    // gives the copy's size. Made once by drawing into a target texture.
    static constexpr float kTurnStep = 2.0f;
    SDL_Texture* Turned(const std::string& name, SDL_Texture* src, int w, int h, float angle, bool flip, int& bw, int& bh) {
        const int bucket = ((static_cast<int>(std::lround(angle / kTurnStep)) % 180) + 180) % 180;
        const float a = static_cast<float>(bucket) * kTurnStep;
        const float rad = a * 3.14159265f / 180.0f;
        bw = static_cast<int>(std::ceil(std::fabs(w * std::cos(rad)) + std::fabs(h * std::sin(rad)))) + 2;
        bh = static_cast<int>(std::ceil(std::fabs(w * std::sin(rad)) + std::fabs(h * std::cos(rad)))) + 2;
        const std::string key = name + "@" + std::to_string(w) + "x" + std::to_string(h) + "r" + std::to_string(bucket) + (flip ? "f" : "");
        if (auto it = scaled.find(key); it != scaled.end()) return it->second;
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
        scaled[key] = t;
        return t;
    }

    SDL_Texture* MakeDisc() {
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

    void KeepSurface(const std::string& name, SDL_Surface* s) {
        if (!software || !s) {
            if (s) SDL_FreeSurface(s);
            return;
        }
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        surfaces[name] = conv;
        if (conv && SDL_LockSurface(conv) == 0) {
            bool solid = true;
            for (int y = 0; y < conv->h && solid; ++y) {
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) + y * conv->pitch);
                for (int x = 0; x < conv->w; ++x)
                    if ((row[x] >> 24) != 0xFF) {
                        solid = false;
                        break;
                    }
            }
            SDL_UnlockSurface(conv);
            if (solid) opaque.insert(name);
        }
    }

    SDL_Texture* Texture(const std::string& name) {
        if (name.empty()) return nullptr;
        if (auto it = textures.find(name); it != textures.end()) return it->second;
        SDL_Texture* t = nullptr;
        if (name == kImageSoftDisc) {
            t = MakeDisc();
        } else if (auto file = Resources::Locate(name, {".png"})) {
            SDL_Surface* sf = IMG_Load(file->c_str());
            if (sf) t = SDL_CreateTextureFromSurface(renderer, sf);
            if (!t) Log::Error("Render: cannot load image " + file->string() + ": " + IMG_GetError());
            KeepSurface(name, sf);
        } else {
            Log::Error("Didn't find Sprite resource at:" + name);
        }
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures[name] = t;
        return t;
    }

    TTF_Font* Font(int face, int size, bool bold) {
        if (!ttfOk) return nullptr;
        size = std::clamp(size, 4, 400);
        const long key = static_cast<long>(size) * 4 + face * 2 + (bold ? 1 : 0);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        const char* file = face == 1 ? kCjkFont : bold ? kLatinBoldFont : kLatinFont;
        TTF_Font* f = TTF_OpenFont(file, size);
        if (!f && bold) f = TTF_OpenFont(kLatinFont, size);
        if (!f && !fontWarned) {
            Log::Error(std::string("Render: cannot open font ") + file + ": " + TTF_GetError());
            fontWarned = true;
        }
        fonts[key] = f;
        return f;
    }

    bool LatinHas(Uint32 cp) {
        if (auto it = latinHas.find(cp); it != latinHas.end()) return it->second;
        TTF_Font* f = Font(0, 16, false);
        const bool has = f && TTF_GlyphIsProvided32(f, cp);
        latinHas[cp] = has;
        return has;
    }

    TextTex* TextTexture(const std::string& text, int face, int size, bool bold) {
        const std::string key = std::to_string(face) + ":" + std::to_string(size) + (bold ? "b:" : ":") + text;
        auto it = texts.find(key);
        if (it == texts.end()) {
            TextTex t;
            if (TTF_Font* f = Font(face, size, bold)) {
                if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
                    t.tex = SDL_CreateTextureFromSurface(renderer, s);
                    t.w = s->w;
                    t.h = s->h;
                    SDL_FreeSurface(s);
                    if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
                } else {
                    int w = 0;
                    TTF_SizeUTF8(f, text.c_str(), &w, nullptr);
                    t.w = w;
                    t.h = TTF_FontHeight(f);
                }
            }
            it = texts.emplace(key, t).first;
        }
        it->second.lastUsed = frame;
        return &it->second;
    }

    // Lays the runs out into placed pieces; `bounds` gets what they cover (shadow included).
    void LayoutText(const DrawCommand& c, std::vector<Placed>& out, SDL_Rect& bounds) {
        out.clear();
        // Cut the runs into pieces: words (with their trailing space), single CJK characters,
        // line breaks, and font changes.
        std::vector<Piece> pieces;
        for (std::size_t r = 0; r < c.runs.size(); ++r) {
            const std::string& s = c.runs[r].text;
            Piece cur;
            cur.run = r;
            auto flush = [&] {
                if (!cur.text.empty()) pieces.push_back(cur);
                cur = Piece{};
                cur.run = r;
            };
            for (std::size_t i = 0; i < s.size();) {
                const std::size_t start = i;
                const Uint32 cp = NextCodepoint(s, i);
                if (cp == '\n') {
                    flush();
                    Piece nl;
                    nl.run = r;
                    nl.newline = true;
                    pieces.push_back(nl);
                    continue;
                }
                const int face = (cp < 0x80 || LatinHas(cp)) ? 0 : 1;
                if (face != cur.font && !cur.text.empty()) flush();
                if (IsCjk(cp)) {
                    flush();
                    cur.font = face;
                    cur.text = s.substr(start, i - start);
                    flush();
                    continue;
                }
                cur.font = face;
                cur.text += s.substr(start, i - start);
                if (cp == ' ') {
                    cur.space = true;
                    flush();
                }
            }
            flush();
        }
        struct Line {
            std::vector<std::size_t> items;
            int width = 0;
            int trimmedWidth = 0;
            int height = 0;
        };
        std::vector<Line> lines(1);
        const int maxW = static_cast<int>(c.rect.w);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            Piece& p = pieces[k];
            const TextRun& run = c.runs[p.run];
            const int size = std::max(1, static_cast<int>(std::lround(run.size)));
            if (TTF_Font* f = Font(0, size, run.bold)) lines.back().height = std::max(lines.back().height, TTF_FontLineSkip(f));
            if (p.newline) {
                lines.emplace_back();
                continue;
            }
            p.tex = TextTexture(p.text, p.font, size, run.bold);
            // A trailing space does not count against the width, nor for alignment.
            int trimmed = p.tex->w;
            if (p.space && p.text.size() > 1) trimmed = TextTexture(p.text.substr(0, p.text.size() - 1), p.font, size, run.bold)->w;
            else if (p.space) trimmed = 0;
            Line& cur = lines.back();
            if (c.wrap && !cur.items.empty() && cur.width + trimmed > maxW) lines.emplace_back();
            Line& line = lines.back();
            line.items.push_back(k);
            line.trimmedWidth = line.width + trimmed;
            line.width += p.tex->w;
            line.height = std::max(line.height, p.tex->h);
        }
        float total = 0;
        for (const Line& l : lines) total += static_cast<float>(l.height) * c.lineSpacing;
        const int col = static_cast<int>(c.align) % 3, row = static_cast<int>(c.align) / 3;
        float y = c.rect.y + (row == 0 ? 0 : row == 1 ? (c.rect.h - total) * 0.5f : c.rect.h - total);
        const float shadowOff = ShadowOffset(c);
        for (const Line& l : lines) {
            const float lw = static_cast<float>(l.trimmedWidth);
            float x = c.rect.x + (col == 0 ? 0 : col == 1 ? (c.rect.w - lw) * 0.5f : c.rect.w - lw);
            for (std::size_t k : l.items) {
                const Piece& p = pieces[k];
                if (!p.tex || !p.tex->tex) {
                    if (p.tex) x += static_cast<float>(p.tex->w);
                    continue;
                }
                // Baselines line up: pieces sit on the bottom of the line.
                const SDL_FRect dst{x, y + static_cast<float>(l.height - p.tex->h) * c.lineSpacing, static_cast<float>(p.tex->w),
                                    static_cast<float>(p.tex->h)};
                out.push_back({p.tex->tex, dst, p.run});
                x += static_cast<float>(p.tex->w);
            }
            y += static_cast<float>(l.height) * c.lineSpacing;
        }
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Placed& pl : out) {
            x0 = std::min(x0, pl.dst.x);
            y0 = std::min(y0, pl.dst.y);
            x1 = std::max(x1, pl.dst.x + pl.dst.w + (c.shadow ? shadowOff : 0.0f));
            y1 = std::max(y1, pl.dst.y + pl.dst.h + (c.shadow ? shadowOff : 0.0f));
        }
        bounds = x1 > x0 ? OuterRect(x0, y0, x1, y1) : SDL_Rect{0, 0, 0, 0};
    }

    void PaintText(const DrawCommand& c, const std::vector<Placed>& placed) {
        const float shadowOff = ShadowOffset(c);
        for (const Placed& p : placed) {
            const SDL_Color sc = ToSdl(c.runs[p.run].color);
            if (c.shadow) {
                SDL_SetTextureColorMod(p.tex, 0, 10, 30);
                SDL_SetTextureAlphaMod(p.tex, static_cast<Uint8>(sc.a * 0.55f));
                const SDL_FRect sh{p.dst.x + shadowOff, p.dst.y + shadowOff, p.dst.w, p.dst.h};
                SDL_RenderCopyF(renderer, p.tex, nullptr, &sh);
            }
            SDL_SetTextureColorMod(p.tex, sc.r, sc.g, sc.b);
            SDL_SetTextureAlphaMod(p.tex, sc.a);
            SDL_RenderCopyF(renderer, p.tex, nullptr, &p.dst);
        }
    }

    void DrawText(const DrawCommand& c) {
        std::vector<Placed> placed;
        SDL_Rect bounds;
        LayoutText(c, placed, bounds);
        PaintText(c, placed);
    }

    // Opaque pictures drawn at full alpha are copied, which the software renderer does many
    // times faster than blending.
    void UseBlend(SDL_Texture* t, const std::string& image, Uint8 alpha) {
        SDL_SetTextureBlendMode(t, alpha == 255 && opaque.count(image) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }

    void DrawSprite(const DrawCommand& c) {
        SDL_Texture* t = Texture(c.image);
        if (!t) return;
        const SDL_Color col = ToSdl(c.color);
        if (software) {
            const int w = static_cast<int>(std::lround(c.size.x)), h = static_cast<int>(std::lround(c.size.y));
            int tw = 0, th = 0;
            SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
            if ((w != tw || h != th) && w > 0 && h > 0 && w <= 2048 && h <= 2048)
                if (SDL_Texture* st = Scaled(c.image, w, h)) t = st;
            const bool turned = std::fabs(c.angle) >= 0.01f || c.flipX;
            if (turned && w > 0 && h > 0 && w <= 512 && h <= 512) {
                int bw = 0, bh = 0;
                if (SDL_Texture* rt = Turned(c.image, t, w, h, c.angle, c.flipX, bw, bh)) {
                    SDL_SetTextureColorMod(rt, col.r, col.g, col.b);
                    SDL_SetTextureAlphaMod(rt, col.a);
                    const SDL_FRect dst{c.center.x - static_cast<float>(bw) * 0.5f, c.center.y - static_cast<float>(bh) * 0.5f,
                                        static_cast<float>(bw), static_cast<float>(bh)};
                    SDL_RenderCopyF(renderer, rt, nullptr, &dst);
                    return;
                }
            }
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

    // A vertical gradient of one size, made once (the software renderer fills triangles slowly).
    SDL_Texture* Gradient(int w, int h, SDL_Color top, SDL_Color bottom) {
        char key[96];
        SDL_snprintf(key, sizeof key, "@grad%dx%d:%02x%02x%02x%02x:%02x%02x%02x%02x", w, h, top.r, top.g, top.b, top.a, bottom.r,
                     bottom.g, bottom.b, bottom.a);
        if (auto it = scaled.find(key); it != scaled.end()) return it->second;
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
        scaled[key] = t;
        return t;
    }

    // Axis-aligned quads (panels, pictures, gradients) as rectangle fills and copies, which the
    // software renderer does far faster than triangles. False when the geometry is not one.
    bool DrawQuad(const DrawCommand& c, SDL_Texture* t) {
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

    void DrawGeometry(const DrawCommand& c) {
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

    // --- damage tracking ---

    static SDL_Rect PixelRect(const Rect& r) {
        return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), static_cast<int>(std::ceil(r.w)),
                static_cast<int>(std::ceil(r.h))};
    }

    // The opaque rectangle of an axis-aligned quad, shrunk inwards so rounding never leaves a gap.
    static SDL_Rect Inner(float x0, float y0, float x1, float y1) {
        // Whole-pixel edges are exact (full-screen backgrounds); others lose a pixel.
        auto lo = [](float v) {
            const float r = std::round(v);
            return std::fabs(v - r) < 1e-3f ? static_cast<int>(r) : static_cast<int>(std::ceil(v)) + 1;
        };
        auto hi = [](float v) {
            const float r = std::round(v);
            return std::fabs(v - r) < 1e-3f ? static_cast<int>(r) : static_cast<int>(std::floor(v)) - 1;
        };
        const int ix0 = lo(x0), iy0 = lo(y0), ix1 = hi(x1), iy1 = hi(y1);
        return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
    }

    bool IsOpaqueImage(const std::string& image) {
        if (image.empty()) return false;
        Texture(image);  // loads it, which tells
        return opaque.count(image) > 0;
    }

    void Collect(const DrawCommand& c) {
        const SDL_Rect clip = collectClips.empty() ? target : collectClips.back();
        if (c.kind == DrawKind::ClipPush) {
            collectClips.push_back(Intersect(clip, PixelRect(c.rect)));
            return;
        }
        if (c.kind == DrawKind::ClipPop) {
            if (!collectClips.empty()) collectClips.pop_back();
            return;
        }
        Entry e;
        SDL_Rect box{0, 0, 0, 0};
        if (c.kind == DrawKind::Sprite) {
            float hw = c.size.x * 0.5f, hh = c.size.y * 0.5f;
            const bool straight = std::fabs(c.angle) < 0.01f && !c.flipX;
            if (!straight) {
                const float rad = c.angle * 3.14159265f / 180.0f;
                const float cw = std::fabs(c.size.x * std::cos(rad)) + std::fabs(c.size.y * std::sin(rad));
                const float ch = std::fabs(c.size.x * std::sin(rad)) + std::fabs(c.size.y * std::cos(rad));
                // Turned copies are made at rounded angles with a border.
                hw = cw * 0.5f + 3.0f;
                hh = ch * 0.5f + 3.0f;
            }
            box = OuterRect(c.center.x - hw, c.center.y - hh, c.center.x + hw, c.center.y + hh);
            if (straight && ToSdl(c.color).a == 255 && IsOpaqueImage(c.image))
                e.opaque = Inner(c.center.x - hw, c.center.y - hh, c.center.x + hw, c.center.y + hh);
        } else if (c.kind == DrawKind::Geometry) {
            if (c.vertices.empty()) return;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            bool solid = true;
            for (const Vertex& v : c.vertices) {
                x0 = std::min(x0, v.pos.x);
                y0 = std::min(y0, v.pos.y);
                x1 = std::max(x1, v.pos.x);
                y1 = std::max(y1, v.pos.y);
                if (ToSdl(v.color).a != 255) solid = false;
            }
            box = OuterRect(x0, y0, x1, y1);
            const bool quad = c.vertices.size() == 4 && c.indices == std::vector<int>{0, 1, 2, 0, 2, 3} &&
                              c.vertices[0].pos.y == c.vertices[1].pos.y && c.vertices[2].pos.y == c.vertices[3].pos.y &&
                              c.vertices[0].pos.x == c.vertices[3].pos.x && c.vertices[1].pos.x == c.vertices[2].pos.x;
            if (quad && solid && (c.image.empty() || IsOpaqueImage(c.image))) e.opaque = Inner(x0, y0, x1, y1);
        } else if (c.kind == DrawKind::Text) {
            LayoutText(c, e.text, box);
        }
        e.clip = clip;
        e.box = Intersect(box, clip);
        if (Empty(e.box)) return;
        e.opaque = Empty(e.opaque) ? SDL_Rect{0, 0, 0, 0} : Intersect(e.opaque, clip);
        e.hash = HashOf(c, clip);
        e.cmd = c;
        cur.push_back(std::move(e));
    }

    // Marks the entries of both frames that are the same command in the same order; what is
    // left changed.
    void Unstable(std::vector<char>& oldStable, std::vector<char>& newStable) {
        oldStable.assign(prev.size(), 0);
        newStable.assign(cur.size(), 0);
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> byHash;
        for (std::size_t i = prev.size(); i-- > 0;) byHash[prev[i].hash].push_back(i);
        std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (old, new) in new order
        for (std::size_t j = 0; j < cur.size(); ++j) {
            auto it = byHash.find(cur[j].hash);
            if (it == byHash.end() || it->second.empty()) continue;
            pairs.emplace_back(it->second.back(), j);
            it->second.pop_back();
        }
        // Longest run of pairs whose old indices rise: those kept their order.
        std::vector<std::size_t> tails, tailIdx, parent(pairs.size(), SIZE_MAX);
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            const std::size_t v = pairs[k].first;
            const auto pos = static_cast<std::size_t>(std::lower_bound(tails.begin(), tails.end(), v) - tails.begin());
            if (pos == tails.size()) {
                tails.push_back(v);
                tailIdx.push_back(k);
            } else {
                tails[pos] = v;
                tailIdx[pos] = k;
            }
            parent[k] = pos > 0 ? tailIdx[pos - 1] : SIZE_MAX;
        }
        for (std::size_t k = tailIdx.empty() ? SIZE_MAX : tailIdx.back(); k != SIZE_MAX; k = parent[k]) {
            oldStable[pairs[k].first] = 1;
            newStable[pairs[k].second] = 1;
        }
    }

    // Joins rectangles that overlap or nearly touch, so few passes cover the damage.
    static void Merge(std::vector<SDL_Rect>& rects) {
        bool merged = true;
        while (merged) {
            merged = false;
            for (std::size_t i = 0; i < rects.size() && !merged; ++i)
                for (std::size_t j = i + 1; j < rects.size(); ++j) {
                    SDL_Rect u;
                    SDL_UnionRect(&rects[i], &rects[j], &u);
                    if (Area(u) <= (Area(rects[i]) + Area(rects[j])) * 5 / 4 + 4096) {
                        rects[i] = u;
                        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                        merged = true;
                        break;
                    }
                }
        }
        // Too many passes: join the pairs that waste the least area until few are left.
        while (rects.size() > 32) {
            std::size_t bi = 0, bj = 1;
            long long best = -1;
            for (std::size_t i = 0; i < rects.size(); ++i)
                for (std::size_t j = i + 1; j < rects.size(); ++j) {
                    SDL_Rect u;
                    SDL_UnionRect(&rects[i], &rects[j], &u);
                    const long long waste = Area(u) - Area(rects[i]) - Area(rects[j]);
                    if (best < 0 || waste < best) {
                        best = waste;
                        bi = i;
                        bj = j;
                    }
                }
            SDL_UnionRect(&rects[bi], &rects[bj], &rects[bi]);
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
        }
    }

    void PaintEntry(const Entry& e) {
        switch (e.cmd.kind) {
            case DrawKind::Sprite: DrawSprite(e.cmd); break;
            case DrawKind::Geometry: DrawGeometry(e.cmd); break;
            case DrawKind::Text: PaintText(e.cmd, e.text); break;
            default: break;
        }
    }

    // Draws the frame's commands over one rectangle, starting at the last one that hides it all.
    void PaintRect(const SDL_Rect& r) {
        std::size_t start = 0;
        bool covered = false;
        for (std::size_t k = cur.size(); k-- > 0;)
            if (!Empty(cur[k].opaque) && Contains(cur[k].opaque, r)) {
                start = k;
                covered = true;
                break;
            }
        if (!covered) {
            SDL_RenderSetClipRect(renderer, &r);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, clearColor.r, clearColor.g, clearColor.b, 255);
            SDL_RenderFillRect(renderer, &r);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        }
        for (std::size_t k = start; k < cur.size(); ++k) {
            const Entry& e = cur[k];
            const SDL_Rect c = Intersect(e.box, r);
            if (Empty(c)) continue;
            const SDL_Rect clip = Intersect(e.clip, r);
            SDL_RenderSetClipRect(renderer, &clip);
            PaintEntry(e);
        }
    }

    void FinishTracked() {
        using K = SdlRenderBackend::FrameKind;
        dirty.clear();
        K kind = K::Partial;
        const bool sameClear = clearColor.r == prevClear.r && clearColor.g == prevClear.g && clearColor.b == prevClear.b;
        if (fullNext || !sameClear || !SDL_RectEquals(&target, &prevTarget)) {
            kind = K::Full;
        } else {
            std::vector<char> oldStable, newStable;
            Unstable(oldStable, newStable);
            for (std::size_t i = 0; i < prev.size(); ++i)
                if (!oldStable[i]) dirty.push_back(prev[i].box);
            for (std::size_t j = 0; j < cur.size(); ++j)
                if (!newStable[j]) dirty.push_back(cur[j].box);
            for (SDL_Rect& d : dirty) d = Intersect(d, target);
            dirty.erase(std::remove_if(dirty.begin(), dirty.end(), [](const SDL_Rect& d) { return Empty(d); }), dirty.end());
            if (dirty.empty()) {
                kind = K::Unchanged;
            } else if (!software) {
                // A GPU's back buffer does not keep the last frame.
                kind = K::Full;
            } else {
                Merge(dirty);
                long long area = 0;
                for (const SDL_Rect& d : dirty) area += Area(d);
                if (area * 10 > Area(target) * 7) kind = K::Full;
            }
        }
        if (kind == K::Full) dirty.assign(1, target);
        for (const SDL_Rect& d : dirty) PaintRect(d);
        SDL_RenderSetClipRect(renderer, nullptr);
        if (kind == K::Full) dirty.clear();
        lastKind = kind;
        fullNext = false;
        prevClear = clearColor;
        prevTarget = target;
        prev.swap(cur);
        cur.clear();
    }

    void PushClip(const Rect& r) {
        SDL_Rect sr{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)), static_cast<int>(std::ceil(r.w)),
                    static_cast<int>(std::ceil(r.h))};
        if (!clips.empty()) SDL_IntersectRect(&clips.back(), &sr, &sr);
        clips.push_back(sr);
        SDL_RenderSetClipRect(renderer, &clips.back());
    }

    void PopClip() {
        if (!clips.empty()) clips.pop_back();
        SDL_RenderSetClipRect(renderer, clips.empty() ? nullptr : &clips.back());
    }
};

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : mImpl(std::make_unique<Impl>()) {
    mImpl->renderer = renderer;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) mImpl->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (TTF_WasInit() || TTF_Init() == 0) mImpl->ttfOk = true;
    else Log::Error(std::string("Render: text output is off: ") + TTF_GetError());
}

SdlRenderBackend::~SdlRenderBackend() = default;

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateSoftware(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    auto b = std::make_unique<SdlRenderBackend>(r);
    b->mImpl->ownSurface = s;
    b->mImpl->ownsRenderer = true;
    return b;
}

Vec2 SdlRenderBackend::OutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(mImpl->renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderBackend::Begin(Color clear) {
    ++mImpl->frame;
    // Between frames nothing holds a scaled copy, so the cache can start again when it is full.
    if (mImpl->scaled.size() > 4096) mImpl->ClearScaled();
    const SDL_Color c = ToSdl(clear);
    if (mImpl->track) {
        mImpl->clearColor = c;
        const Vec2 size = OutputSize();
        mImpl->target = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
        mImpl->cur.clear();
        mImpl->collectClips.clear();
        return;
    }
    SDL_RenderSetClipRect(mImpl->renderer, nullptr);
    mImpl->clips.clear();
    SDL_SetRenderDrawColor(mImpl->renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(mImpl->renderer);
}

void SdlRenderBackend::Draw(const DrawCommand& cmd) {
    if (mImpl->track) {
        mImpl->Collect(cmd);
        return;
    }
    switch (cmd.kind) {
        case DrawKind::Sprite: mImpl->DrawSprite(cmd); break;
        case DrawKind::Geometry: mImpl->DrawGeometry(cmd); break;
        case DrawKind::Text: mImpl->DrawText(cmd); break;
        case DrawKind::ClipPush: mImpl->PushClip(cmd.rect); break;
        case DrawKind::ClipPop: mImpl->PopClip(); break;
    }
}

void SdlRenderBackend::End() {
    if (mImpl->track) mImpl->FinishTracked();
    SDL_RenderSetClipRect(mImpl->renderer, nullptr);
    mImpl->clips.clear();
    if (mImpl->frame % 30 == 0) {
        for (auto it = mImpl->texts.begin(); it != mImpl->texts.end();) {
            if (mImpl->frame - it->second.lastUsed > kTextCacheFrames) {
                if (it->second.tex) SDL_DestroyTexture(it->second.tex);
                it = mImpl->texts.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (mImpl->ownSurface) SDL_RenderFlush(mImpl->renderer);
}

void SdlRenderBackend::SetDamageTracking(bool on) {
    mImpl->track = on;
    mImpl->fullNext = true;
    mImpl->prev.clear();
}

void SdlRenderBackend::Invalidate() { mImpl->fullNext = true; }

SdlRenderBackend::FrameKind SdlRenderBackend::LastFrameKind() const {
    return mImpl->track ? mImpl->lastKind : FrameKind::Full;
}

const std::vector<SDL_Rect>& SdlRenderBackend::DirtyRects() const { return mImpl->dirty; }

bool SdlRenderBackend::SaveScreenshot(const std::string& file) {
    const Vec2 size = OutputSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(mImpl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    // The picture is opaque, as the window is.
    if (ok) {
        auto* px = static_cast<Uint8*>(s->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * s->pitch + x * 4 + 3] = 255;
        ok = IMG_SavePNG(s, file.c_str()) == 0;
    }
    if (!ok) Log::Error("Screenshot: cannot write " + file + ": " + SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace rs::sdl
