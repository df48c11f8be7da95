#pragma once
// Behaviour attached to a scene object. The world calls the hooks:
//   OnCreate  once, when the component is added (the object may be inactive)
//   OnShow    each time it becomes active (object shown and component enabled)
//   Start     once, before its first Update
//   FixedUpdate each physics step; Update and LateUpdate each frame, while active
//   OnHide    each time it stops being active; routines owned by its object stop then
//   OnDestroy once, when its object is destroyed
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
    virtual void OnDestroy() {}
    // A physics contact began with another object (solid or trigger), reported once per contact.
    virtual void OnContactBegin(SceneObject& /*other*/) {}

private:
    friend class SceneObject;
    friend class World;
    SceneObject* mObject = nullptr;
    bool mEnabled = true;
    bool mStarted = false;
};

}  // namespace rs
