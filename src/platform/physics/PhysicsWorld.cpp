#include "platform/physics/PhysicsInternal.h"

#include "platform/loop/FrameLoop.h"

// The world: made on first use, stepped from the frame loop's fixed step, with gravity, the
// layer table and contact delivery; Reset forgets it all.

namespace rs::physics_detail {

b2World& W() {
    State& s = S();
    if (!s.world) {
        s.world = std::make_unique<b2World>(b2Vec2(s.gravity.x, s.gravity.y));
        s.world->SetAllowSleeping(false);  // a resting cluster must still notice a new wall touch
        if (!s.listener) s.listener = std::make_unique<ContactListener>();
        if (!s.filter) s.filter = std::make_unique<ContactFilter>();
        s.world->SetContactListener(s.listener.get());
        s.world->SetContactFilter(s.filter.get());
        b2BodyDef def;
        def.type = b2_staticBody;
        s.ground = s.world->CreateBody(&def);
    }
    return *s.world;
}

void Sync() {
    State& s = S();
    W();
    // Bodies until their own/folded decisions settle (creating one can fold another).
    // The later passes look only at the bodies a pass before sent asking again.
    for (int pass = 0; pass < 4; ++pass) {
        const std::uint64_t before = s.ownershipChanges;
        for (std::size_t i = 0; i < s.bodies.size(); ++i)
            if (pass == 0 || s.bodies[i]->epochSeen != s.epoch) SyncBody(*s.bodies[i]);
        if (s.ownershipChanges == before) break;
    }
    for (std::size_t i = 0; i < s.colliders.size(); ++i) SyncCollider(*s.colliders[i]);
    for (BodyProxy* p : s.live)
        if (p->massDirty) ApplyMass(*p);
    s.dirty = false;
}

void SyncIfDirty() {
    if (S().dirty) Sync();
}

int Depth(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
    return d;
}

void DeliverContacts() {
    State& s = S();
    std::vector<PendingContact> pending;
    pending.swap(s.contacts);
    auto tell = [](ObjRef to, ObjRef from) {
        for (std::size_t i = 0;; ++i) {
            SceneObject* a = to.Get();
            SceneObject* b = from.Get();
            if (!a || !b || !a->ActiveInHierarchy() || i >= a->Components().size()) return;
            a->Components()[i]->OnContactBegin(*b);
        }
    };
    for (const PendingContact& c : pending) {
        tell(c.a, c.b);
        tell(c.b, c.a);
    }
}

}  // namespace rs::physics_detail

