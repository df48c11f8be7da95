#pragma once
// The four walls of the play field, laid along the inner edges of the interface panels at the
// screen's edges, and the camera zoomed so that the field between the top and bottom panels is
// `wallRange` world units high.
#include <string>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace rs {

class Camera;

// An interface rectangle: its centre relative to the canvas centre, and its size, in canvas units.
struct UIRect {
    Vec2 anchoredPosition;
    Vec2 sizeDelta;
};

class Walls : public Component {
public:
    static inline Walls* mInstance = nullptr;

    SceneObject* m_LeftWall = nullptr;
    SceneObject* m_RightWall = nullptr;
    SceneObject* m_TopWall = nullptr;
    SceneObject* m_BottomWall = nullptr;
    UIRect m_UIUpPanel, m_UIDownPanel, m_UILeftPanel, m_UIRightPanel;
    Vec2 m_UIPanelCanvas{720.0f, 1280.0f};
    float range = 0.0f;
    float wallRange = 7.5f;
    // The camera to zoom; the main camera when none is set.
    Camera* m_Camera = nullptr;

    bool Placed() const { return mPlaced; }
    // Lays the walls out now (normally done 0.05 s after start).
    void PlaceWalls();

    // Inner panel edges in viewport terms.
    float TopEdge() const;
    float BottomEdge() const;
    float LeftEdge() const;
    float RightEdge() const;

    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool mPlaced = false;
};

}  // namespace rs
