/*
 * Runs the game's rigid bodies and colliders on a Box2D world and answers ray, sweep and overlap
 * queries. Components register a proxy when shown and mark the shared state dirty; Sync later
 * turns proxies into bodies and fixtures, bodies first, because a fixture's shape is stored in its
 * body's frame. Step syncs, applies the gathered forces, steps the world, writes poses back to the
 * scene objects and then delivers the contacts it recorded. Transform versions, parent-chain
 * hashes and an epoch counter tell Sync which proxies need work. Queries sync first if something
 * is dirty.
 */
#include "platform/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rs {

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Geometry closer than this to what a fixture already has is not rebuilt (float noise from
// recomputing a ball's place after the cluster turned).
constexpr float kGeoTolerance = 1e-4f;
// Longest query we pass to the tree; "infinite" rays are clipped to it.
constexpr float kMaxQueryLength = 1e5f;
// Smallest box half extent Box2D is given.
constexpr float kMinHalfExtent = 5e-4f;

// The range test comes before the shift because shifting a 32-bit value by 32 or more, or by a
// negative count, is undefined. Layer 3 is in mask 8.
bool InMask(int layer, std::uint32_t mask) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }
bool Finite(float v) { return std::isfinite(v); }
b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }
// The tolerance is absolute up to 1 and grows with the size of a beyond it: 0.0001 near 0.5, but
// 0.005 near 50, where floats are coarser.
bool Near(float a, float b) { return std::fabs(a - b) <= kGeoTolerance * std::max(1.0f, std::fabs(a)); }

// Condenses the addresses of all ancestors, in order, into one number, so a reparenting anywhere
// above shows up without storing the chain. The object itself is not part of it, and a root object
// yields the start value.
std::uint64_t ChainHash(const SceneObject* obj) {
    std::uint64_t h = 1469598103934665603ull;
    for (const SceneObject* p = obj->Parent(); p; p = p->Parent()) {
        h ^= reinterpret_cast<std::uintptr_t>(p);
        h *= 1099511628211ull;
    }
    return h;
}
}  // namespace

namespace physics_detail {

struct ColliderProxy;

// Physics-side record of one RigidBody, made in OnShow and deleted in OnDestroy. The Box2D body
// may come and go during that life. A body without one is folded: its colliders become fixtures of
// a rigid body further up.
struct BodyProxy {
    RigidBody* rb = nullptr;
    std::size_t slot = 0;          // index in State::bodies
    b2Body* body = nullptr;        // only when this component has a body of its own
    std::uint32_t version = 0;     // object's transform version the body matches
    std::uint64_t chain = 0;       // parent chain the own/folded decision was made for
    // Epoch for which wantOwn was last decided. It starts at 0 and State::epoch at 1, so a new
    // proxy decides at its first sync.
    std::uint64_t epochSeen = 0;
    bool wantOwn = false;
    // Box2D recomputes a body's mass from fixture densities when fixtures go or its type changes.
    // Densities here are 0, so the component's mass must be set again after such changes.
    bool massDirty = true;
    std::vector<ColliderProxy*> colliders;  // fixtures on this body
    // Where the body stood just before the world step; Step uses it to put frozen axes back.
    b2Vec2 preStepPos{};
    int depth = 0;
    bool poseBad = false;  // no body made for a broken pose; retried when the object moves
};

// A collider's shape as seen from its body. When a body and its children move together these
// numbers stay the same, which lets SyncCollider keep the fixture.
struct Geo {
    b2Vec2 center{};  // in the owner body's frame (world for static colliders)
    float angle = 0;  // radians, relative to the body
    float radius = 0;
    b2Vec2 half{};
    // Compares with tolerance, so equality here means close enough not to rebuild.
    bool operator==(const Geo& o) const {
        return Near(center.x, o.center.x) && Near(center.y, o.center.y) && Near(angle, o.angle) &&
               Near(radius, o.radius) && Near(half.x, o.half.x) && Near(half.y, o.half.y);
    }
};

// Physics-side record of one collider. The fixture's user data points here, so the record must
// stay at its address while the fixture exists.
struct ColliderProxy {
    Collider* col = nullptr;
    bool circle = true;
    std::size_t slot = 0;              // index in State::colliders
    std::uint64_t serial = 0;          // creation order, breaks ties in sweeps
    b2Fixture* fixture = nullptr;
    BodyProxy* owner = nullptr;        // nullptr: static (the ground body) or no fixture
    std::size_t ownerSlot = 0;         // index in owner->colliders
    bool kinematicPart = false;        // the nearest rigid body at or above is kinematic
    std::uint32_t version = 0;
    std::uint64_t chain = 0;
    std::uint64_t epochSeen = 0;
    // Set when the collider's own settings changed or its fixture was removed; forces SyncCollider
    // off its fast path.
    bool paramsDirty = true;
    // Limits the log to one error per stretch of broken poses; a finite pose clears it.
    bool badLogged = false;
    // Copy of the object's layer that the contact filter reads. After changing it the fixture
    // needs a Refilter, or existing pairs keep the old decision.
    int layer = 0;
    bool trigger = false;
    Geo geo;
};

// The free functions in this file reach a RigidBody's own fields through these accessors.
struct Access {
    static BodyProxy* Proxy(const RigidBody& rb) { return rb.mProxy; }
    static Vec2& StoredVelocity(RigidBody& rb) { return rb.mVelocity; }
    static float& StoredAngularVelocity(RigidBody& rb) { return rb.mAngularVelocity; }
};

}  // namespace physics_detail

using physics_detail::Access;
using physics_detail::BodyProxy;
using physics_detail::ColliderProxy;
using physics_detail::Geo;

