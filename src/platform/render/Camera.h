#pragma once
// An orthographic camera looking down the z axis at the x-y plane. `orthographicSize` is half the
// view's height in world units; the width follows the screen's aspect. Screen positions are
// pixels with the origin at the bottom-left, as Input reports them; viewport points run from 0 to 1
// across the screen. Headless, a camera's own pixel size is the designed 720x1280 canvas; the front
// end keeps the screen size current and every camera follows it.
#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class Camera : public Component {
public:
    float orthographicSize = 6.4f;
    Color backgroundColor = Color::Rgb255(8, 24, 48);
    float pixelWidth = 720.0f;
    float pixelHeight = 1280.0f;

    // Width over height of the screen the renderer draws to.
    static float ScreenAspect();
    // The screen (render target) size in pixels; the front end keeps it current.
    static Vec2 ScreenSize();
    static void SetScreenSize(Vec2 pixels);

    // Width over height of this camera's pixel size.
    float Aspect() const { return pixelHeight > 0 ? pixelWidth / pixelHeight : 1.0f; }

    // Pixels per world unit at the current screen size.
    float PixelsPerUnit() const;
    // View width and height in world units.
    Vec2 ViewSize() const;
    Vec3 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec3 world) const;

    // World points keep the given z (the depth the caller asks for).
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;

    // The camera tagged "MainCamera", else the first active camera; nullptr when none.
    static Camera* Main();
    void OnCreate() override;
    void OnDestroy() override;

    static void Reset();
};

}  // namespace rs
