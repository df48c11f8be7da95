/*
 * Turns images and panels into textured triangle lists for the renderer. Image::Collect works out
 * the colour and the rectangle first, then emits either one quad, a cropped quad or a triangle
 * fan, depending on the fill. SetSprite has to run before the picture's size can matter, since it
 * stores the dimensions that preserveAspect reads. Panel::Collect hands over to Image::Collect
 * unless it has a gradient, which is one quad with different colours at its top and bottom
 * corners.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/resources/Resources.h"
#include "platform/ui/Panel.h"

namespace rs {
namespace {

// Indices are relative to the vertices already in the command, so several quads can share one. The
// corners go clockwise from the top left on screen, with y down.
void Quad(DrawCommand& c, Rect r, Rect uv, Color top, Color bottom) {
    const int b = static_cast<int>(c.vertices.size());
    c.vertices.push_back({{r.x, r.y}, top, {uv.x, uv.y}});
    c.vertices.push_back({{r.x + r.w, r.y}, top, {uv.x + uv.w, uv.y}});
    c.vertices.push_back({{r.x + r.w, r.y + r.h}, bottom, {uv.x + uv.w, uv.y + uv.h}});
    c.vertices.push_back({{r.x, r.y + r.h}, bottom, {uv.x, uv.y + uv.h}});
    c.indices.insert(c.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

// A point on the unit square's edge in direction `deg` (clockwise from up), as 0..1 across the
// rectangle with y down.
Vec2 EdgePoint(float deg) {
    const float a = deg * 3.14159265f / 180.0f;
    Vec2 d{std::sin(a), -std::cos(a)};
    const float m = std::max(std::fabs(d.x), std::fabs(d.y));
    // Dividing by the larger component pushes the point from the circle out to the square: 45
    // degrees becomes (1, -1), which maps to the top right corner (1, 0).
    d = d / m;
    return {0.5f + d.x * 0.5f, 0.5f + d.y * 0.5f};
}

}  // namespace

bool Image::SetSprite(const std::string& name) {
    // The old picture and size are cleared first, so a failed load can't leave them behind. An '@'
    // name keeps the size at zero, which turns preserveAspect off for it.
    mSprite.clear();
    mWidth = mHeight = 0;
    if (name.empty()) return true;
    if (name[0] == '@') {  // a picture the back end makes itself
        mSprite = name;
        return true;
    }
    auto info = Resources::LoadImage(name);
    if (!info) return false;
    mSprite = name;
    mWidth = info->width;
    mHeight = info->height;
    return true;
}

void Image::Collect(const Rect& pxIn, float, std::vector<DrawCommand>& out) const {
    const Color col = DrawColor();
    if (col.a <= 0) return;
    Rect px = pxIn;
    if (preserveAspect && mWidth > 0 && mHeight > 0) {
        // The smaller ratio fits both sides: a 200x100 picture in a 300x300 rectangle is scaled by
        // 1.5 to 300x150 and moved down 75 to the middle.
        const float s = std::min(px.w / static_cast<float>(mWidth), px.h / static_cast<float>(mHeight));
        const float w = static_cast<float>(mWidth) * s, h = static_cast<float>(mHeight) * s;
        px = {px.x + (px.w - w) * 0.5f, px.y + (px.h - h) * 0.5f, w, h};
    }
    DrawCommand c;
    c.kind = DrawKind::Geometry;
    c.image = mSprite;
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (type == ImageType::Simple || f >= 1.0f) {
        Quad(c, px, {0, 0, 1, 1}, col, col);
    } else if (f <= 0.0f) {
        return;
    } else if (fillMethod == FillMethod::Horizontal) {
        const float w = px.w * f;
        const Rect r{fillReversed ? px.x + px.w - w : px.x, px.y, w, px.h};
        // The texture is cropped by the same share as the rectangle, so the picture is revealed
        // and not squeezed: a reversed fill of 0.25 shows u from 0.75 to 1.
        Quad(c, r, {fillReversed ? 1 - f : 0, 0, f, 1}, col, col);
    } else if (fillMethod == FillMethod::Vertical) {
        // Vertical fills grow from the bottom unless reversed; pixel y runs down.
        const float h = px.h * f;
        const Rect r{px.x, fillReversed ? px.y : px.y + px.h - h, px.w, h};
        Quad(c, r, {0, fillReversed ? 0 : 1 - f, 1, f}, col, col);
    } else {
        const float sweep = 360.0f * f * (fillReversed ? -1.0f : 1.0f);
        auto vert = [&](Vec2 uv) { return Vertex{{px.x + uv.x * px.w, px.y + uv.y * px.h}, col, uv}; };
        c.vertices.push_back(vert({0.5f, 0.5f}));
        // The edge bends at the corners (every 45 degrees from the top's middle).
        std::vector<float> angles{0};
        const float step = fillReversed ? -45.0f : 45.0f;
        // A fill of 0.25 sweeps 90 degrees and gives the angles 0, 45 and 90. The comparison is
        // strict, so the end angle is added once, by the push after the loop.
        for (float a = step; std::fabs(a) < std::fabs(sweep); a += step) angles.push_back(a);
        angles.push_back(sweep);
        for (float a : angles) c.vertices.push_back(vert(EdgePoint(a)));
        // Vertex 0 is the centre, and each triangle joins it to two neighbouring edge points.
        for (int i = 1; i + 1 < static_cast<int>(c.vertices.size()); ++i) c.indices.insert(c.indices.end(), {0, i, i + 1});
    }
    out.push_back(std::move(c));
}

void Panel::Collect(const Rect& px, float scale, std::vector<DrawCommand>& out) const {
    if (!gradient) {
        Image::Collect(px, scale, out);
        return;
    }
    const Color top = DrawColor();
    // The bottom colour is also multiplied by color.a, so SetAlpha fades both ends of the gradient
    // together.
    const Color bot{bottomColor.r * tint.r, bottomColor.g * tint.g, bottomColor.b * tint.b, bottomColor.a * tint.a * color.a};
    DrawCommand c;
    c.kind = DrawKind::Geometry;
    c.image = mSprite;
    Quad(c, px, {0, 0, 1, 1}, top, bot);
    out.push_back(std::move(c));
}

}  // namespace rs
