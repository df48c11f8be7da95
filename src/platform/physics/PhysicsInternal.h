#pragma once
// The physics module's insides, shared by its files (not for use outside platform/physics):
//   PhysicsWorld.cpp       install, the step, gravity, layers, reset, contact delivery
//   PhysicsProxies.cpp     the proxies: Box2D bodies and fixtures kept in step with components
//   PhysicsParts.cpp       held parts (a turning cluster's balls) and their contacts
//   PhysicsQueries.cpp     ray casts, sphere sweeps and overlaps
//   PhysicsComponents.cpp  RigidBody, Collider, CircleCollider, BoxCollider
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneObject.h"

namespace rs::physics_detail {

inline constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
inline constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Geometry closer than this to what a fixture already has is not rebuilt (float noise from
// recomputing a ball's place after the cluster turned).
inline constexpr float kGeoTolerance = 1e-4f;
// Longest query we pass to the tree; "infinite" rays are clipped to it.
inline constexpr float kMaxQueryLength = 1e5f;
// Smallest box half extent Box2D is given.
inline constexpr float kMinHalfExtent = 5e-4f;

inline bool InMask(int layer, std::uint32_t mask) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }
inline bool Finite(float v) { return std::isfinite(v); }
inline b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
inline Vec2 V(b2Vec2 v) { return {v.x, v.y}; }
inline bool Near(float a, float b) { return std::fabs(a - b) <= kGeoTolerance * std::max(1.0f, std::fabs(a)); }

inline std::uint64_t ChainHash(const SceneObject* obj) {
    std::uint64_t h = 1469598103934665603ull;
    for (const SceneObject* p = obj->Parent(); p; p = p->Parent()) {
        h ^= reinterpret_cast<std::uintptr_t>(p);
        h *= 1099511628211ull;
    }
    return h;
}

struct ColliderProxy;

// A proxy's epochSeen differs from the world's epoch while it has to ask again which body it
// belongs to (see State::epoch); while it matches, nothing about its place in the tree, its being
// shown or its kind changed, and a sync only looks at whether game code moved it.
struct BodyProxy {
    RigidBody* rb = nullptr;
    const SceneObject* obj = nullptr;  // rb's object, which never changes
    std::size_t slot = 0;          // index in State::bodies
    b2Body* body = nullptr;        // only when this component has a body of its own
    std::uint32_t version = 0;     // object's transform version the body matches
    std::uint64_t epochSeen = 0;
    bool wantOwn = false;
    bool massDirty = true;
    bool poseBad = false;  // no body made for a broken pose; retried when the object moves
    bool forceListed = false;  // in State::forced
    std::vector<ColliderProxy*> colliders;  // fixtures on this body
    b2Vec2 preStepPos{0, 0};
    int depth = 0;
    // Held parts (colliders of kinematic bodies folded into this one) live in a tree in the
    // body's own frame, which never changes while the body turns; Box2D never sees them.
    std::unique_ptr<b2DynamicTree> parts;
    int partCount = 0;
    float partReach = 0;  // no nearer than the farthest part edge from the body origin
    bool reachDirty = true;
    // Every layer its parts are on (a query whose mask has none of them skips the tree), valid
    // while no part came or went and no object changed its layer.
    std::uint32_t partLayers = 0;
    bool partLayersDirty = true;
    std::uint64_t partLayersSeen = 0;
    // A grid over the held parts by the cell of each one's centre, in the body's frame: many
    // sweeps asking about the same parts (a bot trying its aims) find their candidates there
    // for a fraction of a walk of the tree. Made once a few queries came since the parts changed.
    struct PartGrid {
        int queries = 0;        // since the parts last changed
        bool built = false;
        float cell = 1;
        b2Vec2 origin{0, 0};
        int nx = 0, ny = 0;
        float reach = 0;        // largest half extent of a part kept in a cell
        std::vector<std::uint32_t> start;            // nx * ny + 1 offsets into items
        std::vector<const ColliderProxy*> items;
        std::vector<const ColliderProxy*> large;     // parts too big for a cell, always tried
    } grid;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touching;  // part contacts of the last step
};

// b2Vec2's default constructor leaves x and y unset, so every b2Vec2 member here is given
// its zeros explicitly: `{}` alone keeps whatever the stack held.
struct Geo {
    b2Vec2 center{0, 0};  // in the owner body's frame (world for static colliders)
    float angle = 0;  // radians, relative to the body
    float radius = 0;
    b2Vec2 half{0, 0};
    bool operator==(const Geo& o) const {
        return Near(center.x, o.center.x) && Near(center.y, o.center.y) && Near(angle, o.angle) &&
               Near(radius, o.radius) && Near(half.x, o.half.x) && Near(half.y, o.half.y);
    }
};

struct ColliderProxy {
    // What every sync reads, first: one cache line.
    const SceneObject* obj = nullptr;  // col's object, which never changes
    b2Fixture* fixture = nullptr;
    std::uint64_t epochSeen = 0;
    std::uint32_t version = 0;
    int layer = 0;
    bool active = false;               // col was active at the last sync
    bool paramsDirty = true;
    bool isPart = false;               // a held part in owner->parts instead of a fixture
    bool circle = true;
    bool kinematicPart = false;        // the nearest rigid body at or above is kinematic
    bool trigger = false;
    bool badLogged = false;
    Collider* col = nullptr;
    BodyProxy* owner = nullptr;        // nullptr: static (the ground body) or no shape
    std::size_t slot = 0;              // index in State::colliders
    std::uint64_t serial = 0;          // creation order, breaks ties in sweeps
    int treeId = -1;
    std::uint32_t incarnation = 0;     // bumped each time the shape is made, keys part contacts
    std::size_t ownerSlot = 0;         // index in owner->colliders
    std::uint64_t chain = 0;
    Geo geo;
    mutable std::uint64_t sweepStamp = 0;  // the last piecewise sweep that tried this shape
};

inline bool Attached(const ColliderProxy& c) { return c.fixture != nullptr || c.isPart; }
inline std::uint64_t Key(const ColliderProxy& c) { return (c.serial << 32) | c.incarnation; }

struct Access {
    static BodyProxy* Proxy(const RigidBody& rb) { return rb.mProxy; }
    static ColliderProxy* Proxy(const Collider& c) { return c.mProxy; }
    static Vec2& StoredVelocity(RigidBody& rb) { return rb.mVelocity; }
    static float& StoredAngularVelocity(RigidBody& rb) { return rb.mAngularVelocity; }
};

// ---- the world's state ---------------------------------------------------------------------

struct PendingContact {
    ObjRef a, b;
};

struct State;
State& S();

inline ColliderProxy* ProxyOf(const b2Fixture* f) {
    return reinterpret_cast<ColliderProxy*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

class ContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const ColliderProxy* pa = ProxyOf(a);
        const ColliderProxy* pb = ProxyOf(b);
        if (!pa || !pb) return false;
        return Physics::LayersCollide(pa->layer, pb->layer);
    }
};

