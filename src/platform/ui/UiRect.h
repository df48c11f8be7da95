#pragma once
// Where an interface object sits, in canvas units, relative to its parent's rectangle (or the
// canvas): anchors as fractions of the parent (equal anchors pin a point, different anchors
// stretch), a pivot as a fraction of its own size, the pivot's offset from the anchors, and the
// size (added to the anchors' span when they stretch). The object's local scale grows it about
// its pivot, children included.
#include "platform/math/Rect.h"
#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

// The placing values on their own, to pass around when building interfaces.
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // Pinned at one anchor point.
    static RectLayout At(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
        return {anchor, anchor, pivot, position, size};
    }
    // Stretched over the parent, inset by the given margins (left, bottom, right, top).
    static RectLayout Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
};

class UiRect : public Component, public RectLayout {
public:
    UiRect() = default;
    explicit UiRect(const RectLayout& layout) : RectLayout(layout) {}

    // The rectangle on the canvas, scales of this object and its parents applied.
    Rect CanvasRect() const;
    // The nearest UiRect above this one, or nullptr when the parent is the canvas.
    UiRect* ParentRect() const;
};

}  // namespace rs
