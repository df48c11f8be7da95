#pragma once
// A backing plate for a group of interface objects: a colour, optionally fading vertically into
// `bottomColor`, with an optional picture. It catches the pointer, so what lies under it does not.
#include "platform/ui/Image.h"

namespace rs {

class Panel : public Image {
public:
    bool gradient = false;
    Color bottomColor = Color::Black();

    void Collect(const Rect& px, float scale, std::vector<DrawCommand>& out) const override;
};

}  // namespace rs