class ContactListener : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        // Kinematic bodies are moved by the game alone and push nothing.
        const ColliderProxy* pa = ProxyOf(contact->GetFixtureA());
        const ColliderProxy* pb = ProxyOf(contact->GetFixtureB());
        if (!pa || !pb || pa->kinematicPart || pb->kinematicPart) contact->SetEnabled(false);
    }
};

struct State {
    std::unique_ptr<b2World> world;
    b2Body* ground = nullptr;
    std::vector<BodyProxy*> bodies;
    std::vector<BodyProxy*> live;       // bodies with a Box2D body of their own
    std::vector<BodyProxy*> compounds;  // bodies holding parts

    std::vector<ColliderProxy*> colliders;
    std::vector<BodyProxy*> forced;  // bodies given a force or torque since the last step
    // A proxy whose epochSeen differs asks again which body it belongs to. Reset moves the epoch
    // on for everyone; a body that appears, goes or changes kind marks only the proxies at or
    // below its object (InvalidateBelow), the only ones whose answer can change.
    std::uint64_t epoch = 1;
    std::uint64_t ownershipChanges = 0;  // InvalidateBelow calls, so far
    std::uint64_t serial = 0;
    bool dirty = true;
    bool stepping = false;
    Vec2 gravity{0, Physics::kDefaultGravity};
    std::uint32_t collide[32];
    std::vector<PendingContact> contacts;
    std::unique_ptr<ContactListener> listener;
    std::unique_ptr<ContactFilter> filter;
    State() { std::fill(std::begin(collide), std::end(collide), Layers::All); }
};


// Never freed: components of objects that outlive static destruction may still unregister.
inline State& S() {
    static State* s = new State();
    return *s;
}

inline void ContactListener::BeginContact(b2Contact* contact) {
    const ColliderProxy* pa = ProxyOf(contact->GetFixtureA());
    const ColliderProxy* pb = ProxyOf(contact->GetFixtureB());
    if (!pa || !pb || !pa->col || !pb->col) return;
    S().contacts.push_back({pa->col->Object().Ref(), pb->col->Object().Ref()});
}

// The Box2D world, made on first use.
b2World& W();

inline bool PositionFrozenX(const RigidBody& rb) { return (rb.Constraints() & RigidBodyConstraints::FreezePositionX) != 0; }
inline bool PositionFrozenY(const RigidBody& rb) { return (rb.Constraints() & RigidBodyConstraints::FreezePositionY) != 0; }

inline bool CheckFinite(Vec2 v, const char* what) {
    if (IsFinite(v)) return true;
    Log::Error(std::string("Physics:non-finite ") + what);
    return false;
}
inline bool CheckFinite(float v, const char* what) {
    if (Finite(v)) return true;
    Log::Error(std::string("Physics:non-finite ") + what);
    return false;
}

class AabbCollector : public b2QueryCallback {
public:
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};

