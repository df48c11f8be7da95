/*
 * Converts points and lengths between the interface canvas and the world, and fades groups of
 * graphics. Points go from canvas to screen to world through the main camera, and each conversion
 * has a fallback when there is no camera. FadeGroup works from a recorded list of graphics and
 * their own opacities, taken on the first SetAlpha or by an explicit Capture.
 */
#include "play/ui/UiWorld.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace rs {
namespace UiWorld {

Vec3 CanvasToWorld(Vec2 canvasPoint) {
    const Camera* cam = Camera::Main();
    if (!cam) return {canvasPoint.x, canvasPoint.y, 0};
    return cam->ScreenToWorld(Canvas::CanvasToScreen(canvasPoint));
}

Vec3 CenterOf(const SceneObject& uiObject) {
    const UiRect* r = uiObject.Get<UiRect>();
    // An object without a UiRect is taken to be placed in the world already.
    if (!r) return uiObject.Position();
    const Rect rc = r->CanvasRect();
    return CanvasToWorld({rc.x + rc.w * 0.5f, rc.y + rc.h * 0.5f});
}

float WorldToCanvasLength(float worldLength) {
    const Camera* cam = Camera::Main();
    if (!cam) return worldLength;
    const float canvasScale = Canvas::ScaleFor(Camera::ScreenSize());
    // World units become pixels, then canvas units: 2 units at 100 pixels each with a canvas scale
    // of 2 give 100.
    return canvasScale > 0 ? worldLength * cam->PixelsPerUnit() / canvasScale : worldLength;
}

void SetPicture(Image& image, const std::string& sprite) {
    if (!image.SetSprite(sprite)) image.SetSprite({});
}

}  // namespace UiWorld

void FadeGroup::Capture() {
    std::vector<Graphic*> graphics;
    Object().GetAllInChildren<Graphic>(graphics, true);
    std::vector<Entry> entries;
    for (Graphic* g : graphics) {
        float base = g->color.a;
        // A graphic seen before keeps its recorded opacity, not the faded one.
        for (const Entry& e : mEntries)
            if (e.graphic == g) base = e.base;
        entries.push_back({g, base});
    }
    mEntries = std::move(entries);
    mCaptured = true;
}

void FadeGroup::SetAlpha(float alpha) {
    if (!mCaptured) Capture();
    mAlpha = std::clamp(alpha, 0.0f, 1.0f);
    // Computed from the recorded base, so repeated calls do not add up. The entries are plain
    // pointers: after a graphic below is destroyed, Capture must run before the next call.
    for (const Entry& e : mEntries) e.graphic->color.a = e.base * mAlpha;
}

}  // namespace rs
