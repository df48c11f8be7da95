/*
 * Keeps a time-ordered list of positions, trimmed and extended in LateUpdate, and turns it into a
 * ribbon on request.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"

namespace rs {

void TrailRenderer::LateUpdate(float) {
    const double now = Time::GameTime();
    // Runs before the emitting check, so a trail that has stopped emitting still fades out.
    mPoints.erase(std::remove_if(mPoints.begin(), mPoints.end(), [&](const Point& p) { return now - p.time > time; }),
                  mPoints.end());
    if (!emitting) return;
    const Vec3 pos = Object().Position();
    if (!mPoints.empty() && Vec3::Distance(mPoints.back().position, pos) < minVertexDistance) {
        // Keep the head on the object without piling up points while it stands still.
        if (mPoints.size() >= 2) {
            mPoints.back() = {pos, now};
            return;
        }
    }
    mPoints.push_back({pos, now});
}

Ribbon TrailRenderer::ToRibbon(double now) const {
    std::vector<Vec3> pts;
    std::vector<float> age;
    pts.reserve(mPoints.size());
    age.reserve(mPoints.size());
    for (const Point& p : mPoints) {
        pts.push_back(p.position);
        // 0 is a fresh point, 1 the end of its life: with time 0.3, a point 0.15 s old gets 0.5. A
        // zero lifetime skips the division.
        age.push_back(time > 0 ? std::clamp(static_cast<float>((now - p.time) / time), 0.0f, 1.0f) : 1.0f);
    }
    return RibbonFrom(std::move(pts), age, startWidth, endWidth, startColor, endColor, sortingOrder);
}

}  // namespace rs
