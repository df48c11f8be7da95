#pragma once
// The physics world of the game: rigid bodies and colliders as components of scene objects, ray
// casts and sphere sweeps with layer masks, contact reports. Everything moves in the x-y plane;
// "spheres" are circles there. Units are world units (a board ball is about 0.64 across), angles
// of scene objects are degrees, angular velocities are radians per second about z.
//
// How scene objects map to bodies:
//  - A collider joins the rigid body of the nearest object at or above it that has an active
//    RigidBody. A kinematic RigidBody that sits under another RigidBody does not make a body of
//    its own: its colliders join the body above (a board ball is a fixed part of the turning
//    cluster, yet stays its own object, which may be re-parented out of the cluster at any time).
//    Colliders with no body above them are static.
//  - The collider's own object (the ball, not the centre) is the one reported by queries and
//    contacts, and its layer (which may change at any time) decides the layer masks.
//  - Objects moved by game code are teleported before each step; after the step dynamic bodies
//    write their pose back to their objects.
//  - Contacts with a kinematic body or a trigger are reported but push nothing: kinematic bodies
//    are moved only by their transform, and the game pushes the cluster explicitly.
//  - Such held parts (the board balls) are kept in the body's own frame, so a turning cluster of
//    a thousand balls costs the step almost nothing; they touch every other shape, but not the
//    held parts of another body.
//
// Contact begins are delivered after the step, to every component of both objects
// (Component::OnContactBegin(other)), once per beginning of a touch; a handler may hide or
// destroy objects.
//
// Bad input (non-finite values, negative radii or lengths) is logged as an error and ignored.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"
#include "platform/scene/ObjRef.h"

namespace rs {

class SceneObject;

namespace physics_detail {
struct BodyProxy;
struct ColliderProxy;
struct Access;
}  // namespace physics_detail

// Axes held still by a rigid body. Only x, y and the turn about z exist in the plane; the z
// flags are accepted so that templates can say "all position" and "all rotation".
namespace RigidBodyConstraints {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t FreezePositionX = 1u << 1;
inline constexpr std::uint32_t FreezePositionY = 1u << 2;
inline constexpr std::uint32_t FreezePositionZ = 1u << 3;
inline constexpr std::uint32_t FreezeRotationX = 1u << 4;
inline constexpr std::uint32_t FreezeRotationY = 1u << 5;
inline constexpr std::uint32_t FreezeRotationZ = 1u << 6;
inline constexpr std::uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr std::uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr std::uint32_t FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidBodyConstraints

class RigidBody : public Component {
public:
    ~RigidBody() override;

    // Kinematic bodies move only with their transform, never by a velocity.
    bool IsKinematic() const { return mKinematic; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return mUseGravity; }
    void SetUseGravity(bool useGravity);
    float GravityScale() const { return mGravityScale; }
    void SetGravityScale(float scale);

    std::uint32_t Constraints() const { return mConstraints; }
    void SetConstraints(std::uint32_t constraints);
    // Freezes or releases the turn about z; the other constraints are kept. Releasing starts
    // from rest.
    void FreezeRotation(bool freeze);
    bool RotationFrozen() const { return (mConstraints & RigidBodyConstraints::FreezeRotationZ) != 0; }

    // Velocity damping: each step v *= 1 / (1 + dt * drag).
    float Drag() const { return mDrag; }
    void SetDrag(float drag);
    float AngularDrag() const { return mAngularDrag; }
    void SetAngularDrag(float drag);

    float Mass() const { return mMass; }
    void SetMass(float mass);
    // Moment of inertia about z through the object's origin. Until set, it is worked out from
    // the colliders on the body's own object (a circle counts as a solid sphere, 2/5 m r²).
    float Inertia() const;
    void SetInertia(float inertia);
    bool InertiaSet() const { return mInertiaSet; }

    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    // Radians per second; x and y are always 0 (and ignored when set).
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 w);
    float AngularVelocityZ() const { return AngularVelocity().z; }
    void SetAngularVelocityZ(float w) { SetAngularVelocity({0, 0, w}); }

    // A force acting through the next step only (its impulse is force × step). At a world
    // point it also turns the body: the change of angular velocity is torque × step / inertia.
    void AddForce(Vec2 force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint);
    void AddTorque(float torque);

    // True while the physics world has a body of its own for this component (false when it is
    // inactive or folded into a body above it).
    bool HasOwnBody() const;

    void OnShow() override;
    void OnHide() override;
    void OnParentChanged() override;
    void OnDestroy() override;

private:
    friend class Physics;
    friend struct physics_detail::Access;
    void Changed();
    void DropProxy(bool objectAlive);
    void NoteForce();

