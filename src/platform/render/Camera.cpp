#include "platform/render/Camera.h"

#include "platform/scene/SceneObject.h"

namespace rs {

void Camera::OnCreate() { sMain = this; }

void Camera::OnDestroy() {
    if (sMain == this) sMain = nullptr;
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const Vec3 c = Object().Position();
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * Aspect();
    return {c.x + (viewport.x - 0.5f) * 2.0f * halfW, c.y + (viewport.y - 0.5f) * 2.0f * halfH, viewport.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const float w = pixelWidth > 0 ? pixelWidth : 1.0f;
    const float h = pixelHeight > 0 ? pixelHeight : 1.0f;
    return ViewportToWorldPoint({screen.x / w, screen.y / h, screen.z});
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec3 c = Object().Position();
    const float halfH = orthographicSize > 0 ? orthographicSize : 1.0f;
    const float halfW = halfH * Aspect();
    return {(world.x - c.x) / (2.0f * halfW) + 0.5f, (world.y - c.y) / (2.0f * halfH) + 0.5f, world.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth, v.y * pixelHeight, v.z};
}

}  // namespace rs
