/*
 * Turns nested layout values into a rectangle on the canvas. Layout recurses up to the topmost
 * UiRect, then comes back down placing each rectangle inside its parent's unscaled one. Scales are
 * gathered apart in a Map, and CanvasRect applies them to the corners at the end, so anchors and
 * sizes are measured in unscaled units.
 */
#include "platform/ui/UiRect.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace rs {
namespace {

// p -> p * s + t, per axis.
struct Map {
    Vec2 s{1, 1};
    Vec2 t;
    Vec2 Apply(Vec2 p) const { return {p.x * s.x + t.x, p.y * s.y + t.y}; }
    Map Then(const Map& inner) const {  // this ∘ inner
        return {{s.x * inner.s.x, s.y * inner.s.y}, Apply(inner.t)};
    }
};

// Keeps point fixed: with point 100 and scale 2 the offset is -100, so 100 maps to 100 and 150 to
// 200.
Map ScaleAbout(Vec2 point, Vec3 scale) {
    return {{scale.x, scale.y}, {point.x - point.x * scale.x, point.y - point.y * scale.y}};
}

Rect Place(const RectLayout& r, const Rect& parent) {
    const Vec2 a0{parent.x + parent.w * r.anchorMin.x, parent.y + parent.h * r.anchorMin.y};
    const Vec2 a1{parent.x + parent.w * r.anchorMax.x, parent.y + parent.h * r.anchorMax.y};
    const Vec2 size{a1.x - a0.x + r.sizeDelta.x, a1.y - a0.y + r.sizeDelta.y};
    const Vec2 pivotPos{a0.x + (a1.x - a0.x) * r.pivot.x + r.anchoredPosition.x,
                        a0.y + (a1.y - a0.y) * r.pivot.y + r.anchoredPosition.y};
    return {pivotPos.x - size.x * r.pivot.x, pivotPos.y - size.y * r.pivot.y, size.x, size.y};
}

// The unscaled rectangle of r in its parent's space, and the map from that space to the canvas.
void Layout(const UiRect& r, Rect& local, Map& toCanvas) {
    const UiRect* parent = r.ParentRect();
    if (!parent) {
        local = Place(r, Canvas::Bounds());
        toCanvas = {};
        return;
    }
    Rect parentLocal;
    Map parentMap;
    Layout(*parent, parentLocal, parentMap);
    const Vec2 pivot{parentLocal.x + parentLocal.w * parent->pivot.x, parentLocal.y + parentLocal.h * parent->pivot.y};
    // Adds the parent's scale but not r's own, which CanvasRect adds last.
    toCanvas = parentMap.Then(ScaleAbout(pivot, parent->Object().LocalScale()));
    local = Place(r, parentLocal);
}

}  // namespace

RectLayout RectLayout::Stretch(float left, float bottom, float right, float top) {
    RectLayout r;
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // For Stretch(10, 0, 20, 0) in a parent 400 wide, the width is 370 and the pivot sits at 195,
    // so the edges fall at 10 and 380.
    r.anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    r.sizeDelta = {-(left + right), -(bottom + top)};
    return r;
}

UiRect* UiRect::ParentRect() const {
    for (SceneObject* p = Object().Parent(); p; p = p->Parent()) {
        // Tested before UiRect, so a UiRect on the canvas object itself is not taken as a parent.
        if (p->Get<Canvas>()) return nullptr;
        if (auto* r = p->Get<UiRect>()) return r;
    }
    return nullptr;
}

Rect UiRect::CanvasRect() const {
    Rect local;
    Map m;
    Layout(*this, local, m);
    const Vec2 pivotPos{local.x + local.w * pivot.x, local.y + local.h * pivot.y};
    const Map full = m.Then(ScaleAbout(pivotPos, Object().LocalScale()));
    const Vec2 a = full.Apply(local.Min()), b = full.Apply(local.Max());
    // A negative scale swaps the corners, so the smaller one is picked on each axis and the size
    // stays non-negative.
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x - a.x : a.x - b.x,
            a.y < b.y ? b.y - a.y : a.y - b.y};
}

}  // namespace rs
