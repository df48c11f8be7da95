/*
 * Turns a line's points into a ribbon with a width and a colour per point. ToRibbon brings the
 * points into world space, measures how far along the line each one lies, and hands those
 * fractions to RibbonFrom for mixing.
 */
#include "platform/render/LineRenderer.h"

#include "platform/scene/SceneObject.h"

namespace rs {

Ribbon RibbonFrom(std::vector<Vec3> points, const std::vector<float>& along, float startWidth, float endWidth,
                  Color startColor, Color endColor, int sortingOrder) {
    Ribbon r;
    r.sortingOrder = sortingOrder;
    r.widths.reserve(points.size());
    r.colors.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A point without an entry in `along` takes the end style.
        const float t = i < along.size() ? along[i] : 1.0f;
        r.widths.push_back(startWidth + (endWidth - startWidth) * t);
        r.colors.push_back({startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
                            startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t});
    }
    r.points = std::move(points);
    return r;
}

std::vector<Vec3> LineRenderer::WorldPoints() const {
    if (useWorldSpace) return points;
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const Vec3& p : points) out.push_back(Object().TransformPoint(p));
    return out;
}

Ribbon LineRenderer::ToRibbon() const {
    std::vector<Vec3> pts = WorldPoints();
    std::vector<float> along(pts.size(), 0);
    for (std::size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Vec3::Distance(pts[i - 1], pts[i]);
    // Points at x = 0, 1 and 4 give 0, 0.25 and 1 after the division. When all points coincide the
    // total becomes 1, so every fraction stays 0 and the start style is used.
    const float total = !along.empty() && along.back() > 0 ? along.back() : 1.0f;
    for (float& a : along) a /= total;
    return RibbonFrom(std::move(pts), along, startWidth, endWidth, startColor, endColor, sortingOrder);
}

}  // namespace rs
