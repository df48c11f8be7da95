#pragma once
// A named object in a scene: tag, physics layer, active flag, parent and children, a local
// transform in the x-y plane (rotation about z), and components found by type.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace rs {

namespace scene_detail {
// dynamic_cast walks the class tree on every call, and objects are asked for the same few
// component types thousands of times a frame. Whether a component's concrete type is a T (and
// where its T part sits) never changes, so it is worked out once per concrete type.
struct CastEntry {
    const std::type_info* concrete;
    std::ptrdiff_t offset;  // kNotA when the concrete type is not a T
};
inline constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
inline constexpr int kCastMemory = 16;

template <class T>
T* CastTo(Component* c) {
    // Plain arrays: no guard on each use. Past kCastMemory types it just casts.
    thread_local CastEntry known[kCastMemory];
    thread_local int count = 0;
    const std::type_info* concrete = &typeid(*c);
    for (int k = 0; k < count; ++k)
        if (known[k].concrete == concrete)
            return known[k].offset == kNotA ? nullptr
                                            : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + known[k].offset);
    T* t = dynamic_cast<T*>(c);
    if (count < kCastMemory)
        known[count++] = {concrete, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA};
    return t;
}
}  // namespace scene_detail

class SceneObject {
public:
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    const std::string& Tag() const { return mTag; }
    void SetTag(std::string tag) { mTag = std::move(tag); }
    int Layer() const { return mLayer; }
    std::string_view LayerName() const;
    void SetLayer(int layer);
    // Unknown names log an error and keep the layer.
    void SetLayer(std::string_view layerName);
    // How many times any object's layer has changed: caches of layers (the physics queries'
    // per-body layer sets) compare it. Only ever grows, so a cache never meets an old count again.
    static std::uint64_t LayerChanges() { return sLayerChanges; }

    bool ActiveSelf() const { return mActiveSelf; }
    bool ActiveInHierarchy() const { return mActiveInHierarchy; }
    // Shows or hides the object and its subtree; components hear OnShow / OnHide, parent first.
    void SetActive(bool active);

    SceneObject* Parent() const { return mParent; }
    // Re-parents; with keepWorld the world position, rotation and scale are kept.
    void SetParent(SceneObject* parent, bool keepWorld = false);
    const std::vector<SceneObject*>& Children() const { return mChildren; }
    // A direct child by name, or a path of names separated by '/'.
    SceneObject* FindChild(std::string_view path) const;
    bool IsDescendantOf(const SceneObject& ancestor) const;
    SceneObject& Root();

    // Local transform. Euler angles in degrees; only z turns objects in the plane.
    Vec3 LocalPosition() const { return mLocalPosition; }
    void SetLocalPosition(Vec3 p);
    Vec3 LocalEuler() const { return mLocalEuler; }
    void SetLocalEuler(Vec3 e);
    Vec3 LocalScale() const { return mLocalScale; }
    void SetLocalScale(Vec3 s);
    void SetLocalScale(float s) { SetLocalScale(Vec3{s, s, s}); }

    // World transform through the parent chain.
    Vec3 Position() const;
    void SetPosition(Vec3 p);
    float RotationZ() const;
    void SetRotationZ(float degrees);
    Vec3 LossyScale() const;
    // Local point of this object to world, and back.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Bumped on every transform change that did not come from physics.
    std::uint32_t TransformVersion() const { return mTransformVersion; }
    // Used by the physics layer to write a body's pose without marking it as moved by the game.
    void SetWorldPoseFromPhysics(Vec2 position, float rotationZ);

    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        owned->mHooks = Component::HooksOf<T>();
        Attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* Get() const {
        for (const auto& c : mComponents)
            if (T* t = scene_detail::CastTo<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetInChildren(bool includeInactive = false) const {
        if (!includeInactive && !mActiveInHierarchy) return nullptr;
        if (T* t = Get<T>()) return t;
        for (SceneObject* child : mChildren)
            if (T* t = child->GetInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !mActiveInHierarchy) return;
        for (const auto& c : mComponents)
            if (T* t = scene_detail::CastTo<T>(c.get())) out.push_back(t);
        for (SceneObject* child : mChildren) child->GetAllInChildren<T>(out, includeInactive);
    }
    template <class T>
    bool Remove() {
        for (const auto& c : mComponents)
            if (T* t = scene_detail::CastTo<T>(c.get())) { Detach(t); return true; }
        return false;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return mComponents; }

    ObjRef Ref() const { return {mIndex, mGeneration}; }
    // Makes references taken so far read as gone (the object is being reused).
    void Invalidate();
    // Keeps the object (a root object) alive across scene loads.
    void KeepAcrossScenes();
    bool KeptAcrossScenes() const { return mPersistent; }
    // Destroyed at the end of the frame, with its subtree.
    void Destroy();
    bool DestroyPending() const { return mDestroyPending; }
    const std::string& SceneName() const { return mScene; }

private:
    friend class World;
    friend class Component;
    SceneObject(std::string name, std::uint32_t index, std::uint32_t generation);
    void Attach(std::unique_ptr<Component> component);
    void Detach(Component* component);
    void PropagateActive(bool parentActive);
    void RemoveChild(SceneObject* child);
    void MarkTransformChanged();
    void TellParentChanged();
    struct Affine {
        float a, b, c, d, tx, ty;  // [a c tx; b d ty]
    };
    Affine LocalMatrix() const;
    Affine WorldMatrix() const;

    // What the frame walks and the physics sync read of every object, first: one cache line.
    int mLayer = 0;
    std::uint32_t mTransformVersion = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = true;
    bool mPersistent = false;
    bool mDestroyPending = false;
    SceneObject* mParent = nullptr;
    std::vector<std::unique_ptr<Component>> mComponents;
    std::vector<SceneObject*> mChildren;
    Vec3 mLocalPosition{};
    Vec3 mLocalEuler{};
    Vec3 mLocalScale{1, 1, 1};
    std::string mName;
    std::string mTag = "Untagged";
    std::uint32_t mIndex;
    std::uint32_t mGeneration;
    std::string mScene;
    static inline std::uint64_t sLayerChanges = 0;
};

}  // namespace rs
