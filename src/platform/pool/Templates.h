#pragma once
// Templates ("BallPrefabs/Ball", "BallPrefabs/Center", …): named builders that fill a fresh
// object with its components and children. Registered by the scene set-up; copied by Instantiate.
#include <functional>
#include <string>
#include <string_view>

namespace rs {

class SceneObject;

class Templates {
public:
    using Builder = std::function<void(SceneObject&)>;
    static void Register(std::string name, Builder builder);
    static bool Has(std::string_view name);
    // A new active object built from the template, named after the template's last path part.
    // nullptr (and an error) for an unknown name.
    static SceneObject* Instantiate(std::string_view name, SceneObject* parent = nullptr);
    static void Clear();
};

}  // namespace rs