namespace {

// Holds references rather than pointers, because a handler told earlier may destroy an object
// before its own contact is delivered.
struct PendingContact {
    ObjRef a, b;
};

class ContactListener;
class ContactFilter;

// Everything the physics layer shares. The proxy lists are unordered: removal moves the last entry
// into the gap, and each proxy's slot must be updated with it.
struct State {
    std::unique_ptr<b2World> world;
    b2Body* ground = nullptr;
    std::vector<BodyProxy*> bodies;
    std::vector<ColliderProxy*> colliders;
    std::uint64_t epoch = 1;   // bumped when a body appears, goes or changes kind
    std::uint64_t serial = 0;
    // Queries sync only when this is set; Step and SyncTransforms sync regardless.
    bool dirty = true;
    bool stepping = false;
    Vec2 gravity{0, Physics::kDefaultGravity};
    // One row of 32 bits per layer; bit b of row a says whether a and b collide. SetLayerCollision
    // writes both rows, keeping the table symmetric.
    std::uint32_t collide[32];
    std::vector<PendingContact> contacts;
    std::unique_ptr<ContactListener> listener;
    std::unique_ptr<ContactFilter> filter;
    State() { std::fill(std::begin(collide), std::end(collide), Layers::All); }
};

// Never freed: components of objects that outlive static destruction may still unregister.
State& S() {
    static State* s = new State();
    return *s;
}

ColliderProxy* ProxyOf(const b2Fixture* f) {
    return reinterpret_cast<ColliderProxy*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

class ContactFilter : public b2ContactFilter {
public:
    // Replaces Box2D's own category and mask test, so the layer table alone decides. A refused
    // pair gets no contact at all, hence no OnContactBegin either.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const ColliderProxy* pa = ProxyOf(a);
        const ColliderProxy* pb = ProxyOf(b);
        if (!pa || !pb) return false;
        return Physics::LayersCollide(pa->layer, pb->layer);
    }
};

class ContactListener : public b2ContactListener {
public:
    // Called while the world is locked, when bodies and fixtures may not be created or destroyed.
    // The pair is therefore only noted here and told to the game by DeliverContacts. Triggers
    // arrive here as well, since Box2D reports sensor touches.
    void BeginContact(b2Contact* contact) override {
        const ColliderProxy* pa = ProxyOf(contact->GetFixtureA());
        const ColliderProxy* pb = ProxyOf(contact->GetFixtureB());
        if (!pa || !pb || !pa->col || !pb->col) return;
        S().contacts.push_back({pa->col->Object().Ref(), pb->col->Object().Ref()});
    }
    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        // Kinematic bodies are moved by the game alone and push nothing.
        const ColliderProxy* pa = ProxyOf(contact->GetFixtureA());
        const ColliderProxy* pb = ProxyOf(contact->GetFixtureB());
        // Box2D enables a contact again at each step, so this has to be repeated on each call. The
        // touch itself was already recorded in BeginContact; only the push is removed.
        if (!pa || !pb || pa->kinematicPart || pb->kinematicPart) contact->SetEnabled(false);
    }
};

// Creates the world at first use, and again after a Reset, while the listener and filter are kept.
// The ground body stays at the origin unrotated, so for static colliders the body frame is the
// world frame.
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

bool PositionFrozenX(const RigidBody& rb) { return (rb.Constraints() & RigidBodyConstraints::FreezePositionX) != 0; }
bool PositionFrozenY(const RigidBody& rb) { return (rb.Constraints() & RigidBodyConstraints::FreezePositionY) != 0; }

// ---- fixtures ---------------------------------------------------------------------------------

void DestroyFixture(ColliderProxy& c) {
    State& s = S();
    // Without a world the fixture has already gone with it.
    if (c.fixture && s.world) {
        b2Body* body = c.fixture->GetBody();
        body->DestroyFixture(c.fixture);
    }
    c.fixture = nullptr;
    if (c.owner) {
        auto& list = c.owner->colliders;
        // Removes by moving the last entry into the gap. If c is itself the last one, it is
        // written onto itself and then popped.
        list[c.ownerSlot] = list.back();
        list[c.ownerSlot]->ownerSlot = c.ownerSlot;
        list.pop_back();
        c.owner->massDirty = true;
    }
    c.owner = nullptr;
    c.paramsDirty = true;
}

// Nearest rigid body at or above obj with a body of its own, and whether the nearest rigid body
// at or above (own body or folded) is kinematic.
BodyProxy* FindOwner(const SceneObject& obj, bool& kinematicPart) {
    kinematicPart = false;
    bool first = true;
    for (const SceneObject* o = &obj; o; o = o->Parent()) {
        // Walks upwards from the object itself. For a folded kinematic part under a dynamic parent
        // the first body found sets kinematicPart to true, and the walk goes on to return the
        // parent, whose Box2D body carries the fixture.
        for (const auto& comp : o->Components()) {
            auto* rb = dynamic_cast<RigidBody*>(comp.get());
            if (!rb || !rb->IsActive() || !Access::Proxy(*rb)) continue;
            if (first) {
                kinematicPart = rb->IsKinematic();
                first = false;
            }
            if (Access::Proxy(*rb)->body) return Access::Proxy(*rb);
        }
    }
    return nullptr;
}

// Takes the collider's world centre and angle and expresses them relative to the body. With the
// body at (10, 0) turned 90 degrees, a centre at world (10, 2) becomes (2, 0). The body must
// already stand at its current pose, or the result is off by the missing movement.
Geo ComputeGeo(const Collider& col, bool circle, const b2Body& body) {
    const SceneObject& obj = col.Object();
    const Vec3 scale = obj.LossyScale();
    const Vec2 wc = obj.TransformPoint(Vec3{col.Offset(), 0}).xy();
    Geo g;
    g.center = b2MulT(body.GetTransform(), B(wc));
    g.angle = obj.RotationZ() * kDegToRad - body.GetAngle();
    if (circle) {
        // A circle cannot be stretched, so the larger axis scale counts: radius 0.5 with scale (2,
        // -3) gives 1.5.
        g.radius = static_cast<const CircleCollider&>(col).Radius() * std::max(std::fabs(scale.x), std::fabs(scale.y));
    } else {
        const Vec2 size = static_cast<const BoxCollider&>(col).Size();
        g.half = {0.5f * size.x * std::fabs(scale.x), 0.5f * size.y * std::fabs(scale.y)};
    }
    return g;
}

bool GeoUsable(const Geo& g, bool circle) {
    const bool finite = Finite(g.center.x) && Finite(g.center.y) && Finite(g.angle) && Finite(g.radius) &&
                        Finite(g.half.x) && Finite(g.half.y);
    if (!finite) return false;
    return circle ? g.radius > 0 : (g.half.x > 0 && g.half.y > 0);
}