    bool mKinematic = false;
    bool mUseGravity = true;
    float mGravityScale = 1;
    std::uint32_t mConstraints = RigidBodyConstraints::None;
    float mDrag = 0;
    float mAngularDrag = 0.05f;
    float mMass = 1;
    float mInertia = 0;
    bool mInertiaSet = false;
    // Held until the body exists, then handed to it.
    Vec2 mVelocity{};
    float mAngularVelocity = 0;
    Vec2 mPendingForce{};
    float mPendingTorque = 0;
    physics_detail::BodyProxy* mProxy = nullptr;
};

class Collider : public Component {
public:
    ~Collider() override;
    // Triggers report contacts and pass through everything.
    bool IsTrigger() const { return mTrigger; }
    void SetTrigger(bool trigger);
    // Centre of the shape in the object's local frame.
    Vec2 Offset() const { return mOffset; }
    void SetOffset(Vec2 offset);

    void OnShow() override;
    void OnHide() override;
    void OnParentChanged() override;
    void OnDestroy() override;

protected:
    void Changed();

private:
    friend class Physics;
    friend struct physics_detail::Access;
    bool mTrigger = false;
    Vec2 mOffset{};
    physics_detail::ColliderProxy* mProxy = nullptr;
};

// A circle; its world radius is the radius times the larger of the object's x and y scale.
class CircleCollider : public Collider {
public:
    explicit CircleCollider(float radius = 0.5f);
    float Radius() const { return mRadius; }
    void SetRadius(float radius);
    // Radius × the object's scale.
    float WorldRadius() const;

private:
    float mRadius;
};

// A rectangle of the given size in the object's local units (scaled with the object).
class BoxCollider : public Collider {
public:
    explicit BoxCollider(Vec2 size = {1, 1});
    Vec2 Size() const { return mSize; }
    void SetSize(Vec2 size);

private:
    Vec2 mSize;
};

struct RaycastHit {
    SceneObject* object = nullptr;  // the collider's object
    ObjRef ref;
    Vec2 point;       // contact point (for a sweep starting inside: the other shape's nearest point)
    Vec2 normal;      // surface normal at the point, facing the caster
    float distance = 0;  // along the ray or sweep; 0 for a sweep that starts overlapping
    Vec2 centroid;    // ray: the point; sweep: the sphere's centre at contact
};

enum class QueryTriggers { Collide, Ignore };

class Physics {
public:
    static constexpr float kDefaultGravity = -9.81f;

    // Lets the frame loop's fixed step drive the world.
    static void Install();
    // One step: brings bodies and colliders up to date with the scene, simulates, writes poses
    // back, then delivers contact begins.
    static void Step(float dt);
    static Vec2 Gravity();
    static void SetGravity(Vec2 g);
    // Whether two layers' colliders touch each other (all pairs do by default; queries ignore
    // this and use their mask).
    static void SetLayerCollision(int layerA, int layerB, bool collide);
    static bool LayersCollide(int layerA, int layerB);

    // Forgets every body and collider state (the world is emptied); gravity and the layer
    // table go back to their defaults. Components that still exist rejoin at the next step.
    static void Reset();

    // Makes bodies and colliders match the scene now. The step always does it; queries do it
    // when colliders or bodies were shown, hidden, added or changed since, and read layers and
    // trigger flags live. A plain move by game code reaches the queries at the next step, or
    // through this call.
    static void SyncTransforms();

    // First hit along the ray within maxDistance; a ray starting inside a shape does not hit it.
    static std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float maxDistance,
                                             std::uint32_t layerMask = Layers::All,
                                             QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider a circle of the radius touches while moving maxDistance along direction,
    // nearest first (ties in a fixed order). Shapes overlapping the start come first, at 0.
    static std::vector<RaycastHit> SphereCastAll(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                                                 std::uint32_t layerMask = Layers::All,
                                                 QueryTriggers triggers = QueryTriggers::Collide);
    // The same, into a vector the caller keeps (no allocation once it has grown).
    static void SphereCastAll(Vec2 origin, float radius, Vec2 direction, float maxDistance, std::uint32_t layerMask,
                              QueryTriggers triggers, std::vector<RaycastHit>& hits);
    // The nearest of SphereCastAll's hits that `take` accepts (asked nearest first), found
    // without trying the shapes beyond it: a long sweep costs what its way to that hit costs.
    static std::optional<RaycastHit> SphereCastFirst(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                                                     std::uint32_t layerMask, QueryTriggers triggers,
                                                     const std::function<bool(const RaycastHit&)>& take);
    // Nearest sweep hit, if any.
    static std::optional<RaycastHit> SphereCast(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                                                std::uint32_t layerMask = Layers::All,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    // Objects whose colliders overlap the circle.
    static std::vector<SceneObject*> OverlapCircle(Vec2 center, float radius,
                                                   std::uint32_t layerMask = Layers::All,
                                                   QueryTriggers triggers = QueryTriggers::Collide);

    // For tests and diagnostics.
    static int BodyCount();
    static int ColliderCount();
};

}  // namespace rs
