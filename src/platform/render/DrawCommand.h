#pragma once
// One thing for a render back end to draw, already in target pixels (origin top-left, y down).
// The core turns sprites, lines, trails, particles and the interface into these; a back end only
// rasterises them.
#include <string>
#include <vector>

#include "platform/math/Rect.h"
#include "platform/math/Vec.h"

namespace rs {

// Image names beginning with '@' are pictures every back end makes itself.
inline constexpr const char* kImageSoftDisc = "@disc";  // white disc with a soft edge

struct Vertex {
    Vec2 pos;  // pixels
    Color color = Color::White();
    Vec2 uv;   // 0..1 across the image
    bool operator==(const Vertex&) const = default;
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A stretch of text in one colour and size.
struct TextRun {
    std::string text;
    Color color = Color::White();
    float size = 0;  // pixels (canvas units before the renderer scales them)
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};

enum class DrawKind {
    Sprite,    // image centred at `center`, `size` pixels, turned clockwise by `angle` degrees
    Geometry,  // coloured triangles, textured by `image` when it is set, turned clockwise by
               // `angle` degrees about `center` (a back end may turn them whole as a picture)
    Text,      // runs laid out in `rect` by `align`, wrapped at its width when `wrap`
    ClipPush,  // later draws are cut to `rect` (intersected with the current clip)
    ClipPop,
};

struct DrawCommand {
    DrawKind kind = DrawKind::Sprite;
    // World draws are ordered by sortingOrder, then farther z first, then as collected.
    int sortingOrder = 0;
    float z = 0;
    std::string image;
    Color color = Color::White();
    // Sprite
    Vec2 center;
    Vec2 size;
    float angle = 0;
    bool flipX = false;
    // Geometry
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    // Text and clips
    Rect rect;
    std::vector<TextRun> runs;
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = true;
    bool shadow = false;
    float lineSpacing = 1.0f;
    bool operator==(const DrawCommand&) const = default;
};

}  // namespace rs
