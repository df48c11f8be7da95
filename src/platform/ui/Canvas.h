#pragma once
// The root of an interface: its objects are laid out on a 720x1280 canvas that is scaled to fit
// the window and centred (letterboxed). Canvas units grow rightwards and upwards from the
// bottom-left corner, like screen positions. Canvases draw over the world in sortingOrder.
#include "platform/math/Rect.h"
#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class Canvas : public Component {
public:
    static constexpr float kWidth = 720.0f;
    static constexpr float kHeight = 1280.0f;

    int sortingOrder = 0;

    void OnCreate() override;
    void OnDestroy() override;

    // Scale from canvas units to pixels and the pixel offset of the canvas's corner, for a screen.
    static float ScaleFor(Vec2 screen);
    static Vec2 OffsetFor(Vec2 screen);
    // At the current screen size (Camera::ScreenSize).
    static Vec2 ScreenToCanvas(Vec2 screen);
    static Vec2 CanvasToScreen(Vec2 canvas);
    static constexpr Rect Bounds() { return {0, 0, kWidth, kHeight}; }
};

}  // namespace rs
