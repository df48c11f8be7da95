#pragma once
// Something an interface object draws in its rectangle. A graphic with raycastTarget catches
// the pointer: it answers the over-interface test and takes taps for the buttons above it.
#include <vector>

#include "platform/math/Rect.h"
#include "platform/render/DrawCommand.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace rs {

class Graphic : public Component, public IFadeable {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplied into the colour; buttons use it for their pressed and disabled looks.
    Color tint = Color::White();

    Color DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
    // Draw commands for the graphic in pixel rectangle `px` (origin top-left); `scale` turns
    // canvas units into pixels.
    virtual void Collect(const Rect& px, float scale, std::vector<DrawCommand>& out) const = 0;

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }
};

}  // namespace rs
