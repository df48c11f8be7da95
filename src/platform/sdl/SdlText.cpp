/*
 * Turns text draw commands into cached word images and places them on screen. DrawText lays a
 * command out first and paints second: LayoutText cuts its runs into pieces, gets an image and
 * size for each from TextTexture, and hands placed pieces to PaintText. Images are rendered white
 * and tinted when painted, so one image serves every colour. They exist either as pixel pictures,
 * when drawing goes to a frame surface, or as SDL textures. Each lookup stamps the image with the
 * current frame, and TrimTexts drops those whose stamp is too old.
 */
#include "platform/Log.h"
#include "platform/sdl/SdlRenderImpl.h"

// Texts: DejaVu Sans for Latin script, WenQuanYi Micro Hei for Chinese glyphs; one texture per
// word (or CJK character) and size, let go when unused for a while; lines laid out by words.

namespace rs::sdl {
namespace {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kLatinBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Text textures unused for this many frames are let go.
constexpr long kTextCacheFrames = 120;

// Decodes one UTF-8 character at s[i], advancing i; invalid bytes read as U+FFFD.
Uint32 NextCodepoint(const std::string& s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    // A stray continuation byte or a sequence cut off by the end of the string consumes just one
    // byte, so the caller's loop still advances and nothing is read past the end.
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    Uint32 cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    i += static_cast<std::size_t>(len);
    return cp;
}

// Decides only where a line may break; the font is chosen separately, by what the Latin font
// provides.
bool IsCjk(Uint32 cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

}  // namespace

TTF_Font* SdlRenderBackend::Impl::Font(int face, int size, bool bold) {
    if (!ttfOk) return nullptr;
    size = std::clamp(size, 4, 400);
    // Face is 0 or 1, so face and bold fill the two low values below size * 4 and keys never
    // collide: size 16, face 1, bold gives 64 + 2 + 1 = 67.
    const long key = static_cast<long>(size) * 4 + face * 2 + (bold ? 1 : 0);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    const char* file = face == 1 ? kCjkFont : bold ? kLatinBoldFont : kLatinFont;
    TTF_Font* f = TTF_OpenFont(file, size);
    // A bold request whose file will not open falls back to the regular Latin font before it
    // counts as failed.
    if (!f && bold) f = TTF_OpenFont(kLatinFont, size);
    if (!f && !fontWarned) {
        Log::Error(std::string("Render: cannot open font ") + file + ": " + TTF_GetError());
        fontWarned = true;
    }
    // A failed open is stored as null too, so the file is not tried again on every lookup.
    fonts[key] = f;
    return f;
}

// The answer is remembered per code point. Size 16 is enough for the test because glyph coverage
// does not depend on size. If the font cannot be opened, the answer is false and the character
// goes to the other face.
bool SdlRenderBackend::Impl::LatinHas(Uint32 cp) {
    if (auto it = latinHas.find(cp); it != latinHas.end()) return it->second;
    TTF_Font* f = Font(0, 16, false);
    const bool has = f && TTF_GlyphIsProvided32(f, cp);
    latinHas[cp] = has;
    return has;
}

TextTex* SdlRenderBackend::Impl::TextTexture(const std::string& text, int face, int size, bool bold) {
    // The text comes last, so colons inside it cannot be mistaken for separators: face 0, size 24,
    // bold "Hi" becomes "0:24b:Hi".
    const std::string key = std::to_string(face) + ":" + std::to_string(size) + (bold ? "b:" : ":") + text;
    auto it = texts.find(key);
    if (it == texts.end()) {
        TextTex t;
        if (TTF_Font* f = Font(face, size, bold)) {
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
                if (frameSurface) {
                    if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
                        t.pm = PmPicture::FromSurface(argb, argb->w, argb->h);
                        SDL_FreeSurface(argb);
                    }
                } else {
                    t.tex = SDL_CreateTextureFromSurface(renderer, s);
                    if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
                }
                t.w = s->w;
                t.h = s->h;
                SDL_FreeSurface(s);
            } else {
                // Without a rendered image the measured size is still kept, so the layout can
                // leave room for the text.
                int w = 0;
                TTF_SizeUTF8(f, text.c_str(), &w, nullptr);
                t.w = w;
                t.h = TTF_FontHeight(f);
            }
        }
        // The entry is stored even when no font opened; its size then stays as TextTex starts out,
        // and the attempt is not repeated while the entry lives.
        it = texts.emplace(key, t).first;
    }
    it->second.lastUsed = frame;
    return &it->second;
}

