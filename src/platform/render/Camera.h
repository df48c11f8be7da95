#pragma once
// The scene's orthographic camera, looking along +z. Screen points are pixels with the origin at
// the bottom left; viewport points run from 0 to 1 across the screen. The orthographic size is
// half the visible height in world units. Headless, the screen is the designed 720x1280 canvas.
#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class Camera : public Component {
public:
    // The camera the game aims and places walls with: the last one created that still lives.
    static Camera* Main() { return sMain; }

    float orthographicSize = 5.0f;
    float pixelWidth = 720.0f;
    float pixelHeight = 1280.0f;

    float Aspect() const { return pixelHeight > 0 ? pixelWidth / pixelHeight : 1.0f; }
    // World points keep the given z (the depth the caller asks for).
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;

    void OnCreate() override;
    void OnDestroy() override;

private:
    static inline Camera* sMain = nullptr;
};

}  // namespace rs
