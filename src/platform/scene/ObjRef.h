#pragma once
// A reference to a scene object that outlives frames: a slot index plus a generation. It reads as
// gone once its object is destroyed or handed back to a pool, so a stale reference never touches
// an object that was reused for something else.
#include <cstdint>

namespace rs {

class SceneObject;

struct ObjRef {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t generation = 0;

    // The object, or nullptr when it is gone.
    SceneObject* Get() const;
    bool Alive() const { return Get() != nullptr; }
    explicit operator bool() const { return Alive(); }
    SceneObject* operator->() const { return Get(); }
    bool operator==(const ObjRef&) const = default;
};

}  // namespace rs
