#pragma once
// Scrolls the route map: a drag moves the icons (by mScrollRatio of the pointer's way) within
// their bounds, with inertia after release; the background follows at its own rate between its
// bounds. A drag further than 10 pixels from where it began swallows the tap that ends it. The
// mouse wheel, Page Up/Down, Home and End scroll too. Positions are canvas units; the bounds keep
// the icons' upper and lower edges inside the view.
#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class SceneObject;
class UiRect;

class LevelScroller : public Component {
public:
    static constexpr float kTapSlopPixels = 10.0f;
    static constexpr float kWheelStep = 120.0f;
    // The speed a drag leaves behind is the last frame's way x 2; each frame moves it on by
    // speed x frame time x kInertiaScale and keeps 90 % of it.
    static constexpr float kInertiaScale = 60.0f;

    UiRect* m_LevelIconRoot = nullptr;
    float m_IconUpEdge = 0, m_IconDownEdge = 0;  // the icons' extent, in the icon root's units
    UiRect* m_LevelBgRoot = nullptr;
    float m_BgUpEdge = 0, m_BgDownEdge = 0;
    float m_LevelIconRoot_MinY = 0, m_LevelIconRoot_MaxY = 0;
    float m_LevelBgRoot_MinY = 0, m_LevelBgRoot_MaxY = 0;
    float mViewBottom = 0, mViewTop = 1280;  // the part of the canvas the map shows
    SceneObject* m_View = nullptr;           // presses start on it (not on the bars)
    bool mIsMouseDown = false;
    float mMoveSpeed = 0;
    float mScrollRatio = 1;
    Vec2 mDownPos, mPrevPos;  // screen pixels
    float mIconYAtDown = 0;

    // The bounds for the view; clamps the icons and places the background.
    void Setup(float viewBottom, float viewTop);
    float IconY() const;
    void SetIconY(float y);
    void PlaceBackground();
    void AutoScrollToCurLevel();
    void AutoScrollToLevel(int toLevel);

    void Update(float dt) override;
};

}  // namespace rs
