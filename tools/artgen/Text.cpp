/*
 * Turns a line of UTF-8 text into a shaded, outlined picture through SDL_ttf. A request takes
 * gMutex, gets the font for its size from a cache, renders coverage masks for the letters and the
 * outline, and blends them pixel by pixel. A failure to start the library or open a font is
 * remembered, so later requests give blank pictures without trying again.
 */
#include "Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace rs::art {

namespace {
std::mutex gMutex;  // SDL_ttf shares its library state between fonts
bool gInit = false, gFailed = false;
std::map<int, TTF_Font*> gFonts;

const char* kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
};

// The caller must hold gMutex, which is not recursive, so this must not lock it again. One size
// that cannot be opened turns off text for every size, cached ones included.
TTF_Font* FontLocked(int size) {
    if (gFailed) return nullptr;
    if (!gInit) {
        if (TTF_Init() != 0) {
            std::fprintf(stderr, "artgen: SDL_ttf failed: %s; texts are left blank\n", TTF_GetError());
            gFailed = true;
            return nullptr;
        }
        gInit = true;
    }
    auto it = gFonts.find(size);
    if (it != gFonts.end()) return it->second;
    for (const char* p : kFontPaths) {
        if (TTF_Font* f = TTF_OpenFont(p, size)) return gFonts[size] = f;
    }
    std::fprintf(stderr, "artgen: DejaVu Sans Bold not found; texts are left blank\n");
    gFailed = true;
    return nullptr;
}

// Alpha of a rendered line, as coverage values.
std::vector<float> RenderAlpha(TTF_Font* f, const std::string& text, int outline, int& w, int& h) {
    TTF_SetFontOutline(f, outline);
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    // The font is shared through the cache, so the outline is reset before the next caller uses
    // it.
    TTF_SetFontOutline(f, 0);
    std::vector<float> a;
    if (!s) return a;
    // This format puts alpha in the fourth byte on any byte order. Rows are stepped by pitch,
    // which can exceed w * 4.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return a;
    w = c->w;
    h = c->h;
    a.resize(size_t(w) * h);
    auto* px = static_cast<const uint8_t*>(c->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a[size_t(y) * w + x] = px[y * c->pitch + x * 4 + 3] / 255.f;
    SDL_FreeSurface(c);
    return a;
}
}  // namespace

bool TextAvailable() {
    std::lock_guard lock(gMutex);
    return FontLocked(24) != nullptr;
}

Canvas RenderText(const std::string& text, int ptSize, Rgba top, Rgba bottom, Rgba outline, int outlinePx) {
    std::lock_guard lock(gMutex);
    TTF_Font* f = FontLocked(ptSize);
    if (!f) return Canvas(1, 1);
    int iw = 0, ih = 0, ow = 0, oh = 0;
    std::vector<float> inner = RenderAlpha(f, text, 0, iw, ih);
    std::vector<float> outer = outlinePx > 0 ? RenderAlpha(f, text, outlinePx, ow, oh) : std::vector<float>{};
    if (inner.empty()) return Canvas(1, 1);
    // If there is no outline mask, the picture shrinks to the plain letters and the offset becomes
    // zero.
    if (outer.empty()) ow = iw, oh = ih, outlinePx = 0;
    Canvas out(ow, oh);
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            if (!outer.empty()) out.Blend(x, y, WithAlpha(outline, outline.a * outer[size_t(y) * ow + x]));
            // The outline adds outlinePx on each side, so the letters sit that far in: with 3,
            // pixel (3, 3) takes letter pixel (0, 0).
            int ix = x - outlinePx, iy = y - outlinePx;
            if (ix < 0 || iy < 0 || ix >= iw || iy >= ih) continue;
            float t = float(iy) / std::max(1, ih - 1);
            Rgba col = Mix(top, bottom, Smooth(0.2f, 0.8f, t));
            out.Blend(x, y, WithAlpha(col, col.a * inner[size_t(iy) * iw + ix]));
        }
    return out;
}

void ShutdownText() {
    std::lock_guard lock(gMutex);
    // Fonts must be closed before TTF_Quit. Clearing gInit lets a later request start the library
    // again.
    for (auto& [size, f] : gFonts) TTF_CloseFont(f);
    gFonts.clear();
    if (gInit) TTF_Quit();
    gInit = false;
}

}  // namespace rs::art