// Lays the runs out into placed pieces; `bounds` gets what they cover (shadow included).
void SdlRenderBackend::Impl::LayoutText(const DrawCommand& c, std::vector<Placed>& out, SDL_Rect& bounds) {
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
            // Resetting the piece also clears its run index, which has to be set again for the
            // rest of this run.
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
            // A piece is rendered with a single font, so a change of face ends the current one.
            if (face != cur.font && !cur.text.empty()) flush();
            // Each such character stands alone so that a line can break on either side of it: "Hi
            // 中文" becomes "Hi ", "中" and "文".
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
        // Done before the newline check, so an empty line still gets the height of its run's font.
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
        // With 70 pixels used of 100, a word measuring 35 with its space and 30 without still
        // fits, as 70 + 30 is not above 100. A word wider than the whole line is put on a line of
        // its own, never split, because an empty line accepts anything.
        if (c.wrap && !cur.items.empty() && cur.width + trimmed > maxW) lines.emplace_back();
        Line& line = lines.back();
        line.items.push_back(k);
        line.trimmedWidth = line.width + trimmed;
        line.width += p.tex->w;
        line.height = std::max(line.height, p.tex->h);
    }
    float total = 0;
    for (const Line& l : lines) total += static_cast<float>(l.height) * c.lineSpacing;
    // The alignment value counts through a 3 by 3 grid by rows: 5 gives column 2 and row 1, so
    // right-aligned and vertically centred.
    const int col = static_cast<int>(c.align) % 3, row = static_cast<int>(c.align) / 3;
    float y = c.rect.y + (row == 0 ? 0 : row == 1 ? (c.rect.h - total) * 0.5f : c.rect.h - total);
    const float shadowOff = ShadowOffset(c);
    for (const Line& l : lines) {
        const float lw = static_cast<float>(l.trimmedWidth);
        float x = c.rect.x + (col == 0 ? 0 : col == 1 ? (c.rect.w - lw) * 0.5f : c.rect.w - lw);
        for (std::size_t k : l.items) {
            const Piece& p = pieces[k];
            // Nothing to paint here, but the width still moves later pieces along.
            if (!p.tex || !p.tex->Drawable()) {
                if (p.tex) x += static_cast<float>(p.tex->w);
                continue;
            }
            // Baselines line up: pieces sit on the bottom of the line.
            const SDL_FRect dst{x, y + static_cast<float>(l.height - p.tex->h) * c.lineSpacing, static_cast<float>(p.tex->w),
                                static_cast<float>(p.tex->h)};
            out.push_back({p.tex, dst, p.run});
            x += static_cast<float>(p.tex->w);
        }
        y += static_cast<float>(l.height) * c.lineSpacing;
    }
    // The limits start inverted, so with no placed pieces x1 stays below x0 and the bounds come
    // out empty.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Placed& pl : out) {
        x0 = std::min(x0, pl.dst.x);
        y0 = std::min(y0, pl.dst.y);
        x1 = std::max(x1, pl.dst.x + pl.dst.w + (c.shadow ? shadowOff : 0.0f));
        y1 = std::max(y1, pl.dst.y + pl.dst.h + (c.shadow ? shadowOff : 0.0f));
    }
    bounds = x1 > x0 ? OuterRect(x0, y0, x1, y1) : SDL_Rect{0, 0, 0, 0};
}

void SdlRenderBackend::Impl::PaintText(const DrawCommand& c, const std::vector<Placed>& placed) {
    const float shadowOff = ShadowOffset(c);
    BlitTarget target;
    bool direct = false;
    for (const Placed& p : placed) {
        const SDL_Color sc = ToSdl(c.runs[p.run].color);
        // The shadow fades with the text: alpha 255 gives 140.
        const SDL_Color shade{0, 10, 30, static_cast<Uint8>(sc.a * 0.55f)};
        if (!p.tex->pm.Empty()) {
            // On whole pixels, as SDL places a copy.
            if (!direct && !(direct = Target(target))) continue;
            // Floor rather than a plain cast, which would round towards zero and move -0.5 to 0
            // instead of -1.
            auto at = [](float v) { return static_cast<int>(std::floor(v)); };
            if (c.shadow) Blit(target, p.tex->pm, at(p.dst.x + shadowOff), at(p.dst.y + shadowOff), shade);
            Blit(target, p.tex->pm, at(p.dst.x), at(p.dst.y), sc);
            continue;
        }
        SDL_Texture* t = p.tex->tex;
        if (!t) continue;
        if (c.shadow) {
            SDL_SetTextureColorMod(t, shade.r, shade.g, shade.b);
            SDL_SetTextureAlphaMod(t, shade.a);
            const SDL_FRect sh{p.dst.x + shadowOff, p.dst.y + shadowOff, p.dst.w, p.dst.h};
            SDL_RenderCopyF(renderer, t, nullptr, &sh);
        }
        // Colour and alpha settings stay on the cached texture, so they must be set for each draw;
        // otherwise the shadow's shade or another command's colour would carry over.
        SDL_SetTextureColorMod(t, sc.r, sc.g, sc.b);
        SDL_SetTextureAlphaMod(t, sc.a);
        SDL_RenderCopyF(renderer, t, nullptr, &p.dst);
    }
}

void SdlRenderBackend::Impl::DrawText(const DrawCommand& c) {
    std::vector<Placed> placed;
    SDL_Rect bounds;
    LayoutText(c, placed, bounds);
    PaintText(c, placed);
}

// An image last used in frame 100 survives frame 220 and goes in frame 221. Placed pieces point at
// cached entries, so a layout must not be kept across frames without looking its texts up again.
void SdlRenderBackend::Impl::TrimTexts() {
    for (auto it = texts.begin(); it != texts.end();) {
        if (frame - it->second.lastUsed > kTextCacheFrames) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = texts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rs::sdl
