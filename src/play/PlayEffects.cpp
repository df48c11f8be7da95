/*
 * Records effect requests and shows those that have a template, using pooled objects.
 */
#include "play/PlayEffects.h"

#include "platform/pool/Pool.h"
#include "platform/pool/Templates.h"
#include "platform/scene/SceneObject.h"

namespace rs::PlayEffects {

namespace {
std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}
}  // namespace

SceneObject* Show(const std::string& name, Vec3 position, float lifetime, float rotationZ) {
    auto& names = Names();
    // The name is noted before the template check, so effects without a template are listed too.
    // After 4096 names further ones are dropped, which bounds the list until ClearRequested.
    if (names.size() < 4096) names.push_back(name);
    const std::string templateName = "Effects/" + name;
    if (!Templates::Has(templateName)) return nullptr;
    SceneObject* fx = Pool::Take(templateName);
    if (!fx) return nullptr;
    // Detached first, so that the position and angle below are world values.
    fx->SetParent(nullptr);
    fx->SetPosition(position);
    fx->SetLocalEuler({0, 0, rotationZ});
    if (lifetime > 0) Pool::ReturnAfter(*fx, lifetime);
    return fx;
}

const std::vector<std::string>& Requested() { return Names(); }
void ClearRequested() { Names().clear(); }

}  // namespace rs::PlayEffects
