#pragma once
// A line through points, its width and colour running from the first point to the last (the
// aiming line, the laser). Points are world positions, or local to the object when
// useWorldSpace is false.
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class LineRenderer : public Component {
public:
    std::vector<Vec3> points;
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    int sortingOrder = 0;

    void SetPositions(std::vector<Vec3> p) { points = std::move(p); }
    void SetWidth(float w) { startWidth = endWidth = w; }
    void SetColors(Color start, Color end) { startColor = start; endColor = end; }
    // The points in world space.
    std::vector<Vec3> WorldPoints() const;
};

}  // namespace rs
