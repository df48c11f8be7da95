#pragma once
// A fading ribbon behind a moving object (the flying ball's trail): the object's position is
// recorded each frame, and a point lives for `time` seconds of game time. Width and colour run
// from the head (start) to the tail (end).
#include <vector>

#include "platform/math/Vec.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Component.h"

namespace rs {

class TrailRenderer : public Component {
public:
    struct Point {
        Vec3 position;
        double time;
    };
    float time = 0.3f;
    float startWidth = 0.3f;
    float endWidth = 0.0f;
    Color startColor = Color::White();
    Color endColor = Color::Clear();
    // A new point is kept only after the object has moved this far.
    float minVertexDistance = 0.05f;
    bool emitting = true;
    int sortingOrder = 0;

    // Forgets the recorded points (a pooled ball starting a new flight).
    void Clear() { mPoints.clear(); }
    // Oldest first; the last point is the head.
    const std::vector<Point>& Points() const { return mPoints; }
    // The trail as drawn at game time `now`: width and colour follow each point's age, from the
    // head (start) to the end of its life (end).
    Ribbon ToRibbon(double now) const;

    void OnShow() override { Clear(); }
    void LateUpdate(float dt) override;

private:
    std::vector<Point> mPoints;
};

}  // namespace rs
