#pragma once
// The software renderer's own drawing of ready-made pictures, straight into the frame's pixels.
// SDL's blitter treats every pixel alike and its turned copies go through render targets and
// temporary surfaces; a board of a thousand small balls is mostly opaque middles and a thin
// soft edge. So a picture here is kept premultiplied, with each row's covered span and its
// opaque middle found once: drawing copies the middle, blends the edge and skips the rest.
//
// Promises:
//  - Blending is "source over", the results those of SDL's blend mode BLEND (colour and alpha
//    modulation included) to within a few steps of rounding per channel.
//  - Nothing is drawn outside the clip rectangle given; nothing is allocated while drawing.
//  - A turned picture drawn directly (BlitTurned) gives the very pixels of its turned copy
//    (Turned) drawn with Blit, so whether a copy was kept never shows.
//  - Pictures are ARGB8888 (straight alpha in, premultiplied kept); frames are 32-bit pixels
//    with red, green and blue at bits 16, 8 and 0 (ARGB8888 or XRGB8888).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rs::sdl {

class PmPicture {
public:
    // Each row's pixels that are not see-through, [x0, x1), and the wholly opaque run [o0, o1)
    // inside them (empty when o0 == o1).
    struct Row {
        std::int16_t x0 = 0, x1 = 0, o0 = 0, o1 = 0;
    };
    static constexpr int kMaxSide = 32767;

    // A premultiplied copy of an ARGB8888 surface (straight alpha), at w x h pixels: shrunk by
    // the average over each pixel's footprint, grown by linear steps between pixels. Opaque
    // parts stay exactly opaque.
    static PmPicture FromSurface(SDL_Surface* argb, int w, int h);
    // The same into `out`, reusing its memory.
    static void ScaleInto(SDL_Surface* argb, int w, int h, PmPicture& out);
    // A picture of w x h premultiplied pixels (rows of w); finds the spans.
    static PmPicture FromPixels(int w, int h, std::vector<Uint32> premultiplied);

    int W() const { return mW; }
    int H() const { return mH; }
    bool Empty() const { return mW <= 0 || mH <= 0; }
    // Every pixel opaque.
    bool Opaque() const { return mOpaque; }
    const Uint32* Pixels() const { return mPx.data(); }
    const std::vector<Row>& Rows() const { return mRows; }
    // The pixels' bytes (the rows' spans add 8 bytes a row).
    std::size_t Bytes() const { return mPx.size() * sizeof(Uint32); }

    // A copy turned clockwise by `angle` degrees about its middle (mirrored left to right first
    // when `flip`), in a bw x bh box with the picture's middle at the box's, sampled bilinearly.
    PmPicture Turned(float angle, bool flip, int bw, int bh) const;

private:
    void FindSpans();

    int mW = 0, mH = 0;
    bool mOpaque = false;
    std::vector<Uint32> mPx;
    std::vector<Row> mRows;
};

// Pixels to draw into: `pitch` in pixels, drawing kept within `clip` (already inside the frame).
struct BlitTarget {
    Uint32* px = nullptr;
    int pitch = 0;
    SDL_Rect clip{0, 0, 0, 0};
};

// Draws `p` with its top-left pixel at (x, y), its colours and alpha multiplied by `mod`
// (255 each: as it is), blended over what is there.
void Blit(const BlitTarget& t, const PmPicture& p, int x, int y, SDL_Color mod);

// Draws `p` turned as p.Turned(angle, flip, bw, bh) would be, without making the copy: for
// pictures whose size or angle changes every frame (particles, growing effects).
void BlitTurned(const BlitTarget& t, const PmPicture& p, float angle, bool flip, int bw, int bh, int x, int y, SDL_Color mod);

// Sets the pixels of `r` (cut to the clip) to one opaque colour. Plain stores, unlike SDL's fill,
// which streams past the cache: the drawing that follows then finds the frame there.
void Fill(const BlitTarget& t, const SDL_Rect& r, SDL_Color c);
// Blends one colour (its alpha as it is) over the pixels of `r` (cut to the clip).
void FillBlended(const BlitTarget& t, const SDL_Rect& r, SDL_Color c);

}  // namespace rs::sdl