// The caller must pass a usable shape. A null owner means the body is the ground, and the collider
// is then not listed with any rigid body.
void CreateFixture(ColliderProxy& c, BodyProxy* owner, b2Body& body, const Geo& g) {
    b2FixtureDef def;
    b2CircleShape circle;
    b2PolygonShape box;
    if (c.circle) {
        circle.m_p = g.center;
        circle.m_radius = g.radius;
        def.shape = &circle;
    } else {
        // Very thin boxes are thickened for Box2D, but c.geo keeps the unthickened size so that
        // later comparisons with ComputeGeo match.
        box.SetAsBox(std::max(g.half.x, kMinHalfExtent), std::max(g.half.y, kMinHalfExtent), g.center, g.angle);
        def.shape = &box;
    }
    def.density = 0;  // mass and inertia are set on the body
    def.friction = 0.4f;
    def.restitution = 0;
    def.isSensor = c.trigger;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.fixture = body.CreateFixture(&def);
    c.geo = g;
    c.owner = owner;
    if (owner) {
        c.ownerSlot = owner->colliders.size();
        owner->colliders.push_back(&c);
        owner->massDirty = true;
    }
}

// Brings one fixture in line with its collider. The cheap test comes first: with the same
// transform version, epoch, settings and trigger flag, at most the layer needs an update. Note
// that a reparenting alone is noticed here only through one of those.
void SyncCollider(ColliderProxy& c) {
    State& s = S();
    Collider& col = *c.col;
    if (!col.IsActive()) {
        if (c.fixture) DestroyFixture(c);
        return;
    }
    const SceneObject& obj = col.Object();
    const bool trigger = col.IsTrigger();
    if (c.fixture && c.version == obj.TransformVersion() && c.epochSeen == s.epoch && !c.paramsDirty &&
        c.trigger == trigger) {
        if (c.layer != obj.Layer()) {
            c.layer = obj.Layer();
            c.fixture->Refilter();
        }
        return;
    }
    // Slow path: find the body, work out the shape in its frame, rebuild only if it differs.
    const std::uint64_t chain = ChainHash(&obj);
    BodyProxy* owner = c.owner;
    bool kinematicPart = c.kinematicPart;
    // The walk up the parents is repeated only when its answer may have changed: no fixture yet, a
    // body appeared or went, or other ancestors.
    if (!c.fixture || c.epochSeen != s.epoch || c.chain != chain) owner = FindOwner(obj, kinematicPart);
    const bool geoStale = !c.fixture || owner != c.owner || c.version != obj.TransformVersion() || c.paramsDirty;
    c.chain = chain;
    c.epochSeen = s.epoch;
    c.kinematicPart = kinematicPart;
    c.version = obj.TransformVersion();
    c.paramsDirty = false;
    if (c.layer != obj.Layer() && c.fixture) {
        c.layer = obj.Layer();
        c.fixture->Refilter();
    }
    c.layer = obj.Layer();
    b2Body& body = owner ? *owner->body : *s.ground;
    // A new version often means only that the whole body moved. Keeping the fixture then saves
    // work and also keeps its contacts; a rebuilt fixture would start them afresh and report the
    // same touch again.
    if (!geoStale || (owner == c.owner && c.fixture && ComputeGeo(col, c.circle, body) == c.geo)) {
        if (c.trigger != trigger) c.fixture->SetSensor(trigger);
        c.trigger = trigger;
        return;
    }
    const Geo g = ComputeGeo(col, c.circle, body);
    const bool finite = Finite(g.center.x) && Finite(g.center.y) && Finite(g.angle) && Finite(g.radius);
    if (!finite) {
        // A broken pose from game code: keep the shape where it was.
        if (!c.badLogged) Log::Error("Physics:non-finite collider pose on " + obj.Name());
        c.badLogged = true;
        // The old shape can stay only on the same body, since its numbers are in that body's
        // frame. With another owner it is removed below, and GeoUsable keeps a new one from being
        // made.
        if (c.fixture && owner == c.owner) return;
    } else {
        c.badLogged = false;
    }
    if (c.fixture) DestroyFixture(c);
    // DestroyFixture set this flag; left on, it would send the new fixture through the slow path
    // at the next sync.
    c.paramsDirty = false;
    c.trigger = trigger;
    if (!GeoUsable(g, c.circle)) return;  // a zero-sized or broken shape takes no part
    CreateFixture(c, owner, body, g);
}

// ---- bodies -----------------------------------------------------------------------------------

bool HasActiveBodyAbove(const SceneObject& obj) {
    for (const SceneObject* o = obj.Parent(); o; o = o->Parent())
        for (const auto& comp : o->Components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->IsActive()) return true;
    return false;
}

// Averages the inertia per unit of mass over the object's own circles and boxes, then multiplies
// by the mass. A single centred circle of radius 0.5 on a body of mass 2 gives 0.4 * 0.25 * 2 =
// 0.2. Colliders on child objects are not counted.
float DefaultInertia(const RigidBody& rb) {
    // Solid spheres and boxes of the body's own object share its mass.
    const SceneObject& obj = rb.Object();
    const Vec3 sc = obj.LossyScale();
    const float s = std::max(std::fabs(sc.x), std::fabs(sc.y));
    float sum = 0;
    int n = 0;
    for (const auto& comp : obj.Components()) {
        if (auto* cc = dynamic_cast<CircleCollider*>(comp.get())) {
            const float r = cc->Radius() * s;
            const float d = Vec2::Dot(cc->Offset(), cc->Offset()) * s * s;
            sum += 0.4f * r * r + d;
            ++n;
        } else if (auto* bc = dynamic_cast<BoxCollider*>(comp.get())) {
            const float w = bc->Size().x * std::fabs(sc.x), h = bc->Size().y * std::fabs(sc.y);
            sum += (w * w + h * h) / 12.0f;
            ++n;
        }
    }
    // Without shapes the body turns as if its mass sat at distance 1.
    if (n == 0) return rb.Mass();
    return rb.Mass() * sum / static_cast<float>(n);
}

// Puts the centre of mass at the object's origin wherever the shapes lie, so a free body turns
// about its object's position. Other body types need no mass; turning dynamic later raises the
// flag again in ApplySettings.
void ApplyMass(BodyProxy& p) {
    if (!p.body || p.body->GetType() != b2_dynamicBody) {
        p.massDirty = false;
        return;
    }
    b2MassData md;
    md.mass = p.rb->Mass();
    md.center.SetZero();
    md.I = p.rb->Inertia();
    p.body->SetMassData(&md);
    p.massDirty = false;
}

