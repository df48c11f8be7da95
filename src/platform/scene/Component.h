#pragma once
// Behaviour attached to a scene object. The world calls the hooks:
//   OnCreate  once, when the component is added (the object may be inactive)
//   OnShow    each time it becomes active (object shown and component enabled)
//   Start     once, before its first Update
//   FixedUpdate each physics step; Update and LateUpdate each frame, while active
//   OnHide    each time it stops being active; routines owned by its object stop then
//   OnParentChanged  its object, or one above it, was given another parent
//   OnDestroy once, when its object is destroyed
#include <type_traits>

namespace rs {

class SceneObject;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *mObject; }
    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    // Active: enabled and its object active in the hierarchy.
    bool IsActive() const;

    virtual void OnCreate() {}
    virtual void OnShow() {}
    virtual void Start() {}
    virtual void FixedUpdate(float /*dt*/) {}
    virtual void Update(float /*dt*/) {}
    virtual void LateUpdate(float /*dt*/) {}
    virtual void OnHide() {}
    virtual void OnParentChanged() {}
    virtual void OnDestroy() {}
    // A physics contact began with another object (solid or trigger), reported once per contact.
    virtual void OnContactBegin(SceneObject& /*other*/) {}

    // Which per-step hooks the concrete class overrides (bits of `Hook`), so that the frame walk
    // skips the empty ones: most components of a big cluster update nothing.
    enum Hook : unsigned char { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllHooks = 7 };
    // A hook the class keeps private cannot be inspected; it counts as overridden.
    template <class T>
    static constexpr unsigned char HooksOf() {
        unsigned char h = kAllHooks;
        if constexpr (requires { &T::FixedUpdate; })
            if (std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)(float)>) h &= ~kFixedUpdate;
        if constexpr (requires { &T::Update; })
            if (std::is_same_v<decltype(&T::Update), void (Component::*)(float)>) h &= ~kUpdate;
        if constexpr (requires { &T::LateUpdate; })
            if (std::is_same_v<decltype(&T::LateUpdate), void (Component::*)(float)>) h &= ~kLateUpdate;
        return h;
    }

    unsigned char HookBits() const { return mHooks; }
    bool Started() const { return mStarted; }

private:
    friend class SceneObject;
    friend class World;
    SceneObject* mObject = nullptr;
    unsigned char mHooks = kAllHooks;  // set from the concrete type when added
    bool mEnabled = true;
    bool mStarted = false;
};

}  // namespace rs
