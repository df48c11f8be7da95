/*
 * Scrolls by shifting the content's anchoredPosition, working out the distance from the canvas
 * rectangles of the view and the content. No scroll offset is stored: the position is read back
 * from those rectangles each time. Without a "Content" child, or when either object lacks a
 * UiRect, the moves do nothing and the position reads 0.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRect.h"

namespace rs {

UiRect* ScrollView::Content() const {
    SceneObject* c = Object().FindChild("Content");
    return c ? c->Get<UiRect>() : nullptr;
}

void ScrollView::ScrollBy(Vec2 delta) {
    UiRect* content = Content();
    const UiRect* view = Object().Get<UiRect>();
    if (!content || !view) return;
    const Rect v = view->CanvasRect();
    const Rect before = content->CanvasRect();
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    // Content taller than the view moves between its top at the view's top and its bottom at
    // the view's bottom; shorter content stays where it is.
    auto clampAxis = [](float d, float cMin, float cSize, float vMin, float vSize) {
        // This also keeps std::clamp valid, since lo is below hi only when the content is larger.
        // For a view from 0 to 400 and content 1000 tall aligned at the top (cMin -600), lo is 0
        // and hi is 600.
        if (cSize <= vSize) return 0.0f;
        const float lo = vMin + vSize - cSize - cMin;  // furthest it may go down/left
        const float hi = vMin - cMin;                  // furthest up/right
        return std::clamp(d, lo, hi);
    };
    delta.x = clampAxis(delta.x, before.x, before.w, v.x, v.w);
    delta.y = clampAxis(delta.y, before.y, before.h, v.y, v.h);
    content->anchoredPosition += delta;
}

float ScrollView::NormalizedPosition() const {
    UiRect* content = Content();
    const UiRect* view = Object().Get<UiRect>();
    if (!content || !view) return 0;
    const Rect v = view->CanvasRect(), c = content->CanvasRect();
    if (vertical) {
        if (c.h <= v.h) return 0;
        // Both differences are negative once scrolled: the view's top at 400 and the content's at
        // 700 give -300 / -600 = 0.5.
        return std::clamp(((v.y + v.h) - (c.y + c.h)) / (v.h - c.h), 0.0f, 1.0f);
    }
    if (c.w <= v.w) return 0;
    return std::clamp((c.x - v.x) / (v.w - c.w), 0.0f, 1.0f);
}

void ScrollView::SetNormalizedPosition(float t) {
    UiRect* content = Content();
    const UiRect* view = Object().Get<UiRect>();
    if (!content || !view) return;
    const Rect v = view->CanvasRect(), c = content->CanvasRect();
    t = std::clamp(t, 0.0f, 1.0f);
    if (vertical && c.h > v.h) {
        // The inverse of NormalizedPosition: with those sizes, 0.5 asks for a content top of 400 +
        // 300 = 700, and the position moves by what is missing.
        const float wantTop = (v.y + v.h) - t * (v.h - c.h);
        content->anchoredPosition.y += wantTop - (c.y + c.h);
    } else if (horizontal && c.w > v.w) {
        const float wantX = v.x + t * (v.w - c.w);
        content->anchoredPosition.x += wantX - c.x;
    }
}

}  // namespace rs
