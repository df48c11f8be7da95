/*
 * Maps between screen pixels and 720x1280 canvas units, with ScaleFor and OffsetFor giving the one
 * scale and margin that both directions share.
 */
#include "platform/ui/Canvas.h"

#include "platform/scene/LiveList.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace rs {

void Canvas::OnCreate() {
    LiveList<Canvas>::Add(this);
    UiSystem::InstallPointerTest();
}
void Canvas::OnDestroy() { LiveList<Canvas>::Remove(this); }

// The smaller ratio keeps the whole canvas visible: 1080x2400 gives min(1.5, 1.875) = 1.5, and
// OffsetFor then leaves 240 pixels below and above.
float Canvas::ScaleFor(Vec2 screen) { return std::min(screen.x / kWidth, screen.y / kHeight); }

Vec2 Canvas::OffsetFor(Vec2 screen) {
    const float s = ScaleFor(screen);
    return {(screen.x - kWidth * s) * 0.5f, (screen.y - kHeight * s) * 0.5f};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) {
    const Vec2 size = Camera::ScreenSize();
    const float s = ScaleFor(size);
    return (screen - OffsetFor(size)) / s;
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas) {
    const Vec2 size = Camera::ScreenSize();
    return OffsetFor(size) + canvas * ScaleFor(size);
}

}  // namespace rs
