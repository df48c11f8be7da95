/*
 * Maps template names to builder functions and runs the matching one on a newly created object.
 * Registering a name again replaces its builder.
 */
#include "platform/pool/Templates.h"

#include <map>

#include "platform/Log.h"
#include "platform/scene/World.h"

namespace rs {
namespace {
std::map<std::string, Templates::Builder, std::less<>>& Builders() {
    static std::map<std::string, Templates::Builder, std::less<>> b;
    return b;
}
}  // namespace

void Templates::Register(std::string name, Builder builder) { Builders()[std::move(name)] = std::move(builder); }

bool Templates::Has(std::string_view name) { return Builders().find(name) != Builders().end(); }

SceneObject* Templates::Instantiate(std::string_view name, SceneObject* parent) {
    auto it = Builders().find(name);
    if (it == Builders().end()) {
        Log::Error("Didn't find template at:" + std::string(name));
        return nullptr;
    }
    // "BallPrefabs/Ball" gives an object named "Ball"; a name without a slash is used whole. The
    // builder runs after the object has been created under its parent.
    auto slash = name.rfind('/');
    std::string shortName(slash == std::string_view::npos ? name : name.substr(slash + 1));
    SceneObject& obj = World::Create(shortName, parent);
    it->second(obj);
    return &obj;
}

void Templates::Clear() { Builders().clear(); }

}  // namespace rs
