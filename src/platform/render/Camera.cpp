/*
 * Converts between world units, screen pixels and viewport fractions, and keeps the list of live
 * cameras. ScreenToWorld, WorldToScreen and ViewSize measure with the shared gScreen, while the
 * viewport and "Point" methods use the camera's own pixel size. SetScreenSize writes both, so the
 * two sets agree for every listed camera after it runs.
 */
#include "platform/render/Camera.h"

#include "platform/scene/LiveList.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rs {
namespace {
Vec2 gScreen{540, 960};
}

float Camera::ScreenAspect() { return gScreen.y > 0 ? gScreen.x / gScreen.y : 1.0f; }
Vec2 Camera::ScreenSize() { return gScreen; }
void Camera::SetScreenSize(Vec2 pixels) {
    // A size below one pixel is ignored and the previous one stays, which keeps gScreen.y positive
    // for the divisions here.
    if (pixels.x < 1 || pixels.y < 1) return;
    gScreen = pixels;
    // Touches arrive in screen pixels, so each camera measures with the real screen once there is one.
    for (Camera* c : LiveList<Camera>::Items()) {
        c->pixelWidth = pixels.x;
        c->pixelHeight = pixels.y;
    }
}
void Camera::Reset() { gScreen = {540, 960}; }

float Camera::PixelsPerUnit() const {
    // With 960 pixels of height and a half-height of 6.4 this gives 960 / 12.8 = 75. The fallback
    // of 1 keeps ScreenToWorld from dividing by zero.
    return orthographicSize > 0 ? gScreen.y / (2.0f * orthographicSize) : 1.0f;
}

Vec2 Camera::ViewSize() const { return {2.0f * orthographicSize * ScreenAspect(), 2.0f * orthographicSize}; }

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
    const float ppu = PixelsPerUnit();
    const Vec3 c = Object().Position();
    // At 75 pixels per unit on a 540x960 screen, pixel (540, 960) lies (270, 480) from the middle,
    // so 3.6 and 6.4 units from the camera.
    return {c.x + (screen.x - gScreen.x * 0.5f) / ppu, c.y + (screen.y - gScreen.y * 0.5f) / ppu, 0.0f};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    const float ppu = PixelsPerUnit();
    const Vec3 c = Object().Position();
    return {(world.x - c.x) * ppu + gScreen.x * 0.5f, (world.y - c.y) * ppu + gScreen.y * 0.5f};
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

void Camera::OnCreate() { LiveList<Camera>::Add(this); }
void Camera::OnDestroy() { LiveList<Camera>::Remove(this); }

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : LiveList<Camera>::Items()) {
        if (!c->IsActive()) continue;
        // An active tagged camera wins even when an untagged one came earlier in the list; an
        // inactive one is passed over despite its tag.
        if (c->Object().Tag() == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace rs
