/*
 * Forwards each request to its installed hook, or uses a default when the hook is empty. The test
 * comes first because calling an empty std::function throws.
 */
#include "board/BoardServices.h"

#include "platform/pool/Pool.h"
#include "platform/pool/Templates.h"

namespace rs {

namespace {
// Half of 7.2 by 12.8 units.
constexpr float kViewHalfWidth = 3.6f;
constexpr float kViewHalfHeight = 6.4f;
}  // namespace

SceneObject* BoardServices::CreateEffect(const std::string& name) {
    if (createEffect) return createEffect(name);
    const std::string templateName = "Effects/" + name;
    // Testing first makes an unknown name give nullptr without asking the pool.
    if (!Templates::Has(templateName)) return nullptr;
    return Pool::Take(templateName);
}

void BoardServices::ScaleEffectToScreen(SceneObject& effect) {
    if (scaleEffectToScreen) scaleEffectToScreen(effect);
}

void BoardServices::PlaySoundEffect(const std::string& name, float volume) {
    if (playSoundEffect) playSoundEffect(name, volume);
}

ScreenEdgePoints BoardServices::ScreenEdges(Vec3 p) {
    if (screenEdges) return screenEdges(p);
    // The point (1, 2, 5) gives top (1, 6.4, 5), left (-3.6, 2, 5) and right (3.6, 2, 5).
    return {{p.x, kViewHalfHeight, p.z}, {-kViewHalfWidth, p.y, p.z}, {kViewHalfWidth, p.y, p.z}};
}

void BoardServices::Reset() {
    createEffect = {};
    scaleEffectToScreen = {};
    playSoundEffect = {};
    screenEdges = {};
}

}  // namespace rs
