#include "platform/sdl/SdlRenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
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
    }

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

    void DrawText(const DrawCommand& c) {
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
        const float shadowOff = std::max(1.0f, c.runs.empty() ? 2.0f : c.runs[0].size * 0.05f);
        for (const Line& l : lines) {
            const float lw = static_cast<float>(l.trimmedWidth);
            float x = c.rect.x + (col == 0 ? 0 : col == 1 ? (c.rect.w - lw) * 0.5f : c.rect.w - lw);
            for (std::size_t k : l.items) {
                const Piece& p = pieces[k];
                if (!p.tex || !p.tex->tex) {
                    if (p.tex) x += static_cast<float>(p.tex->w);
                    continue;
                }
                const SDL_Color sc = ToSdl(c.runs[p.run].color);
                // Baselines line up: pieces sit on the bottom of the line.
                const SDL_FRect dst{x, y + static_cast<float>(l.height - p.tex->h) * c.lineSpacing, static_cast<float>(p.tex->w),
                                    static_cast<float>(p.tex->h)};
                if (c.shadow) {
                    SDL_SetTextureColorMod(p.tex->tex, 0, 10, 30);
                    SDL_SetTextureAlphaMod(p.tex->tex, static_cast<Uint8>(sc.a * 0.55f));
                    const SDL_FRect sh{dst.x + shadowOff, dst.y + shadowOff, dst.w, dst.h};
                    SDL_RenderCopyF(renderer, p.tex->tex, nullptr, &sh);
                }
                SDL_SetTextureColorMod(p.tex->tex, sc.r, sc.g, sc.b);
                SDL_SetTextureAlphaMod(p.tex->tex, sc.a);
                SDL_RenderCopyF(renderer, p.tex->tex, nullptr, &dst);
                x += static_cast<float>(p.tex->w);
            }
            y += static_cast<float>(l.height) * c.lineSpacing;
        }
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
        if (std::fabs(c.angle) < 0.01f && !c.flipX) {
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
                SDL_RenderFillRectF(renderer, &dst);
                return true;
            }
            if (w > 4096 || h > 4096) return false;
            SDL_Texture* g = Gradient(w, h, top, bottom);
            if (!g) return false;
            SDL_SetTextureColorMod(g, 255, 255, 255);
            SDL_SetTextureAlphaMod(g, 255);
            SDL_RenderCopyF(renderer, g, nullptr, &dst);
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
        if (use != t || whole) {
            SDL_RenderCopyF(renderer, use, nullptr, &dst);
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
    SDL_RenderSetClipRect(mImpl->renderer, nullptr);
    mImpl->clips.clear();
    SDL_SetRenderDrawColor(mImpl->renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(mImpl->renderer);
}

void SdlRenderBackend::Draw(const DrawCommand& cmd) {
    switch (cmd.kind) {
        case DrawKind::Sprite: mImpl->DrawSprite(cmd); break;
        case DrawKind::Geometry: mImpl->DrawGeometry(cmd); break;
        case DrawKind::Text: mImpl->DrawText(cmd); break;
        case DrawKind::ClipPush: mImpl->PushClip(cmd.rect); break;
        case DrawKind::ClipPop: mImpl->PopClip(); break;
    }
}

void SdlRenderBackend::End() {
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