// A shape in world terms (or in a compound's frame), for sweeps and part overlaps.
struct SweepShape {
    bool circle;
    b2Vec2 center{0, 0};  // world
    float angle;    // world, radians
    float radius;
    b2Vec2 half{0, 0};
};

// ---- proxies (PhysicsProxies.cpp) -----------------------------------------------------------
void EraseFrom(std::vector<BodyProxy*>& v, BodyProxy* p);
// A rigid body at obj appeared, went, was shown or hidden or changed kind: the bodies and
// colliders of obj and its subtree look for their owner again at the next sync.
void InvalidateBelow(const SceneObject& obj);
void DestroyFixture(ColliderProxy& c);
// Nearest rigid body at or above obj with a body of its own; whether the nearest rigid body at
// or above (own body or folded) is kinematic; whether the collider is a held part (its nearest
// rigid body is folded into the owner).
BodyProxy* FindOwner(const SceneObject& obj, bool& kinematicPart, bool& folded);
Geo ComputeGeo(const Collider& col, bool circle, const b2Body& body);
bool GeoUsable(const Geo& g, bool circle);
b2AABB LocalBounds(const Geo& g, bool circle);
void CreateFixture(ColliderProxy& c, BodyProxy* owner, b2Body& body, const Geo& g, bool part);
void SyncCollider(ColliderProxy& c);
bool HasActiveBodyAbove(const SceneObject& obj);
float DefaultInertia(const RigidBody& rb);
void ApplyMass(BodyProxy& p);
void ApplySettings(BodyProxy& p);
// objectAlive false: the component is being torn down with its object, which is not walked.
void DestroyBody(BodyProxy& p, bool objectAlive = true);
void CreateBody(BodyProxy& p);
void SyncBody(BodyProxy& p);

// ---- the world (PhysicsWorld.cpp) -----------------------------------------------------------
// Brings every body and fixture in step with the components.
void Sync();
void SyncIfDirty();
int Depth(const SceneObject& o);
void DeliverContacts();

// ---- held parts (PhysicsParts.cpp) ----------------------------------------------------------
float PartReach(BodyProxy& cp);
// Whether any held part of the body may be on a layer of the mask.
bool PartsMayMatch(BodyProxy& cp, std::uint32_t mask);
// The held parts whose boxes (a little grown) may meet `local` (a box in the body's frame), in
// no particular order; the tree's answer or the grid's.
void PartsNear(BodyProxy& cp, const b2AABB& local, std::vector<const ColliderProxy*>& out);
// The parts changed: the grid and the layer set are made again when next needed.
void PartsChanged(BodyProxy& cp);
// A part joined the body (its geo set): PartsChanged, with the reach grown to take it in.
void PartAdded(BodyProxy& cp, const ColliderProxy& part);
// Whether a held part (in its body's frame) overlaps another shape given in that frame.
bool PartOverlaps(const ColliderProxy& part, const SweepShape& other);
// Held parts touching Box2D shapes: found by overlap in the compound's frame after the step,
// reported when a pair starts touching.
void DetectPartContacts(BodyProxy& cp);

// ---- queries (PhysicsQueries.cpp) -----------------------------------------------------------
bool Accept(const ColliderProxy* p, std::uint32_t mask, QueryTriggers triggers);
bool Accept(const b2Fixture* f, std::uint32_t mask, QueryTriggers triggers);
RaycastHit MakeHit(const ColliderProxy* p, Vec2 point, Vec2 normal, float distance, Vec2 centroid);
// First entry t >= 0 of the ray o + d t into a circle; false when it misses.
bool RayCircle(b2Vec2 o, b2Vec2 d, b2Vec2 c, float r, float& t);
// First entry t >= 0 of the ray into the box [-hx, hx] x [-hy, hy] (slab test).
bool RayBox(b2Vec2 o, b2Vec2 d, float hx, float hy, float& t);
// A shape of a body in world terms; xf is the body's transform.
SweepShape WorldShape(const ColliderProxy* p, const b2Transform& xf, float bodyAngle);
SweepShape WorldShape(const b2Fixture* f);
// Sweeps a circle of radius r from o along unit d for up to len against one shape.
std::optional<RaycastHit> SweepOne(const SweepShape& sh, const ColliderProxy* f, b2Vec2 o, b2Vec2 d, float r, float len);
bool ValidDirection(Vec2 dir, b2Vec2& unit);
std::vector<RaycastHit> Sweep(Vec2 origin, float radius, Vec2 direction, float maxDistance, std::uint32_t mask,
                              QueryTriggers triggers, bool firstOnly);
void Sweep(Vec2 origin, float radius, Vec2 direction, float maxDistance, std::uint32_t mask, QueryTriggers triggers,
           bool firstOnly, std::vector<RaycastHit>& hits);
std::optional<RaycastHit> SweepFirst(Vec2 origin, float radius, Vec2 direction, float maxDistance, std::uint32_t mask,
                                     QueryTriggers triggers, const std::function<bool(const RaycastHit&)>& take);

}  // namespace rs::physics_detail
