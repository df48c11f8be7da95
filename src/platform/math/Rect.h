#pragma once
// An axis-aligned rectangle: corner (x, y) and size. Which way y points is up to the user
// (canvas units grow upwards, screen pixels for drawing grow downwards).
#include "platform/math/Vec.h"

namespace rs {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const Rect&) const = default;
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + w, y + h}; }
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    // The overlap of two rectangles (zero size when they do not meet).
    static constexpr Rect Intersect(const Rect& a, const Rect& b) {
        const float x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
        const float x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
        const float y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
        return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
    }
};

}  // namespace rs
