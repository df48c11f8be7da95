#include "platform/render/LineRenderer.h"

#include "platform/scene/SceneObject.h"

namespace rs {

std::vector<Vec3> LineRenderer::WorldPoints() const {
    if (useWorldSpace) return points;
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const Vec3& p : points) out.push_back(Object().TransformPoint(p));
    return out;
}

}  // namespace rs
