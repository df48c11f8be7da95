#pragma once
// A line through points, its width and colour running from the first point to the last (the
// aiming line, the laser). Points are world positions, or local to the object when
// useWorldSpace is false. Lines and trails are drawn as one kind of ribbon (RibbonFrom).
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

// What the renderer draws for a line or a trail: points in the world, each with its width and
// colour.
struct Ribbon {
    std::vector<Vec3> points;
    std::vector<float> widths;
    std::vector<Color> colors;
    int sortingOrder = 0;
};

// The one way a ribbon is made from points: `along` gives each point's place between the start
// (0) and the end (1) of the style, where width and colour are mixed from start to end.
Ribbon RibbonFrom(std::vector<Vec3> points, const std::vector<float>& along, float startWidth, float endWidth,
                  Color startColor, Color endColor, int sortingOrder);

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
    // The line as drawn: width and colour follow the distance along it, as a player sees them.
    Ribbon ToRibbon() const;
};

}  // namespace rs
