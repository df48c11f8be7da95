#include "platform/render/Camera.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rs {
namespace {
Vec2 gScreen{540, 960};
}

float Camera::Aspect() { return gScreen.y > 0 ? gScreen.x / gScreen.y : 1.0f; }
Vec2 Camera::ScreenSize() { return gScreen; }
void Camera::SetScreenSize(Vec2 pixels) {
    if (pixels.x >= 1 && pixels.y >= 1) gScreen = pixels;
}
void Camera::Reset() { gScreen = {540, 960}; }

float Camera::PixelsPerUnit() const {
    return orthographicSize > 0 ? gScreen.y / (2.0f * orthographicSize) : 1.0f;
}

Vec2 Camera::ViewSize() const { return {2.0f * orthographicSize * Aspect(), 2.0f * orthographicSize}; }

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
    const float ppu = PixelsPerUnit();
    const Vec3 c = Object().Position();
    return {c.x + (screen.x - gScreen.x * 0.5f) / ppu, c.y + (screen.y - gScreen.y * 0.5f) / ppu, 0.0f};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    const float ppu = PixelsPerUnit();
    const Vec3 c = Object().Position();
    return {(world.x - c.x) * ppu + gScreen.x * 0.5f, (world.y - c.y) * ppu + gScreen.y * 0.5f};
}

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (SceneObject* o : World::AllObjects()) {
        if (!o->ActiveInHierarchy()) continue;
        Camera* c = o->Get<Camera>();
        if (!c || !c->Enabled()) continue;
        if (o->Tag() == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace rs
