#pragma once
// A window onto a larger content: dragging moves the child named "Content" (a UiRect), kept
// within its bounds, and what lies outside the view is cut off.
#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class UiRect;

class ScrollView : public Component {
public:
    bool horizontal = false;
    bool vertical = true;

    UiRect* Content() const;
    // Moves the content by a canvas offset, clamped so that it never leaves a gap.
    void ScrollBy(Vec2 delta);
    // 0 at the top (or left) end, 1 at the other.
    float NormalizedPosition() const;
    void SetNormalizedPosition(float t);
};

}  // namespace rs
