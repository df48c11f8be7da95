#pragma once
// An orthographic camera looking down the z axis at the x-y plane. `orthographicSize` is half the
// view's height in world units; the width follows the screen's aspect. Screen positions are
// pixels with the origin at the bottom-left, as Input reports them.
#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class Camera : public Component {
public:
    float orthographicSize = 6.4f;
    Color backgroundColor = Color::Rgb255(8, 24, 48);

    // Width over height of the screen the camera draws to.
    static float Aspect();
    // The screen (render target) size in pixels; the front end keeps it current.
    static Vec2 ScreenSize();
    static void SetScreenSize(Vec2 pixels);

    // Pixels per world unit at the current screen size.
    float PixelsPerUnit() const;
    // View width and height in world units.
    Vec2 ViewSize() const;
    Vec3 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec3 world) const;

    // The camera tagged "MainCamera", else the first active camera; nullptr when none.
    static Camera* Main();

    static void Reset();
};

}  // namespace rs
