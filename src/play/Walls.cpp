/*
 * Turns the interface panels' rectangles into viewport fractions, zooms the camera by them, then
 * moves the walls so that their inner faces lie on those edges. Start readies the walls as
 * colliders and leaves the placing to a routine that calls PlaceWalls shortly after. The zoom must
 * come before the placing, since it changes the world point a viewport fraction maps to.
 */
#include "play/Walls.h"

#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

namespace rs {

void Walls::OnCreate() { mInstance = this; }

void Walls::OnDestroy() {
    // Another instance may have taken over mInstance since, so it is cleared only while it still
    // points here.
    if (mInstance == this) mInstance = nullptr;
}

// The panel's lower edge, shifted from centre-based canvas units to a viewport fraction: centre y
// 540, height 200 and canvas height 1280 give 440 / 1280 + 0.5 = 0.84375.
float Walls::TopEdge() const {
    return (m_UIUpPanel.anchoredPosition.y - m_UIUpPanel.sizeDelta.y / 2) / m_UIPanelCanvas.y + 0.5f;
}
float Walls::BottomEdge() const {
    return (m_UIDownPanel.anchoredPosition.y + m_UIDownPanel.sizeDelta.y / 2) / m_UIPanelCanvas.y + 0.5f;
}
float Walls::LeftEdge() const {
    return (m_UILeftPanel.anchoredPosition.x + m_UILeftPanel.sizeDelta.x / 2) / m_UIPanelCanvas.x + 0.5f;
}
float Walls::RightEdge() const {
    return (m_UIRightPanel.anchoredPosition.x - m_UIRightPanel.sizeDelta.x / 2) / m_UIPanelCanvas.x + 0.5f;
}

namespace {
Routine PlaceLater(Walls* walls) {
    co_await WaitSeconds(0.05f);
    walls->PlaceWalls();
}
}  // namespace

void Walls::Start() {
    // The wall pictures are only for the editor's eye. A wall is a box of its scale on the layer
    // "Wall": the flying ball's sweeps and the cluster's contacts meet it there.
    for (SceneObject* w : {m_LeftWall, m_RightWall, m_TopWall, m_BottomWall}) {
        if (!w) continue;
        if (auto* r = w->Get<SpriteRenderer>()) r->SetEnabled(false);
        if (w->Layer() != Layers::Wall) w->SetLayer(Layers::Wall);
        if (!w->Get<BoxCollider>()) w->Add<BoxCollider>(Vec2{1, 1});
    }
    StartRoutine(Object(), PlaceLater(this));
}

void Walls::PlaceWalls() {
    Camera* cam = m_Camera ? m_Camera : Camera::Main();
    if (!cam) {
        Log::Error("Walls:No camera to place the walls with");
        return;
    }
    if (m_UIPanelCanvas.x <= 0 || m_UIPanelCanvas.y <= 0) {
        Log::Error("Walls:Interface canvas has no size");
        return;
    }
    const float top = TopEdge(), bottom = BottomEdge(), left = LeftEdge(), right = RightEdge();
    // Zoom so that the gap between the panels is wallRange high for a camera designed at size 5.
    const float h = cam->ViewportToWorldPoint({0.5f, top, 0}).y - cam->ViewportToWorldPoint({0.5f, bottom, 0}).y;
    // Holds for a camera at size 5 on entry: a gap h of 7 gives size 5.357, which widens the gap
    // to 7.5.
    if (h > 1e-6f) cam->orthographicSize = wallRange / h * 5.0f;
    else Log::Error("Walls:Top and bottom panels leave no play field");

    auto place = [&](SceneObject* wall, float vx, float vy, bool vertical, float sign) {
        if (!wall) return;
        const Vec3 edge = cam->ViewportToWorldPoint({vx, vy, 0});
        Vec3 p = wall->Position();
        const Vec3 s = wall->LossyScale();
        // Half the wall's height outward puts its inner face on the edge: edge 3.75 and height 1
        // give 4.25.
        if (vertical) p.y = edge.y + sign * s.y / 2;
        else p.x = edge.x + sign * s.x / 2;
        wall->SetPosition(p);
    };
    place(m_TopWall, 0.5f, top, true, +1);
    place(m_BottomWall, 0.5f, bottom, true, -1);
    place(m_LeftWall, left, 0.5f, false, -1);
    place(m_RightWall, right, 0.5f, false, +1);
    // Measured between wall centres, so half of each wall's height is included.
    if (m_TopWall && m_BottomWall) range = m_TopWall->Position().y - m_BottomWall->Position().y;
    mPlaced = true;
}

}  // namespace rs
