#pragma once
// Object pools per template name. A taken object comes back as it was left when it was
// returned; its owner rebuilds its state. Returning hides the object and makes references to it
// read as gone.
#include <cstddef>
#include <string>
#include <string_view>

namespace rs {

class SceneObject;

class Pool {
public:
    // An active object of the template: a pooled one if any, else a new one. nullptr when the
    // template is unknown.
    static SceneObject* Take(std::string_view templateName, SceneObject* parent = nullptr);
    // Hides the object and keeps it for reuse (objects not made by a pool are destroyed).
    static void Return(SceneObject& obj);
    // Returns the object after a delay of game time, unless it is returned or destroyed sooner.
    static void ReturnAfter(SceneObject& obj, float seconds);
    static std::size_t PooledCount(std::string_view templateName);
    // Destroys every pooled object (scene changes call this for pools of the old scene).
    static void Clear();
};

}  // namespace rs
