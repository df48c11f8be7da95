#pragma once
// A text in its rectangle, with <color=…>, <size=…> and <b> mark-up when richText is on,
// aligned and wrapped at the rectangle's width. Sizes are canvas units. Texts let the pointer
// through unless raycastTarget is set.
#include <string>

#include "platform/ui/Graphic.h"

namespace rs {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    explicit Text(std::string t, float size = 32, TextAlign align = TextAlign::MiddleCenter) : Text() {
        text = std::move(t);
        fontSize = size;
        alignment = align;
    }

    std::string text;
    float fontSize = 32;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool richText = true;
    bool wrap = true;
    // A soft dark copy under the text, for titles over busy backgrounds.
    bool shadow = false;
    float lineSpacing = 1.0f;

    // The styled runs at a pixel scale.
    std::vector<TextRun> Runs(float scale) const;
    void Collect(const Rect& px, float scale, std::vector<DrawCommand>& out) const override;
};

}  // namespace rs