namespace rs {
using namespace physics_detail;

// ---- Physics -----------------------------------------------------------------------------------

void Physics::Install() {
    FrameLoop::SetPhysicsStepHook([](float dt) { Physics::Step(dt); });
}

void Physics::Step(float dt) {
    State& s = S();
    if (!Finite(dt) || dt <= 0) {
        Log::Error("Physics:bad step length " + std::to_string(dt));
        return;
    }
    if (s.stepping) return;  // a contact handler asking for another step
    s.stepping = true;
    Sync();

    // Forces of this step; held axes get no push and no gravity.
    // (A body without one of its own drops what it was given.)
    for (BodyProxy* p : s.forced) {
        p->forceListed = false;
        if (!p->body) {
            p->rb->mPendingForce = {};
            p->rb->mPendingTorque = 0;
        }
    }
    s.forced.clear();
    for (BodyProxy* p : s.live) {
        RigidBody& rb = *p->rb;
        b2Body* body = p->body;
        const Vec2 force = rb.mPendingForce;
        const float torque = rb.mPendingTorque;
        rb.mPendingForce = {};
        rb.mPendingTorque = 0;
        if (!body || body->GetType() != b2_dynamicBody) continue;
        const bool fx = PositionFrozenX(rb), fy = PositionFrozenY(rb);
        b2Vec2 f{fx ? 0.0f : force.x, fy ? 0.0f : force.y};
        if (rb.UseGravity() && (fx || fy)) {
            const float m = body->GetMass() * rb.GravityScale();
            if (!fx) f.x += m * s.gravity.x;
            if (!fy) f.y += m * s.gravity.y;
        }
        if (f.x != 0 || f.y != 0) body->ApplyForceToCenter(f, true);
        if (torque != 0 && !rb.RotationFrozen()) body->ApplyTorque(torque, true);
        b2Vec2 v = body->GetLinearVelocity();
        if ((fx && v.x != 0) || (fy && v.y != 0)) body->SetLinearVelocity({fx ? 0.0f : v.x, fy ? 0.0f : v.y});
        p->preStepPos = body->GetPosition();
    }

    s.world->Step(dt, 8, 3);
    for (BodyProxy* cp : s.compounds) DetectPartContacts(*cp);

    // Held axes stay put even if a solid contact shoved them; then poses go back to the objects,
    // parents before children so that a child's world pose is written last.
    std::vector<BodyProxy*> moved;
    for (BodyProxy* p : s.live) {
        b2Body* body = p->body;
        const RigidBody& rb = *p->rb;
        if (body->GetType() == b2_dynamicBody) {
            const bool fx = PositionFrozenX(rb), fy = PositionFrozenY(rb);
            b2Vec2 pos = body->GetPosition();
            if ((fx && pos.x != p->preStepPos.x) || (fy && pos.y != p->preStepPos.y)) {
                if (fx) pos.x = p->preStepPos.x;
                if (fy) pos.y = p->preStepPos.y;
                body->SetTransform(pos, body->GetAngle());
                b2Vec2 v = body->GetLinearVelocity();
                body->SetLinearVelocity({fx ? 0.0f : v.x, fy ? 0.0f : v.y});
            }
            p->depth = Depth(rb.Object());
            moved.push_back(p);
        }
    }
    std::stable_sort(moved.begin(), moved.end(), [](const BodyProxy* a, const BodyProxy* b) { return a->depth < b->depth; });
    for (BodyProxy* p : moved)
        p->rb->Object().SetWorldPoseFromPhysics(V(p->body->GetPosition()), p->body->GetAngle() * kRadToDeg);
    // Writing a body's pose bumped its descendants' versions; they moved with it in the physics
    // world already, so take the new versions as the ones the fixtures match.
    if (!moved.empty()) {
        for (BodyProxy* p : s.live) {
            p->version = p->obj->TransformVersion();
            for (ColliderProxy* c : p->colliders) c->version = c->obj->TransformVersion();
        }
    }
    s.stepping = false;
    DeliverContacts();
}

Vec2 Physics::Gravity() { return S().gravity; }

void Physics::SetGravity(Vec2 g) {
    if (!CheckFinite(g, "gravity")) return;
    S().gravity = g;
    if (S().world) S().world->SetGravity(B(g));
}

void Physics::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) {
        Log::Error("Physics:layer out of range in SetLayerCollision");
        return;
    }
    State& s = S();
    auto set = [&](int a, int b) {
        if (collide) s.collide[a] |= (1u << b);
        else s.collide[a] &= ~(1u << b);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    for (ColliderProxy* c : s.colliders)
        if (c->fixture) c->fixture->Refilter();
}

bool Physics::LayersCollide(int layerA, int layerB) {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return false;
    return ((S().collide[layerA] >> layerB) & 1u) != 0;
}

void Physics::Reset() {
    State& s = S();
    for (BodyProxy* p : s.bodies) {
        p->body = nullptr;
        p->parts.reset();
        p->partCount = 0;
        p->touching.clear();
        PartsChanged(*p);
        p->colliders.clear();
        p->epochSeen = 0;
        p->massDirty = true;
    }
    for (ColliderProxy* c : s.colliders) {
        c->fixture = nullptr;
        c->isPart = false;
        c->treeId = -1;
        c->owner = nullptr;
        c->paramsDirty = true;
    }
    s.live.clear();
    s.compounds.clear();
    s.world.reset();
    s.ground = nullptr;
    s.contacts.clear();
    s.gravity = {0, kDefaultGravity};
    std::fill(std::begin(s.collide), std::end(s.collide), Layers::All);
    ++s.epoch;
    s.dirty = true;
    s.stepping = false;
}

void Physics::SyncTransforms() { Sync(); }

int Physics::BodyCount() { return static_cast<int>(S().live.size()); }

int Physics::ColliderCount() {
    int n = 0;
    for (const ColliderProxy* c : S().colliders) n += Attached(*c) ? 1 : 0;
    return n;
}

}  // namespace rs