// Copies the component's settings to the Box2D body. Type and fixed rotation come before the mass,
// because changing either makes Box2D recompute it from the fixtures.
void ApplySettings(BodyProxy& p) {
    b2Body* body = p.body;
    if (!body) return;
    const RigidBody& rb = *p.rb;
    const b2BodyType type = rb.IsKinematic() ? b2_kinematicBody : b2_dynamicBody;
    if (body->GetType() != type) {
        body->SetType(type);
        p.massDirty = true;
    }
    if (type == b2_kinematicBody) {
        // Moved by their transform alone, never by a velocity.
        body->SetLinearVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    body->SetLinearDamping(rb.Drag());
    body->SetAngularDamping(rb.AngularDrag());
    const bool anyFrozen = PositionFrozenX(rb) || PositionFrozenY(rb);
    // Bodies held on an axis get their gravity from us, on the free axis only.
    body->SetGravityScale(rb.UseGravity() && !anyFrozen ? rb.GravityScale() : 0.0f);
    const bool fixedRot = rb.RotationFrozen();
    if (body->IsFixedRotation() != fixedRot) {
        body->SetFixedRotation(fixedRot);
        p.massDirty = true;
    }
    if (p.massDirty) ApplyMass(p);
}

void DestroyBody(BodyProxy& p) {
    // Its fixtures go with it; their colliders find a new home at the next sync.
    while (!p.colliders.empty()) DestroyFixture(*p.colliders.back());
    if (p.body && S().world) {
        // Keep the motion in case the body comes back (a folded ball released again).
        Access::StoredVelocity(*p.rb) = V(p.body->GetLinearVelocity());
        Access::StoredAngularVelocity(*p.rb) = p.body->GetAngularVelocity();
        S().world->DestroyBody(p.body);
    }
    p.body = nullptr;
    // Makes the other proxies decide again: colliders must look for another owner.
    ++S().epoch;
}

void CreateBody(BodyProxy& p) {
    b2World& w = W();
    RigidBody& rb = *p.rb;
    const SceneObject& obj = rb.Object();
    const Vec3 pos = obj.Position();
    if (!IsFinite(pos.xy()) || !Finite(obj.RotationZ())) {
        Log::Error("Physics:non-finite pose of " + obj.Name() + ", no body made");
        // Remembering the version of the broken pose stops SyncBody from trying, and logging,
        // again until the object moves.
        p.version = obj.TransformVersion();
        p.poseBad = true;
        return;
    }
    b2BodyDef def;
    def.type = rb.IsKinematic() ? b2_kinematicBody : b2_dynamicBody;
    def.position = {pos.x, pos.y};
    def.angle = obj.RotationZ() * kDegToRad;
    def.allowSleep = false;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&p);
    // A body coming back starts with the motion that DestroyBody or the setters stored. Kinematic
    // ones start at rest.
    if (!rb.IsKinematic()) {
        def.linearVelocity = B(Access::StoredVelocity(rb));
        def.angularVelocity = rb.RotationFrozen() ? 0.0f : Access::StoredAngularVelocity(rb);
    }
    p.body = w.CreateBody(&def);
    p.version = obj.TransformVersion();
    p.massDirty = true;
    ApplySettings(p);
    ++S().epoch;
}

// Decides whether this component needs a body of its own, then creates, removes or moves it. The
// decision is renewed only when the epoch or the parent chain changed.
void SyncBody(BodyProxy& p) {
    State& s = S();
    RigidBody& rb = *p.rb;
    if (!rb.IsActive()) {
        if (p.body) DestroyBody(p);
        return;
    }
    const SceneObject& obj = rb.Object();
    const std::uint64_t chain = ChainHash(&obj);
    if (p.epochSeen != s.epoch || p.chain != chain) {
        // A kinematic body under another body is a fixed part of it.
        p.wantOwn = !(rb.IsKinematic() && HasActiveBodyAbove(obj));
        p.chain = chain;
        p.epochSeen = s.epoch;
    }
    if (!p.wantOwn) {
        if (p.body) DestroyBody(p);
        return;
    }
    if (!p.body) {
        if (p.poseBad && p.version == obj.TransformVersion()) return;
        p.poseBad = false;
        CreateBody(p);
        return;
    }
    if (p.version != obj.TransformVersion()) {
        // Taken before the pose is checked, so a broken pose is logged once per change and not at
        // each sync.
        p.version = obj.TransformVersion();
        const Vec3 pos = obj.Position();
        const float angle = obj.RotationZ() * kDegToRad;
        if (!IsFinite(pos.xy()) || !Finite(angle)) {
            Log::Error("Physics:non-finite pose of " + obj.Name() + ", body left where it was");
            return;
        }
        // Places the body directly, without sweeping through what lies between; its velocity is
        // left alone.
        p.body->SetTransform({pos.x, pos.y}, angle);
    }
}

void Sync() {
    State& s = S();
    W();
    // Bodies until their own/folded decisions settle (creating one can fold another).
    for (int pass = 0; pass < 4; ++pass) {
        // Creating or destroying a body bumps the epoch, which asks for another pass; a pass that
        // leaves it unchanged ends the loop. Normally the second pass finds nothing to do.
        const std::uint64_t before = s.epoch;
        for (std::size_t i = 0; i < s.bodies.size(); ++i) SyncBody(*s.bodies[i]);
        if (s.epoch == before) break;
    }
    // Colliders come after all bodies because they need the owner's Box2D body at its new pose.
    for (std::size_t i = 0; i < s.colliders.size(); ++i) SyncCollider(*s.colliders[i]);
    // Fixtures attached or removed just now have marked their bodies, after ApplySettings ran.
    for (BodyProxy* p : s.bodies)
        if (p->body && p->massDirty) ApplyMass(*p);
    s.dirty = false;
}

void SyncIfDirty() {
    if (S().dirty) Sync();
}

