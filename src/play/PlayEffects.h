#pragma once
// Named effects of the level ("Combo", "HitWall", "Compliment_1", …). An effect is made from the
// template "Effects/" + name when the scene has configured one, and otherwise is nothing; the
// rules never depend on an effect being there. The names asked for are kept so that headless
// runs can tell what would have been seen.
#include <string>
#include <vector>

#include "platform/math/Vec.h"

namespace rs {

class SceneObject;

namespace PlayEffects {

// Shows the effect at a world position, turned about z, returned to its pool after `lifetime`
// seconds (never when lifetime <= 0). nullptr when no template is configured.
SceneObject* Show(const std::string& name, Vec3 position, float lifetime, float rotationZ = 0.0f);

// Every effect asked for since the last clear, in order.
const std::vector<std::string>& Requested();
void ClearRequested();

}  // namespace PlayEffects
}  // namespace rs
