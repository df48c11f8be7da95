#pragma once
// A picture (or a plain colour when it has no sprite) filling its rectangle. Filled images show
// only `fillAmount` of themselves: from one side (horizontal, vertical) or as a clockwise sweep
// from the top (radial), as score bars and timers do.
#include <string>

#include "platform/ui/Graphic.h"

namespace rs {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    // Horizontal: fill from the left (false) or the right (true); vertical: bottom or top;
    // radial: clockwise (false) or counter-clockwise (true).
    bool fillReversed = false;
    // Keep the picture's proportions inside the rectangle.
    bool preserveAspect = false;

    // Sets the picture by resource name; an empty name or a missing picture leaves a plain colour.
    bool SetSprite(const std::string& resourceName);
    const std::string& Sprite() const { return mSprite; }

    void Collect(const Rect& px, float scale, std::vector<DrawCommand>& out) const override;

protected:
    std::string mSprite;
    int mWidth = 0, mHeight = 0;
};

}  // namespace rs