// Shared guard of the setters and queries: logs what was refused and lets the caller return with
// its old value untouched.
bool CheckFinite(Vec2 v, const char* what) {
    if (IsFinite(v)) return true;
    Log::Error(std::string("Physics:non-finite ") + what);
    return false;
}
bool CheckFinite(float v, const char* what) {
    if (Finite(v)) return true;
    Log::Error(std::string("Physics:non-finite ") + what);
    return false;
}

int Depth(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
    return d;
}

void DeliverContacts() {
    State& s = S();
    std::vector<PendingContact> pending;
    // Swapping leaves the shared list empty, so contacts from steps that a handler starts are
    // collected separately and do not disturb this loop.
    pending.swap(s.contacts);
    auto tell = [](ObjRef to, ObjRef from) {
        for (std::size_t i = 0;; ++i) {
            // Looked up again for each component, because the previous handler may have destroyed
            // or deactivated either object or changed the component list.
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

// ---- queries ----------------------------------------------------------------------------------

bool Accept(const b2Fixture* f, std::uint32_t mask, QueryTriggers triggers) {
    // Asks the collider itself for its active state, trigger flag and layer, not the copies in the
    // proxy.
    const ColliderProxy* p = ProxyOf(f);
    if (!p || !p->col || !p->col->IsActive()) return false;
    if (triggers == QueryTriggers::Ignore && p->col->IsTrigger()) return false;
    return InMask(p->col->Object().Layer(), mask);
}

RaycastHit MakeHit(const b2Fixture* f, Vec2 point, Vec2 normal, float distance, Vec2 centroid) {
    RaycastHit h;
    h.object = &ProxyOf(f)->col->Object();
    h.ref = h.object->Ref();
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.centroid = centroid;
    return h;
}

// First entry t >= 0 of the ray o + d t into a circle; false when it misses.
bool RayCircle(b2Vec2 o, b2Vec2 d, b2Vec2 c, float r, float& t) {
    // Puts the ray into the circle's equation, t² + 2bt + cc = 0, which needs d of length 1. From
    // (-3, 0) along (1, 0) to a unit circle at the origin: b = -3, cc = 8, disc = 1, so t = 3 - 1
    // = 2. A start inside gives 0.
    const b2Vec2 m = o - c;
    const float b = b2Dot(m, d);
    const float cc = b2Dot(m, m) - r * r;
    // Starts outside and points away from the centre.
    if (cc > 0 && b > 0) return false;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// First entry t >= 0 of the ray into the box [-hx, hx] x [-hy, hy] (slab test).
bool RayBox(b2Vec2 o, b2Vec2 d, float hx, float hy, float& t) {
    // Narrows the range of t during which the ray is between both pairs of sides. From (-3, 0)
    // along (1, 0) into half extents of 1, x allows 2 to 4 and y does not limit, so t = 2.
    float tmin = 0, tmax = std::numeric_limits<float>::max();
    const float lo[2] = {-hx, -hy}, hi[2] = {hx, hy}, oo[2] = {o.x, o.y}, dd[2] = {d.x, d.y};
    for (int i = 0; i < 2; ++i) {
        // Parallel to this pair of sides: dividing would blow up, and the ray is either between
        // them all along or never.
        if (std::fabs(dd[i]) < 1e-12f) {
            if (oo[i] < lo[i] || oo[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - oo[i]) / dd[i], t2 = (hi[i] - oo[i]) / dd[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    t = tmin;
    return true;
}

struct SweepShape {
    bool circle;
    b2Vec2 center;  // world
    float angle;    // world, radians
    float radius;
    b2Vec2 half;
};

// Rebuilds the world shape from the stored geometry and the body's present transform, with the
// same minimum box size as CreateFixture, so sweeps test the shape Box2D has.
SweepShape WorldShape(const b2Fixture* f) {
    const ColliderProxy* p = ProxyOf(f);
    const b2Transform& xf = f->GetBody()->GetTransform();
    SweepShape s{};
    s.circle = p->circle;
    s.center = b2Mul(xf, p->geo.center);
    s.angle = f->GetBody()->GetAngle() + p->geo.angle;
    s.radius = p->geo.radius;
    s.half = {std::max(p->geo.half.x, kMinHalfExtent), std::max(p->geo.half.y, kMinHalfExtent)};
    return s;
}

// Sweeps a circle of radius r from o along unit d for up to len against one shape.
std::optional<RaycastHit> SweepOne(const b2Fixture* f, b2Vec2 o, b2Vec2 d, float r, float len) {
    const SweepShape sh = WorldShape(f);
    if (sh.circle) {
        // A circle of radius r touching this one is the same as its centre reaching a circle of
        // radius r + sh.radius, so the sweep becomes a ray.
        const float R = r + sh.radius;
        const b2Vec2 m = o - sh.center;
        const float mm = b2Dot(m, m);
        // Already touching at the start: distance 0, normal from the shape towards the circle.
        // With coinciding centres there is no such direction, so the normal opposes the movement,
        // and is zero for an overlap query.
        if (mm <= R * R) {
            const float ml = std::sqrt(mm);
            const b2Vec2 n = ml > 1e-6f ? b2Vec2(m.x / ml, m.y / ml) : -d;
            return MakeHit(f, V(sh.center + sh.radius * n), V(n), 0, V(o));
        }
        float t = 0;
        if (!RayCircle(o, d, sh.center, R, t) || t > len) return std::nullopt;
        const b2Vec2 cen = o + t * d;
        b2Vec2 n = cen - sh.center;
        n.Normalize();
        return MakeHit(f, V(sh.center + sh.radius * n), V(n), t, V(cen));
    }
    // Box: work in its frame; the swept circle meets the box grown by r with round corners.
    const b2Rot rot(sh.angle);
    const b2Vec2 lo = b2MulT(rot, o - sh.center);
    const b2Vec2 ld = b2MulT(rot, d);
    const float hx = sh.half.x, hy = sh.half.y;
    auto closest = [&](b2Vec2 p) { return b2Vec2(std::clamp(p.x, -hx, hx), std::clamp(p.y, -hy, hy)); };
    const b2Vec2 q0 = closest(lo);
    const b2Vec2 dq0 = lo - q0;
    // q0 is the box point nearest to the start, so this is the exact overlap test; a start inside
    // the box has distance 0. Overlap queries find their boxes here.
    if (b2Dot(dq0, dq0) <= r * r) {
        const float l = dq0.Length();
        const b2Vec2 n = l > 1e-6f ? b2Vec2(dq0.x / l, dq0.y / l) : -ld;
        return MakeHit(f, V(sh.center + b2Mul(rot, q0)), V(b2Mul(rot, n)), 0, V(o));
    }
    float best = std::numeric_limits<float>::max();
    float t = 0;
    // Two boxes, each grown by r along one axis, and four corner circles together make the rounded
    // box; the earliest entry into any of them is the hit. With half extents 1, r = 0.5 and a
    // start at (-4, 0) moving along +x, the first box gives 2.5, the second 3, so 2.5 wins.
    if (RayBox(lo, ld, hx + r, hy, t)) best = std::min(best, t);
    if (RayBox(lo, ld, hx, hy + r, t)) best = std::min(best, t);
    const b2Vec2 corners[4] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
    for (const b2Vec2& c : corners)
        if (RayCircle(lo, ld, c, r, t)) best = std::min(best, t);
    if (best > len) return std::nullopt;
    const b2Vec2 cen = lo + best * ld;
    const b2Vec2 q = closest(cen);
    b2Vec2 n = cen - q;
    // With radius 0 the centre lies on the box itself and gives no direction, so the normal
    // opposes the movement.
    if (n.Normalize() < 1e-9f) n = -ld;
    return MakeHit(f, V(sh.center + b2Mul(rot, q)), V(b2Mul(rot, n)), best, V(sh.center + b2Mul(rot, cen)));
}

// Only gathers candidates; returning true keeps the tree query going. The exact tests run
// afterwards.
class AabbCollector : public b2QueryCallback {
public:
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};

// Scales the direction to length 1, so that distances along it are in world units. Leaves unit
// untouched when there is no direction.
bool ValidDirection(Vec2 dir, b2Vec2& unit) {
    const float l = dir.Length();
    if (l <= 1e-12f) return false;
    unit = {dir.x / l, dir.y / l};
    return true;
}

// Common path of the circle queries: check the input, gather fixtures around the whole path, test
// each exactly, then sort. A zero direction or length turns it into a plain overlap test.
std::vector<RaycastHit> Sweep(Vec2 origin, float radius, Vec2 direction, float maxDistance, std::uint32_t mask,
                              QueryTriggers triggers, bool firstOnly) {
    std::vector<RaycastHit> hits;
    if (!CheckFinite(origin, "sweep origin") || !CheckFinite(direction, "sweep direction") ||
        !CheckFinite(radius, "sweep radius")) {
        return hits;
    }
    // Tested apart from the others because an infinite length is allowed; it is clipped below.
    if (std::isnan(maxDistance)) {
        Log::Error("Physics:sweep length is not a number");
        return hits;
    }
    if (radius < 0 || maxDistance < 0) {
        Log::Error("Physics:sweep with a negative radius or length");
        return hits;
    }
    SyncIfDirty();
    const float len = std::min(maxDistance, kMaxQueryLength);
    b2Vec2 d{0, 0};
    const bool moves = ValidDirection(direction, d);
    const b2Vec2 o = B(origin);
    const b2Vec2 e = moves ? o + len * d : o;
    b2AABB box;
    box.lowerBound = {std::min(o.x, e.x) - radius, std::min(o.y, e.y) - radius};
    box.upperBound = {std::max(o.x, e.x) + radius, std::max(o.y, e.y) + radius};
    AabbCollector q;
    // The tree's boxes are larger than the shapes, so this finds too many rather than too few.
    W().QueryAABB(&q, box);
    std::vector<std::pair<std::uint64_t, RaycastHit>> keyed;
    for (b2Fixture* f : q.found) {
        if (!Accept(f, mask, triggers)) continue;
        if (auto h = SweepOne(f, o, d, radius, moves ? len : 0.0f)) keyed.emplace_back(ProxyOf(f)->serial, *h);
    }
    // Equal distances, as in overlap tests where all are 0, are ordered by creation, so the result
    // does not depend on the tree's order.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second.distance != b.second.distance) return a.second.distance < b.second.distance;
        return a.first < b.first;
    });
    if (firstOnly && keyed.size() > 1) keyed.resize(1);
    hits.reserve(keyed.size());
    for (auto& k : keyed) hits.push_back(k.second);
    return hits;
}

}  // namespace

// ---- RigidBody ---------------------------------------------------------------------------------

RigidBody::~RigidBody() { OnDestroy(); }

// Registers the component once; showing it again reuses the proxy. The Box2D body is made at the
// next sync.
void RigidBody::OnShow() {
    State& s = S();
    if (!mProxy) {
        mProxy = new BodyProxy();
        mProxy->rb = this;
        mProxy->slot = s.bodies.size();
        s.bodies.push_back(mProxy);
    }
    ++s.epoch;
    s.dirty = true;
}

// The proxy stays registered; the next sync sees the component inactive and removes its body.
void RigidBody::OnHide() {
    ++S().epoch;
    S().dirty = true;
}

void RigidBody::OnDestroy() {
    // The destructor calls this too, so a second call must find nothing to do.
    if (!mProxy) return;
    State& s = S();
    DestroyBody(*mProxy);
    s.bodies[mProxy->slot] = s.bodies.back();
    s.bodies[mProxy->slot]->slot = mProxy->slot;
    s.bodies.pop_back();
    delete mProxy;
    mProxy = nullptr;
    ++s.epoch;
    s.dirty = true;
}

// Settings reach an existing body at once; creating, folding or removing one waits for the sync.
void RigidBody::Changed() {
    S().dirty = true;
    if (mProxy && mProxy->body) ApplySettings(*mProxy);
}

void RigidBody::SetKinematic(bool kinematic) {
    if (mKinematic == kinematic) return;
    mKinematic = kinematic;
    ++S().epoch;  // a kinematic body under another one folds into it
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
    // Clears the stored spin, so a body made later does not start turning with it.
    if (RotationFrozen() && !wasFrozen) mAngularVelocity = 0;
    Changed();
}

void RigidBody::FreezeRotation(bool freeze) {
    std::uint32_t c = mConstraints;
    if (freeze) c |= RigidBodyConstraints::FreezeRotationZ;
    else c &= ~RigidBodyConstraints::FreezeRotationZ;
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
    if (mass <= 0) {
        Log::Error("Physics:mass must be positive");
        return;
    }
    mMass = mass;
    // The default inertia depends on the mass, so ApplyMass has to set both again.
    if (mProxy) mProxy->massDirty = true;
    Changed();
}

// An inertia set by hand wins and no longer follows the mass or the shapes.
float RigidBody::Inertia() const {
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

bool RigidBody::HasOwnBody() const { return mProxy && mProxy->body; }

// A folded or hidden body has no Box2D body to ask, so the last stored value is returned.
Vec2 RigidBody::Velocity() const { return HasOwnBody() ? V(mProxy->body->GetLinearVelocity()) : mVelocity; }

void RigidBody::SetVelocity(Vec2 v) {
    if (!CheckFinite(v, "velocity")) return;
    // Stored as well as applied, so a body made later starts with it. A kinematic body is not
    // given the velocity.
    mVelocity = v;
    if (HasOwnBody() && !mKinematic) mProxy->body->SetLinearVelocity(B(v));
}

Vec3 RigidBody::AngularVelocity() const {
    return {0, 0, HasOwnBody() ? mProxy->body->GetAngularVelocity() : mAngularVelocity};
}

void RigidBody::SetAngularVelocity(Vec3 w) {
    if (!CheckFinite(w.z, "angular velocity")) return;
    if (RotationFrozen()) return;
    mAngularVelocity = w.z;
    if (HasOwnBody() && !mKinematic) mProxy->body->SetAngularVelocity(w.z);
}

void RigidBody::AddForce(Vec2 force) {
    if (!CheckFinite(force, "force")) return;
    // Forces add up until the next step, which uses and clears them.
    mPendingForce += force;
}

void RigidBody::AddForceAtPosition(Vec2 force, Vec2 worldPoint) {
    if (!CheckFinite(force, "force") || !CheckFinite(worldPoint, "force position")) return;
    const Vec2 center = HasOwnBody() ? V(mProxy->body->GetWorldCenter()) : Object().Position().xy();
    mPendingForce += force;
    // The lever arm turns the force into torque: (0, 2) applied 3 to the right of the centre gives
    // 3 * 2 = 6, counter-clockwise.
    mPendingTorque += Vec2::Cross(worldPoint - center, force);
}

void RigidBody::AddTorque(float torque) {
    if (!CheckFinite(torque, "torque")) return;
    mPendingTorque += torque;
}

// ---- colliders ---------------------------------------------------------------------------------

Collider::~Collider() { OnDestroy(); }

void Collider::OnShow() {
    State& s = S();
    if (!mProxy) {
        mProxy = new ColliderProxy();
        mProxy->col = this;
        // Whatever is not a circle is treated as a box from here on; ComputeGeo casts to the class
        // without checking. A third collider kind would need changes there, in CreateFixture and
        // in the sweep.
        mProxy->circle = dynamic_cast<CircleCollider*>(this) != nullptr;
        mProxy->serial = ++s.serial;
        mProxy->slot = s.colliders.size();
        s.colliders.push_back(mProxy);
    }
    mProxy->paramsDirty = true;
    s.dirty = true;
}

void Collider::OnHide() { S().dirty = true; }

void Collider::OnDestroy() {
    if (!mProxy) return;
    State& s = S();
    // Removed at once, not at the next sync, because the fixture points to the proxy deleted
    // below.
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

// SyncCollider flips the sensor flag on the existing fixture if the shape is otherwise the same.
void Collider::SetTrigger(bool trigger) {
    mTrigger = trigger;
    Changed();
}

void Collider::SetOffset(Vec2 offset) {
    if (!CheckFinite(offset, "collider offset")) return;
    mOffset = offset;
    Changed();
}

// The initial 0.5 stays when SetRadius refuses the given value.
CircleCollider::CircleCollider(float radius) : mRadius(0.5f) { SetRadius(radius); }

void CircleCollider::SetRadius(float radius) {
    if (!CheckFinite(radius, "radius")) return;
    // Zero is accepted; such a circle simply gets no fixture until it grows.
    if (radius < 0) {
        Log::Error("Physics:negative radius");
        return;
    }
    mRadius = radius;
    Changed();
}

float CircleCollider::WorldRadius() const {
    const Vec3 s = Object().LossyScale();
    // Must follow the same scale rule as ComputeGeo, or the reported radius would differ from the
    // simulated one.
    return mRadius * std::max(std::fabs(s.x), std::fabs(s.y));
}

BoxCollider::BoxCollider(Vec2 size) : mSize{1, 1} { SetSize(size); }

void BoxCollider::SetSize(Vec2 size) {
    if (!CheckFinite(size, "box size")) return;
    if (size.x < 0 || size.y < 0) {
        Log::Error("Physics:negative box size");
        return;
    }
    mSize = size;
    Changed();
}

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
    for (BodyProxy* p : s.bodies) {
        RigidBody& rb = *p->rb;
        b2Body* body = p->body;
        // Taken and cleared before the body is looked at, so forces on a folded or kinematic body
        // are dropped instead of piling up and firing once it turns dynamic.
        const Vec2 force = rb.mPendingForce;
        const float torque = rb.mPendingTorque;
        rb.mPendingForce = {};
        rb.mPendingTorque = 0;
        if (!body || body->GetType() != b2_dynamicBody) continue;
        const bool fx = PositionFrozenX(rb), fy = PositionFrozenY(rb);
        b2Vec2 f{fx ? 0.0f : force.x, fy ? 0.0f : force.y};
        // ApplySettings turned Box2D's gravity off for such a body. With x held, mass 2, scale 1
        // and gravity (0, -10), it gets the force (0, -20) here.
        if (rb.UseGravity() && (fx || fy)) {
            const float m = body->GetMass() * rb.GravityScale();
            if (!fx) f.x += m * s.gravity.x;
            if (!fy) f.y += m * s.gravity.y;
        }
        if (f.x != 0 || f.y != 0) body->ApplyForceToCenter(f, true);
        if (torque != 0 && !rb.RotationFrozen()) body->ApplyTorque(torque, true);
        b2Vec2 v = body->GetLinearVelocity();
        // Removes motion along a held axis left from before, for instance from SetVelocity.
        if ((fx && v.x != 0) || (fy && v.y != 0)) body->SetLinearVelocity({fx ? 0.0f : v.x, fy ? 0.0f : v.y});
        p->preStepPos = body->GetPosition();
    }

    s.world->Step(dt, 8, 3);

    // Held axes stay put even if a solid contact shoved them; then poses go back to the objects,
    // parents before children so that a child's world pose is written last.
    std::vector<BodyProxy*> moved;
    for (BodyProxy* p : s.bodies) {
        b2Body* body = p->body;
        if (!body) continue;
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
    // Moving a parent also moves its children, so a child body written first would be carried off
    // its simulated pose.
    std::stable_sort(moved.begin(), moved.end(), [](const BodyProxy* a, const BodyProxy* b) { return a->depth < b->depth; });
    for (BodyProxy* p : moved)
        p->rb->Object().SetWorldPoseFromPhysics(V(p->body->GetPosition()), p->body->GetAngle() * kRadToDeg);
    // Writing a body's pose bumped its descendants' versions; they moved with it in the physics
    // world already, so take the new versions as the ones the fixtures match.
    if (!moved.empty()) {
        // Without this the next sync would take the written poses for moves by the game and set
        // each body's transform again.
        for (BodyProxy* p : s.bodies) {
            if (!p->body) continue;
            p->version = p->rb->Object().TransformVersion();
            for (ColliderProxy* c : p->colliders) c->version = c->col->Object().TransformVersion();
        }
    }
    s.stepping = false;
    // Delivered last, when the world is unlocked and the poses are written, so handlers see the
    // result of the step and may destroy objects.
    DeliverContacts();
}

Vec2 Physics::Gravity() { return S().gravity; }

void Physics::SetGravity(Vec2 g) {
    if (!CheckFinite(g, "gravity")) return;
    // Kept outside the world too, because W reads it when it creates one.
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
    // Contacts that already exist were accepted under the old table; Refilter makes Box2D ask the
    // filter again.
    for (ColliderProxy* c : s.colliders)
        if (c->fixture) c->fixture->Refilter();
}

bool Physics::LayersCollide(int layerA, int layerB) {
    // An object on a layer outside 0..31 collides with nothing.
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return false;
    return ((S().collide[layerA] >> layerB) & 1u) != 0;
}

void Physics::Reset() {
    State& s = S();
    // Destroying the world frees all bodies and fixtures, so the pointers to them are dropped
    // first. The proxies stay, as their components may still live, and the next sync rebuilds from
    // them.
    for (BodyProxy* p : s.bodies) {
        p->body = nullptr;
        p->colliders.clear();
        p->epochSeen = 0;
        p->massDirty = true;
    }
    for (ColliderProxy* c : s.colliders) {
        c->fixture = nullptr;
        c->owner = nullptr;
        c->paramsDirty = true;
    }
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

std::optional<RaycastHit> Physics::Raycast(Vec2 origin, Vec2 direction, float maxDistance, std::uint32_t layerMask,
                                           QueryTriggers triggers) {
    if (!CheckFinite(origin, "ray origin") || !CheckFinite(direction, "ray direction")) return std::nullopt;
    if (std::isnan(maxDistance)) {
        Log::Error("Physics:ray length is not a number");
        return std::nullopt;
    }
    if (maxDistance < 0) {
        Log::Error("Physics:ray with a negative length");
        return std::nullopt;
    }
    b2Vec2 d;
    // A ray needs a direction and a length; unlike a sweep it does not fall back to an overlap
    // test.
    if (!ValidDirection(direction, d) || maxDistance == 0) return std::nullopt;
    SyncIfDirty();
    const float len = std::min(maxDistance, kMaxQueryLength);
    struct Callback : b2RayCastCallback {
        std::uint32_t mask;
        QueryTriggers triggers;
        b2Fixture* best = nullptr;
        b2Vec2 point{}, normal{};
        // Hits have fractions from 0 to 1, so the first accepted one always replaces this, and
        // best is set before its serial is compared.
        float fraction = 2;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
            // -1 tells Box2D to ignore this fixture and go on with the ray unchanged.
            if (!Accept(f, mask, triggers)) return -1;
            if (fr < fraction || (fr == fraction && ProxyOf(f)->serial < ProxyOf(best)->serial)) {
                best = f;
                point = p;
                normal = n;
                fraction = fr;
            }
            // Shortens the ray to this hit, so farther fixtures are skipped; one at the same
            // fraction can still be reported, and the older collider wins.
            return fr;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = triggers;
    const b2Vec2 o = B(origin);
    W().RayCast(&cb, o, o + len * d);
    if (!cb.best) return std::nullopt;
    // The fraction is of the clipped length: 0.25 of a ray of 10 is a distance of 2.5. A ray has
    // no radius, so the centroid is the hit point.
    return MakeHit(cb.best, V(cb.point), V(cb.normal), cb.fraction * len, V(cb.point));
}

std::vector<RaycastHit> Physics::SphereCastAll(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                                               std::uint32_t layerMask, QueryTriggers triggers) {
    return Sweep(origin, radius, direction, maxDistance, layerMask, triggers, false);
}

std::optional<RaycastHit> Physics::SphereCast(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                                              std::uint32_t layerMask, QueryTriggers triggers) {
    // Still tests each candidate, since the nearest is known only after sorting.
    auto hits = Sweep(origin, radius, direction, maxDistance, layerMask, triggers, true);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<SceneObject*> Physics::OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask,
                                                 QueryTriggers triggers) {
    std::vector<SceneObject*> out;
    // A sweep without movement reports just what touches the circle at its start. An object with
    // several colliders is listed once, at the place of its oldest matching one.
    for (const RaycastHit& h : Sweep(center, radius, {0, 0}, 0, layerMask, triggers, false))
        if (std::find(out.begin(), out.end(), h.object) == out.end()) out.push_back(h.object);
    return out;
}

int Physics::BodyCount() {
    int n = 0;
    // Folded, hidden and not yet synced bodies have no Box2D body and are not counted.
    for (const BodyProxy* p : S().bodies) n += p->body ? 1 : 0;
    return n;
}

int Physics::ColliderCount() {
    int n = 0;
    for (const ColliderProxy* c : S().colliders) n += c->fixture ? 1 : 0;
    return n;
}

}  // namespace rs
