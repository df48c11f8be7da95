#pragma once
// What a scene object shows: a sprite (an image resource at 100 pixels per world unit, pivot at
// its middle) with a tint, drawn in order of `sortingOrder`, then z. The render back ends read
// these; the game only sets them.
#include <optional>
#include <string>

#include "platform/math/Vec.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace rs {

inline constexpr float kPixelsPerUnit = 100.0f;

class SpriteRenderer : public Component, public IFadeable {
public:
    // Loads the image by resource name ("Balls/Red"); an empty name clears the sprite.
    // Returns false (and keeps no sprite) when the image is missing.
    bool SetSprite(const std::string& resourceName);
    void ClearSprite() { mSprite.reset(); }
    const std::optional<ImageInfo>& Sprite() const { return mSprite; }
    const std::string& SpriteName() const;

    Color color = Color::White();
    int sortingOrder = 0;
    bool flipX = false;

    // Size in world units at scale 1 (0 when there is no sprite).
    Vec2 NativeSize() const;
    // Drawn width and height in the world, with the object's scale.
    Vec2 BoundsSize() const;

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }

private:
    std::optional<ImageInfo> mSprite;
};

}  // namespace rs
