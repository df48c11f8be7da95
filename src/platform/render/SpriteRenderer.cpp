/*
 * Looks up an image by name and derives world sizes from its pixel size, so both sizes are zero
 * while no sprite is set.
 */
#include "platform/render/SpriteRenderer.h"

#include <cmath>

#include "platform/scene/SceneObject.h"

namespace rs {

bool SpriteRenderer::SetSprite(const std::string& resourceName) {
    if (resourceName.empty()) {
        mSprite.reset();
        return true;
    }
    mSprite = Resources::LoadImage(resourceName);
    return mSprite.has_value();
}

const std::string& SpriteRenderer::SpriteName() const {
    static const std::string kEmpty;
    return mSprite ? mSprite->name : kEmpty;
}

Vec2 SpriteRenderer::NativeSize() const {
    if (!mSprite) return {};
    return {mSprite->width / kPixelsPerUnit, mSprite->height / kPixelsPerUnit};
}

Vec2 SpriteRenderer::BoundsSize() const {
    const Vec2 n = NativeSize();
    const Vec3 s = Object().LossyScale();
    // The absolute value keeps a mirrored object's size positive: 200 pixels at scale -1.5 give 2
    // * 1.5 = 3 units.
    return {n.x * std::fabs(s.x), n.y * std::fabs(s.y)};
}

}  // namespace rs
