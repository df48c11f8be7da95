/*
 * Ties the RigidBody and collider components to proxies that the shared State lists for the sync.
 * A proxy is made the first time its component is shown, survives hiding and is deleted on destroy
 * or in the destructor. Ownership changes reset epochSeen or go through InvalidateBelow, so the
 * next sync looks up again which body a shape belongs to. Forces are summed in the component, and
 * its proxy is queued in State::forced.
 */
#include "platform/physics/PhysicsInternal.h"

// The components: their setters check their input, store it and mark the world for a sync;
// a body that exists takes velocities and settings at once.

namespace rs {
using namespace physics_detail;

// ---- RigidBody ---------------------------------------------------------------------------------

RigidBody::~RigidBody() {
    if (!mProxy) return;
    // Not through OnDestroy: the object may be half torn down, so it is not walked and every
    // proxy asks again who owns it.
    ++S().epoch;
    DropProxy(false);
}

void RigidBody::OnShow() {
    State& s = S();
    if (!mProxy) {
        mProxy = new BodyProxy();
        mProxy->rb = this;
        mProxy->obj = &Object();
        mProxy->slot = s.bodies.size();
        s.bodies.push_back(mProxy);
    }
    // Forces added before the first show found no proxy to queue, so their sums waited in the
    // component; they are listed now.
    if (mPendingForce.x != 0 || mPendingForce.y != 0 || mPendingTorque != 0) NoteForce();
    InvalidateBelow(Object());
}

void RigidBody::OnHide() { InvalidateBelow(Object()); }

// The components at and below hear it too, so each looks after its own proxy.
void RigidBody::OnParentChanged() {
    if (!mProxy) return;
    // The epoch starts at 1 and counts up, so 0 marks the proxy as having to ask again.
    mProxy->epochSeen = 0;
    ++S().ownershipChanges;
    S().dirty = true;
}

void RigidBody::NoteForce() {
    // forceListed keeps a proxy in the list once, however many forces arrive. With no proxy the
    // sums simply stay pending until OnShow.
    if (!mProxy || mProxy->forceListed) return;
    mProxy->forceListed = true;
    S().forced.push_back(mProxy);
}

void RigidBody::OnDestroy() {
    if (!mProxy) return;
    DropProxy(true);  // the colliders at and below look for their body again
}

void RigidBody::DropProxy(bool objectAlive) {
    State& s = S();
    DestroyBody(*mProxy, objectAlive);
    // The list holds raw pointers, so the proxy has to leave it before the delete below.
    if (mProxy->forceListed) EraseFrom(s.forced, mProxy);
    // Removal moves the last proxy into the gap: dropping slot 1 of 4 puts the proxy from slot 3
    // into slot 1 and corrects its slot. Order in bodies is therefore not kept. If this proxy is
    // the last, it is assigned to itself and popped.
    s.bodies[mProxy->slot] = s.bodies.back();
    s.bodies[mProxy->slot]->slot = mProxy->slot;
    s.bodies.pop_back();
    delete mProxy;
    mProxy = nullptr;
    ++s.ownershipChanges;
    s.dirty = true;
}

void RigidBody::Changed() {
    S().dirty = true;
    if (mProxy && mProxy->body) ApplySettings(*mProxy);
}

void RigidBody::SetKinematic(bool kinematic) {
    if (mKinematic == kinematic) return;
    mKinematic = kinematic;
    // A kinematic body under another one folds into it; the colliders below change hands.
    if (mProxy) InvalidateBelow(Object());
    Changed();
}

void RigidBody::SetUseGravity(bool useGravity) {
    mUseGravity = useGravity;
    Changed();
}

void RigidBody::SetGravityScale(float scale) {
    if (!CheckFinite(scale, "gravity scale")) return;
    mGravityScale = scale;
    Changed();
}

void RigidBody::SetConstraints(std::uint32_t constraints) {
    const bool wasFrozen = RotationFrozen();
    mConstraints = constraints;
    // Only the change from free to frozen clears the stored spin; while frozen, SetAngularVelocity
    // ignores new values.
    if (RotationFrozen() && !wasFrozen) mAngularVelocity = 0;
    Changed();
}

void RigidBody::FreezeRotation(bool freeze) {
    std::uint32_t c = mConstraints;
    if (freeze) c |= RigidBodyConstraints::FreezeRotationZ;
    else c &= ~RigidBodyConstraints::FreezeRotationZ;
    // Goes through SetConstraints so that freezing also clears the stored spin; the position bits
    // in c are kept.
    SetConstraints(c);
}

void RigidBody::SetDrag(float drag) {
    if (!CheckFinite(drag, "drag")) return;
    if (drag < 0) {
        Log::Error("Physics:negative drag");
        return;
    }
    mDrag = drag;
    Changed();
}

void RigidBody::SetAngularDrag(float drag) {
    if (!CheckFinite(drag, "angular drag")) return;
    if (drag < 0) {
        Log::Error("Physics:negative angular drag");
        return;
    }
    mAngularDrag = drag;
    Changed();
}

void RigidBody::SetMass(float mass) {
    if (!CheckFinite(mass, "mass")) return;
    // Zero is refused here, whereas drag accepts it.
    if (mass <= 0) {
        Log::Error("Physics:mass must be positive");
        return;
    }
    mMass = mass;
    // Raised before Changed, which may run ApplySettings straight away.
    if (mProxy) mProxy->massDirty = true;
    Changed();
}

float RigidBody::Inertia() const {
    // Once SetInertia has been accepted its value wins, and a later SetMass leaves it alone.
    if (mInertiaSet) return mInertia;
    return DefaultInertia(*this);
}

void RigidBody::SetInertia(float inertia) {
    if (!CheckFinite(inertia, "inertia")) return;
    if (inertia <= 0) {
        Log::Error("Physics:inertia must be positive");
        return;
    }
    mInertia = inertia;
    mInertiaSet = true;
    if (mProxy) mProxy->massDirty = true;
    Changed();
}

// A proxy alone is not enough: its body stays null while the component has no Box2D body of its
// own.
bool RigidBody::HasOwnBody() const { return mProxy && mProxy->body; }

Vec2 RigidBody::Velocity() const { return HasOwnBody() ? V(mProxy->body->GetLinearVelocity()) : mVelocity; }

void RigidBody::SetVelocity(Vec2 v) {
    if (!CheckFinite(v, "velocity")) return;
    mVelocity = v;
    // For a kinematic body the value is only stored; its Box2D body is not told.
    if (HasOwnBody() && !mKinematic) mProxy->body->SetLinearVelocity(B(v));
}

Vec3 RigidBody::AngularVelocity() const {
    return {0, 0, HasOwnBody() ? mProxy->body->GetAngularVelocity() : mAngularVelocity};
}

void RigidBody::SetAngularVelocity(Vec3 w) {
    // Only z matters in 2D, so x and y are neither checked nor used. The value reaches Box2D
    // unconverted, in radians per second.
    if (!CheckFinite(w.z, "angular velocity")) return;
    if (RotationFrozen()) return;
    mAngularVelocity = w.z;
    if (HasOwnBody() && !mKinematic) mProxy->body->SetAngularVelocity(w.z);
}

void RigidBody::AddForce(Vec2 force) {
    if (!CheckFinite(force, "force")) return;
    mPendingForce += force;
    NoteForce();
}

void RigidBody::AddForceAtPosition(Vec2 force, Vec2 worldPoint) {
    if (!CheckFinite(force, "force") || !CheckFinite(worldPoint, "force position")) return;
    const Vec2 center = HasOwnBody() ? V(mProxy->body->GetWorldCenter()) : Object().Position().xy();
    mPendingForce += force;
    // The lever arm is fixed at the time of the call. A force of (0, 3) applied 2 units to the
    // right of the centre adds a torque of magnitude 6; one through the centre adds none.
    mPendingTorque += Vec2::Cross(worldPoint - center, force);
    NoteForce();
}

void RigidBody::AddTorque(float torque) {
    if (!CheckFinite(torque, "torque")) return;
    mPendingTorque += torque;
    NoteForce();
}

// ---- colliders ---------------------------------------------------------------------------------

Collider::~Collider() { OnDestroy(); }

void Collider::OnShow() {
    State& s = S();
    if (!mProxy) {
        mProxy = new ColliderProxy();
        mProxy->col = this;
        mProxy->obj = &Object();
        mProxy->circle = dynamic_cast<CircleCollider*>(this) != nullptr;
        // Serials are not reused when a slot is, so Key can tell a new collider from a deleted
        // one.
        mProxy->serial = ++s.serial;
        mProxy->slot = s.colliders.size();
        s.colliders.push_back(mProxy);
    }
    mProxy->paramsDirty = true;
    mProxy->epochSeen = 0;
    s.dirty = true;
}

void Collider::OnHide() {
    if (mProxy) mProxy->epochSeen = 0;
    S().dirty = true;
}

void Collider::OnParentChanged() {
    if (mProxy) mProxy->epochSeen = 0;
    S().dirty = true;
}

void Collider::OnDestroy() {
    // The destructor calls this again after a normal destroy; the null proxy makes that second
    // call do nothing.
    if (!mProxy) return;
    State& s = S();
    // The fixture's user data leads back to the proxy, so the fixture goes first.
    DestroyFixture(*mProxy);
    s.colliders[mProxy->slot] = s.colliders.back();
    s.colliders[mProxy->slot]->slot = mProxy->slot;
    s.colliders.pop_back();
    delete mProxy;
    mProxy = nullptr;
    s.dirty = true;
}

void Collider::Changed() {
    if (mProxy) mProxy->paramsDirty = true;
    S().dirty = true;
}

void Collider::SetTrigger(bool trigger) {
    mTrigger = trigger;
    Changed();
}

void Collider::SetOffset(Vec2 offset) {
    if (!CheckFinite(offset, "collider offset")) return;
    mOffset = offset;
    Changed();
}

// The radius is preset because SetRadius leaves the field untouched when it refuses a value:
// CircleCollider(-1) ends up with 0.5.
CircleCollider::CircleCollider(float radius) : mRadius(0.5f) { SetRadius(radius); }

void CircleCollider::SetRadius(float radius) {
    if (!CheckFinite(radius, "radius")) return;
    if (radius < 0) {
        Log::Error("Physics:negative radius");
        return;
    }
    mRadius = radius;
    Changed();
}

float CircleCollider::WorldRadius() const {
    const Vec3 s = Object().LossyScale();
    // A circle stays a circle under uneven scale by taking the larger axis, and mirroring is
    // ignored: radius 0.5 at scale (2, -3) gives 1.5.
    return mRadius * std::max(std::fabs(s.x), std::fabs(s.y));
}

BoxCollider::BoxCollider(Vec2 size) : mSize{1, 1} { SetSize(size); }

void BoxCollider::SetSize(Vec2 size) {
    if (!CheckFinite(size, "box size")) return;
    // One bad side refuses the whole size, so BoxCollider({2, -1}) keeps its preset 1 by 1. Zero
    // is accepted.
    if (size.x < 0 || size.y < 0) {
        Log::Error("Physics:negative box size");
        return;
    }
    mSize = size;
    Changed();
}

}  // namespace rs
