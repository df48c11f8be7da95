/*
 * Scrolls the route map by dragging, coasting, wheel and keys, or to a given level, and moves the
 * background along with it. All of these go through SetIconY, which clamps to the limits worked
 * out by Setup and then places the background, so Setup must run before any scrolling. A drag also
 * tells Menu_Level to ignore the icon click that would otherwise follow.
 */
#include "menus/routemap/LevelScroller.h"

#include <algorithm>
#include <cmath>

#include "menus/routemap/Menu_Level.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "progress/GlobalData.h"

namespace rs {

void LevelScroller::Setup(float viewBottom, float viewTop) {
    mViewBottom = viewBottom;
    mViewTop = viewTop;
    // The root may rise until its lowest icon edge meets the view's bottom, and sink until its
    // highest meets the view's top.
    m_LevelIconRoot_MaxY = viewBottom - m_IconDownEdge;
    // The minimum keeps the lower limit from passing the upper one when the icons are shorter than
    // the view, as std::clamp requires. For a view from 0 to 1000 and icons from 0 to 600, both
    // limits become 0 and the map stands still; icons up to 3000 give -2000 to 0.
    m_LevelIconRoot_MinY = std::min(viewTop - m_IconUpEdge, m_LevelIconRoot_MaxY);
    m_LevelBgRoot_MaxY = viewBottom - m_BgDownEdge;
    m_LevelBgRoot_MinY = std::min(viewTop - m_BgUpEdge, m_LevelBgRoot_MaxY);
    // Brings the present position inside the new limits.
    SetIconY(IconY());
}

float LevelScroller::IconY() const { return m_LevelIconRoot ? m_LevelIconRoot->anchoredPosition.y : 0.0f; }

void LevelScroller::SetIconY(float y) {
    if (!m_LevelIconRoot) return;
    m_LevelIconRoot->anchoredPosition.y = std::clamp(y, m_LevelIconRoot_MinY, m_LevelIconRoot_MaxY);
    PlaceBackground();
}

void LevelScroller::PlaceBackground() {
    if (!m_LevelBgRoot) return;
    const float span = m_LevelIconRoot_MaxY - m_LevelIconRoot_MinY;
    // The background covers its own range in the same proportion as the icons cover theirs, so a
    // range of another length moves at another speed. With no room to scroll, t is 0, which also
    // avoids dividing by zero.
    const float t = span > 0 ? (IconY() - m_LevelIconRoot_MinY) / span : 0.0f;
    m_LevelBgRoot->anchoredPosition.y =
        std::min(m_LevelBgRoot_MinY + (m_LevelBgRoot_MaxY - m_LevelBgRoot_MinY) * t, m_LevelBgRoot_MaxY);
}

void LevelScroller::AutoScrollToCurLevel() { AutoScrollToLevel(GlobalData::sCurPassedLevel); }

void LevelScroller::AutoScrollToLevel(int toLevel) {
    Log::Info("Scroll to level:" + std::to_string(toLevel));
    if (toLevel <= 0 || !m_LevelIconRoot) return;
    // The target is the level after toLevel: 27 leads to Route_3, Level_8, which is level 28, and
    // 30 leads to Route_4, Level_1. If that icon does not exist, the map stays where it is.
    SceneObject* route = m_LevelIconRoot->Object().FindChild("Route_" + std::to_string(toLevel / 10 + 1));
    SceneObject* icon = route ? route->FindChild("Level_" + std::to_string(toLevel % 10 + 1)) : nullptr;
    if (!icon) return;
    const UiRect* ir = icon->Get<UiRect>();
    if (!ir) return;
    const Rect r = ir->CanvasRect();
    const float middle = 0.5f * (mViewBottom + mViewTop);
    // Raising the root raises the icon by the same amount, so the distance to the middle is simply
    // added. Near either end the clamp wins and the icon stays off centre.
    SetIconY(IconY() + (middle - (r.y + r.h * 0.5f)));
}

void LevelScroller::Update(float dt) {
    const Vec2 p = Input::MousePosition();
    const float canvasPerPixel = 1.0f / std::max(1e-6f, Canvas::ScaleFor(Camera::ScreenSize()));
    if (Input::GetMouseButtonDown(0)) {
        // Presses on the map itself only; the bars and panels over it keep theirs.
        const Graphic* g = UiSystem::Raycast(Canvas::ScreenToCanvas(p));
        const bool onMap = g && m_View && (&g->Object() == m_View || g->Object().IsDescendantOf(*m_View));
        if (onMap) {
            mIsMouseDown = true;
            mDownPos = mPrevPos = p;
            mIconYAtDown = IconY();
            mMoveSpeed = 0;
        }
    }
    if (mIsMouseDown && Input::GetMouseButton(0)) {
        // Measured from the point of the press rather than added up frame by frame, so the map
        // stays tied to the pointer even after running into a limit.
        SetIconY(mIconYAtDown + (p.y - mDownPos.y) * canvasPerPixel * mScrollRatio);
        mMoveSpeed = (p.y - mPrevPos.y) * canvasPerPixel * 2.0f;
        // Movement within the slop still counts as a tap, so a slightly unsteady press can open a
        // level.
        if (std::fabs(p.y - mDownPos.y) > kTapSlopPixels) Menu_Level::IgnoreNextIconClick();
        mPrevPos = p;
    } else if (mIsMouseDown) {
        mIsMouseDown = false;
        if (std::fabs(p.y - mDownPos.y) > kTapSlopPixels) Menu_Level::CancelIgnoreNextIconClick();
    } else if (mMoveSpeed != 0) {
        SetIconY(IconY() + mMoveSpeed * dt * kInertiaScale);
        // The speed shrinks by a tenth each frame: from 100 it takes 66 frames to fall below 0.1,
        // where it is set to zero.
        mMoveSpeed *= 0.9f;
        if (mMoveSpeed > -0.1f && mMoveSpeed < 0.1f) mMoveSpeed = 0;
    }
    // Wheel up and Page Up show what lies above: the icons move down.
    const float page = (mViewTop - mViewBottom) * 0.8f;
    if (const float wheel = Input::MouseScrollDelta(); wheel != 0) SetIconY(IconY() - wheel * kWheelStep);
    // A page is 80 percent of the view's height, so a strip of the old view stays visible.
    if (Input::GetKeyDown("PageUp")) SetIconY(IconY() - page);
    if (Input::GetKeyDown("PageDown")) SetIconY(IconY() + page);
    // At its lowest position the root shows the top of the map, so Home leads to the highest icons
    // and End to the first ones.
    if (Input::GetKeyDown("Home")) SetIconY(m_LevelIconRoot_MinY);
    if (Input::GetKeyDown("End")) SetIconY(m_LevelIconRoot_MaxY);
}

}  // namespace rs
