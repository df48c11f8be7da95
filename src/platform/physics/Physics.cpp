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

bool InMask(int layer, std::uint32_t mask) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }
bool Finite(float v) { return std::isfinite(v); }
b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }
bool Near(float a, float b) { return std::fabs(a - b) <= kGeoTolerance * std::max(1.0f, std::fabs(a)); }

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

struct BodyProxy {
    RigidBody* rb = nullptr;
    std::size_t slot = 0;          // index in State::bodies
    b2Body* body = nullptr;        // only when this component has a body of its own
    std::uint32_t version = 0;     // object's transform version the body matches
    std::uint64_t chain = 0;       // parent chain the own/folded decision was made for
    std::uint64_t epochSeen = 0;
    bool wantOwn = false;
    bool massDirty = true;
    std::vector<ColliderProxy*> colliders;  // fixtures on this body
    b2Vec2 preStepPos{};
    int depth = 0;
    bool poseBad = false;  // no body made for a broken pose; retried when the object moves
    // Held parts (colliders of kinematic bodies folded into this one) live in a tree in the
    // body's own frame, which never changes while the body turns; Box2D never sees them.
    std::unique_ptr<b2DynamicTree> parts;
    int partCount = 0;
    float partReach = 0;  // farthest part edge from the body origin
    bool reachDirty = true;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touching;  // part contacts of the last step
};

struct Geo {
    b2Vec2 center{};  // in the owner body's frame (world for static colliders)
    float angle = 0;  // radians, relative to the body
    float radius = 0;
    b2Vec2 half{};
    bool operator==(const Geo& o) const {
        return Near(center.x, o.center.x) && Near(center.y, o.center.y) && Near(angle, o.angle) &&
               Near(radius, o.radius) && Near(half.x, o.half.x) && Near(half.y, o.half.y);
    }
};

struct ColliderProxy {
    Collider* col = nullptr;
    bool circle = true;
    std::size_t slot = 0;              // index in State::colliders
    std::uint64_t serial = 0;          // creation order, breaks ties in sweeps
    b2Fixture* fixture = nullptr;
    bool isPart = false;               // a held part in owner->parts instead of a fixture
    int treeId = -1;
    std::uint32_t incarnation = 0;     // bumped each time the shape is made, keys part contacts
    BodyProxy* owner = nullptr;        // nullptr: static (the ground body) or no shape
    std::size_t ownerSlot = 0;         // index in owner->colliders
    bool kinematicPart = false;        // the nearest rigid body at or above is kinematic
    std::uint32_t version = 0;
    std::uint64_t chain = 0;
    std::uint64_t epochSeen = 0;
    bool paramsDirty = true;
    bool badLogged = false;
    int layer = 0;
    bool trigger = false;
    Geo geo;
};

inline bool Attached(const ColliderProxy& c) { return c.fixture != nullptr || c.isPart; }
inline std::uint64_t Key(const ColliderProxy& c) { return (c.serial << 32) | c.incarnation; }

struct Access {
    static BodyProxy* Proxy(const RigidBody& rb) { return rb.mProxy; }
    static Vec2& StoredVelocity(RigidBody& rb) { return rb.mVelocity; }
    static float& StoredAngularVelocity(RigidBody& rb) { return rb.mAngularVelocity; }
};

}  // namespace physics_detail

using physics_detail::Access;
using physics_detail::Attached;
using physics_detail::Key;
using physics_detail::BodyProxy;
using physics_detail::ColliderProxy;
using physics_detail::Geo;

namespace {

struct PendingContact {
    ObjRef a, b;
};

class ContactListener;
class ContactFilter;

struct State {
    std::unique_ptr<b2World> world;
    b2Body* ground = nullptr;
    std::vector<BodyProxy*> bodies;
    std::vector<BodyProxy*> live;       // bodies with a Box2D body of their own
    std::vector<BodyProxy*> compounds;  // bodies holding parts
    std::vector<ColliderProxy*> colliders;
    std::uint64_t epoch = 1;   // bumped when a body appears, goes or changes kind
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
State& S() {
    static State* s = new State();
    return *s;
}

ColliderProxy* ProxyOf(const b2Fixture* f) {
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
        if (!pa || !pb || pa->kinematicPart || pb->kinematicPart) contact->SetEnabled(false);
    }
};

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

void EraseFrom(std::vector<BodyProxy*>& v, BodyProxy* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}

void DestroyFixture(ColliderProxy& c) {
    State& s = S();
    if (c.fixture && s.world) {
        b2Body* body = c.fixture->GetBody();
        body->DestroyFixture(c.fixture);
        if (c.owner) c.owner->massDirty = true;
    }
    c.fixture = nullptr;
    if (c.isPart && c.owner) {
        if (c.owner->parts && c.treeId >= 0) c.owner->parts->DestroyProxy(c.treeId);
        c.owner->reachDirty = true;
        if (--c.owner->partCount == 0) EraseFrom(s.compounds, c.owner);
    }
    c.isPart = false;
    c.treeId = -1;
    if (c.owner) {
        auto& list = c.owner->colliders;
        list[c.ownerSlot] = list.back();
        list[c.ownerSlot]->ownerSlot = c.ownerSlot;
        list.pop_back();
    }
    c.owner = nullptr;
    c.paramsDirty = true;
}

// Nearest rigid body at or above obj with a body of its own; whether the nearest rigid body at
// or above (own body or folded) is kinematic; whether the collider is a held part (its nearest
// rigid body is folded into the owner).
BodyProxy* FindOwner(const SceneObject& obj, bool& kinematicPart, bool& folded) {
    kinematicPart = false;
    folded = false;
    bool first = true;
    for (const SceneObject* o = &obj; o; o = o->Parent()) {
        for (const auto& comp : o->Components()) {
            auto* rb = dynamic_cast<RigidBody*>(comp.get());
            if (!rb || !rb->IsActive() || !Access::Proxy(*rb)) continue;
            BodyProxy* p = Access::Proxy(*rb);
            if (first) {
                kinematicPart = rb->IsKinematic();
                folded = !p->body;
                first = false;
            }
            if (p->body) return p;
        }
    }
    folded = false;
    return nullptr;
}

Geo ComputeGeo(const Collider& col, bool circle, const b2Body& body) {
    const SceneObject& obj = col.Object();
    const Vec3 scale = obj.LossyScale();
    const Vec2 wc = obj.TransformPoint(Vec3{col.Offset(), 0}).xy();
    Geo g;
    g.center = b2MulT(body.GetTransform(), B(wc));
    g.angle = obj.RotationZ() * kDegToRad - body.GetAngle();
    if (circle) {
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

b2AABB LocalBounds(const Geo& g, bool circle) {
    b2AABB box;
    if (circle) {
        box.lowerBound = g.center - b2Vec2(g.radius, g.radius);
        box.upperBound = g.center + b2Vec2(g.radius, g.radius);
    } else {
        const float c = std::fabs(std::cos(g.angle)), s = std::fabs(std::sin(g.angle));
        const b2Vec2 e{c * g.half.x + s * g.half.y, s * g.half.x + c * g.half.y};
        box.lowerBound = g.center - e;
        box.upperBound = g.center + e;
    }
    return box;
}

void CreateFixture(ColliderProxy& c, BodyProxy* owner, b2Body& body, const Geo& g, bool part) {
    ++c.incarnation;
    c.geo = g;
    c.owner = owner;
    if (owner) {
        c.ownerSlot = owner->colliders.size();
        owner->colliders.push_back(&c);
    }
    if (part && owner) {
        if (!owner->parts) owner->parts = std::make_unique<b2DynamicTree>();
        c.treeId = owner->parts->CreateProxy(LocalBounds(g, c.circle), &c);
        c.isPart = true;
        owner->reachDirty = true;
        if (owner->partCount++ == 0) S().compounds.push_back(owner);
        return;
    }
    b2FixtureDef def;
    b2CircleShape circle;
    b2PolygonShape box;
    if (c.circle) {
        circle.m_p = g.center;
        circle.m_radius = g.radius;
        def.shape = &circle;
    } else {
        box.SetAsBox(std::max(g.half.x, kMinHalfExtent), std::max(g.half.y, kMinHalfExtent), g.center, g.angle);
        def.shape = &box;
    }
    def.density = 0;  // mass and inertia are set on the body
    def.friction = 0.4f;
    def.restitution = 0;
    def.isSensor = c.trigger;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.fixture = body.CreateFixture(&def);
    if (owner) owner->massDirty = true;
}

void SyncCollider(ColliderProxy& c) {
    State& s = S();
    Collider& col = *c.col;
    if (!col.IsActive()) {
        if (Attached(c)) DestroyFixture(c);
        return;
    }
    const SceneObject& obj = col.Object();
    const bool trigger = col.IsTrigger();
    if (Attached(c) && c.version == obj.TransformVersion() && c.epochSeen == s.epoch && !c.paramsDirty &&
        c.trigger == trigger) {
        if (c.layer != obj.Layer()) {
            c.layer = obj.Layer();
            if (c.fixture) c.fixture->Refilter();
        }
        return;
    }
    // Slow path: find the body, work out the shape in its frame, rebuild only if it differs.
    const std::uint64_t chain = ChainHash(&obj);
    BodyProxy* owner = c.owner;
    bool kinematicPart = c.kinematicPart;
    bool folded = c.isPart;
    if (!Attached(c) || c.epochSeen != s.epoch || c.chain != chain) owner = FindOwner(obj, kinematicPart, folded);
    const bool shapeStale = !Attached(c) || owner != c.owner || folded != c.isPart;
    const bool geoStale = shapeStale || c.version != obj.TransformVersion() || c.paramsDirty;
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
    if (!geoStale || (!shapeStale && ComputeGeo(col, c.circle, body) == c.geo)) {
        if (c.trigger != trigger && c.fixture) c.fixture->SetSensor(trigger);
        c.trigger = trigger;
        return;
    }
    const Geo g = ComputeGeo(col, c.circle, body);
    const bool finite = Finite(g.center.x) && Finite(g.center.y) && Finite(g.angle) && Finite(g.radius);
    if (!finite) {
        // A broken pose from game code: keep the shape where it was.
        if (!c.badLogged) Log::Error("Physics:non-finite collider pose on " + obj.Name());
        c.badLogged = true;
        if (!shapeStale) return;
    } else {
        c.badLogged = false;
    }
    if (Attached(c)) DestroyFixture(c);
    c.paramsDirty = false;
    c.trigger = trigger;
    if (!GeoUsable(g, c.circle)) return;  // a zero-sized or broken shape takes no part
    CreateFixture(c, owner, body, g, folded);
}

// ---- bodies -----------------------------------------------------------------------------------

bool HasActiveBodyAbove(const SceneObject& obj) {
    for (const SceneObject* o = obj.Parent(); o; o = o->Parent())
        for (const auto& comp : o->Components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->IsActive()) return true;
    return false;
}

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
    if (n == 0) return rb.Mass();
    return rb.Mass() * sum / static_cast<float>(n);
}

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
    if (p.body) EraseFrom(S().live, &p);
    p.body = nullptr;
    p.parts.reset();
    p.touching.clear();
    ++S().epoch;
}

void CreateBody(BodyProxy& p) {
    b2World& w = W();
    RigidBody& rb = *p.rb;
    const SceneObject& obj = rb.Object();
    const Vec3 pos = obj.Position();
    if (!IsFinite(pos.xy()) || !Finite(obj.RotationZ())) {
        Log::Error("Physics:non-finite pose of " + obj.Name() + ", no body made");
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
    if (!rb.IsKinematic()) {
        def.linearVelocity = B(Access::StoredVelocity(rb));
        def.angularVelocity = rb.RotationFrozen() ? 0.0f : Access::StoredAngularVelocity(rb);
    }
    p.body = w.CreateBody(&def);
    S().live.push_back(&p);
    p.version = obj.TransformVersion();
    p.massDirty = true;
    ApplySettings(p);
    ++S().epoch;
}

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
        p.version = obj.TransformVersion();
        const Vec3 pos = obj.Position();
        const float angle = obj.RotationZ() * kDegToRad;
        if (!IsFinite(pos.xy()) || !Finite(angle)) {
            Log::Error("Physics:non-finite pose of " + obj.Name() + ", body left where it was");
            return;
        }
        p.body->SetTransform({pos.x, pos.y}, angle);
    }
}

void Sync() {
    State& s = S();
    W();
    // Bodies until their own/folded decisions settle (creating one can fold another).
    for (int pass = 0; pass < 4; ++pass) {
        const std::uint64_t before = s.epoch;
        for (std::size_t i = 0; i < s.bodies.size(); ++i) SyncBody(*s.bodies[i]);
        if (s.epoch == before) break;
    }
    for (std::size_t i = 0; i < s.colliders.size(); ++i) SyncCollider(*s.colliders[i]);
    for (BodyProxy* p : s.live)
        if (p->massDirty) ApplyMass(*p);
    s.dirty = false;
}

void SyncIfDirty() {
    if (S().dirty) Sync();
}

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

// ---- queries ----------------------------------------------------------------------------------

bool Accept(const ColliderProxy* p, std::uint32_t mask, QueryTriggers triggers) {
    if (!p || !p->col || !p->col->IsActive()) return false;
    if (triggers == QueryTriggers::Ignore && p->col->IsTrigger()) return false;
    return InMask(p->col->Object().Layer(), mask);
}
bool Accept(const b2Fixture* f, std::uint32_t mask, QueryTriggers triggers) { return Accept(ProxyOf(f), mask, triggers); }

RaycastHit MakeHit(const ColliderProxy* p, Vec2 point, Vec2 normal, float distance, Vec2 centroid) {
    RaycastHit h;
    h.object = &p->col->Object();
    h.ref = h.object->Ref();
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.centroid = centroid;
    return h;
}

// First entry t >= 0 of the ray o + d t into a circle; false when it misses.
bool RayCircle(b2Vec2 o, b2Vec2 d, b2Vec2 c, float r, float& t) {
    const b2Vec2 m = o - c;
    const float b = b2Dot(m, d);
    const float cc = b2Dot(m, m) - r * r;
    if (cc > 0 && b > 0) return false;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// First entry t >= 0 of the ray into the box [-hx, hx] x [-hy, hy] (slab test).
bool RayBox(b2Vec2 o, b2Vec2 d, float hx, float hy, float& t) {
    float tmin = 0, tmax = std::numeric_limits<float>::max();
    const float lo[2] = {-hx, -hy}, hi[2] = {hx, hy}, oo[2] = {o.x, o.y}, dd[2] = {d.x, d.y};
    for (int i = 0; i < 2; ++i) {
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

// A shape of a body in world terms; xf is the body's transform.
SweepShape WorldShape(const ColliderProxy* p, const b2Transform& xf, float bodyAngle) {
    SweepShape s{};
    s.circle = p->circle;
    s.center = b2Mul(xf, p->geo.center);
    s.angle = bodyAngle + p->geo.angle;
    s.radius = p->geo.radius;
    s.half = {std::max(p->geo.half.x, kMinHalfExtent), std::max(p->geo.half.y, kMinHalfExtent)};
    return s;
}
SweepShape WorldShape(const b2Fixture* f) {
    return WorldShape(ProxyOf(f), f->GetBody()->GetTransform(), f->GetBody()->GetAngle());
}

// Sweeps a circle of radius r from o along unit d for up to len against one shape.
std::optional<RaycastHit> SweepOne(const SweepShape& sh, const ColliderProxy* f, b2Vec2 o, b2Vec2 d, float r,
                                   float len) {
    if (sh.circle) {
        const float R = r + sh.radius;
        const b2Vec2 m = o - sh.center;
        const float mm = b2Dot(m, m);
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
    if (b2Dot(dq0, dq0) <= r * r) {
        const float l = dq0.Length();
        const b2Vec2 n = l > 1e-6f ? b2Vec2(dq0.x / l, dq0.y / l) : -ld;
        return MakeHit(f, V(sh.center + b2Mul(rot, q0)), V(b2Mul(rot, n)), 0, V(o));
    }
    float best = std::numeric_limits<float>::max();
    float t = 0;
    if (RayBox(lo, ld, hx + r, hy, t)) best = std::min(best, t);
    if (RayBox(lo, ld, hx, hy + r, t)) best = std::min(best, t);
    const b2Vec2 corners[4] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
    for (const b2Vec2& c : corners)
        if (RayCircle(lo, ld, c, r, t)) best = std::min(best, t);
    if (best > len) return std::nullopt;
    const b2Vec2 cen = lo + best * ld;
    const b2Vec2 q = closest(cen);
    b2Vec2 n = cen - q;
    if (n.Normalize() < 1e-9f) n = -ld;
    return MakeHit(f, V(sh.center + b2Mul(rot, q)), V(b2Mul(rot, n)), best, V(sh.center + b2Mul(rot, cen)));
}

class AabbCollector : public b2QueryCallback {
public:
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};

float PartReach(BodyProxy& cp) {
    if (cp.reachDirty) {
        float reach = 0;
        for (const ColliderProxy* c : cp.colliders)
            if (c->isPart)
                reach = std::max(reach, c->geo.center.Length() + (c->circle ? c->geo.radius : c->geo.half.Length()));
        cp.partReach = reach;
        cp.reachDirty = false;
    }
    return cp.partReach;
}

// Whether a held part (in its body's frame) overlaps another shape given in that frame.
bool PartOverlaps(const ColliderProxy& part, const SweepShape& other) {
    const Geo& g = part.geo;
    if (part.circle && other.circle) {
        const float R = g.radius + other.radius;
        return b2DistanceSquared(g.center, other.center) <= R * R;
    }
    if (part.circle || other.circle) {
        // Circle against box: the box's nearest point to the circle's centre.
        b2Vec2 cc, bc, half;
        float cr, ba;
        if (part.circle) {
            cc = g.center, cr = g.radius, bc = other.center, ba = other.angle, half = other.half;
        } else {
            cc = other.center, cr = other.radius, bc = g.center, ba = g.angle, half = g.half;
        }
        const b2Vec2 q = b2MulT(b2Rot(ba), cc - bc);
        const b2Vec2 n{q.x - std::clamp(q.x, -half.x, half.x), q.y - std::clamp(q.y, -half.y, half.y)};
        return b2Dot(n, n) <= cr * cr;
    }
    b2PolygonShape a, b;
    a.SetAsBox(std::max(g.half.x, kMinHalfExtent), std::max(g.half.y, kMinHalfExtent), g.center, g.angle);
    b.SetAsBox(other.half.x, other.half.y, other.center, other.angle);
    a.m_radius = b.m_radius = 0;
    b2Transform id;
    id.SetIdentity();
    return b2TestOverlap(&a, 0, &b, 0, id, id);
}

// Held parts touching Box2D shapes: found by overlap in the compound's frame after the step,
// reported when a pair starts touching.
void DetectPartContacts(BodyProxy& cp) {
    State& s = S();
    const b2Transform xf = cp.body->GetTransform();
    const float angle = cp.body->GetAngle();
    const float reach = PartReach(cp);
    b2AABB box;
    box.lowerBound = xf.p - b2Vec2(reach, reach);
    box.upperBound = xf.p + b2Vec2(reach, reach);
    AabbCollector q;
    s.world->QueryAABB(&q, box);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> now;
    struct PartQuery {
        const b2DynamicTree* tree;
        std::vector<const ColliderProxy*>* found;
        bool QueryCallback(int32 id) {
            found->push_back(static_cast<const ColliderProxy*>(tree->GetUserData(id)));
            return true;
        }
    };
    std::vector<const ColliderProxy*> candidates;
    for (b2Fixture* f : q.found) {
        if (f->GetBody() == cp.body) continue;
        const ColliderProxy* other = ProxyOf(f);
        if (!other || !other->col) continue;
        SweepShape sh = WorldShape(f);
        sh.center = b2MulT(xf, sh.center);
        sh.angle -= angle;
        b2AABB local;
        if (sh.circle) {
            local.lowerBound = sh.center - b2Vec2(sh.radius, sh.radius);
            local.upperBound = sh.center + b2Vec2(sh.radius, sh.radius);
        } else {
            Geo g;
            g.center = sh.center;
            g.angle = sh.angle;
            g.half = sh.half;
            local = LocalBounds(g, false);
        }
        candidates.clear();
        PartQuery pq{cp.parts.get(), &candidates};
        cp.parts->Query(&pq, local);
        for (const ColliderProxy* part : candidates) {
            if (!Physics::LayersCollide(part->layer, other->layer) || !PartOverlaps(*part, sh)) continue;
            now.emplace_back(Key(*part), Key(*other));
            const auto pair = now.back();
            if (!std::binary_search(cp.touching.begin(), cp.touching.end(), pair))
                s.contacts.push_back({part->col->Object().Ref(), other->col->Object().Ref()});
        }
    }
    std::sort(now.begin(), now.end());
    cp.touching.swap(now);
}

bool ValidDirection(Vec2 dir, b2Vec2& unit) {
    const float l = dir.Length();
    if (l <= 1e-12f) return false;
    unit = {dir.x / l, dir.y / l};
    return true;
}

std::vector<RaycastHit> Sweep(Vec2 origin, float radius, Vec2 direction, float maxDistance, std::uint32_t mask,
                              QueryTriggers triggers, bool firstOnly) {
    std::vector<RaycastHit> hits;
    if (!CheckFinite(origin, "sweep origin") || !CheckFinite(direction, "sweep direction") ||
        !CheckFinite(radius, "sweep radius")) {
        return hits;
    }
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
    W().QueryAABB(&q, box);
    std::vector<std::pair<std::uint64_t, RaycastHit>> keyed;
    const float reach = moves ? len : 0.0f;
    for (b2Fixture* f : q.found) {
        if (!Accept(f, mask, triggers)) continue;
        if (auto h = SweepOne(WorldShape(f), ProxyOf(f), o, d, radius, reach))
            keyed.emplace_back(ProxyOf(f)->serial, *h);
    }
    // Held parts: the sweep's box in each compound's own frame.
    for (const BodyProxy* cp : S().compounds) {
        const b2Transform& xf = cp->body->GetTransform();
        const float angle = cp->body->GetAngle();
        const b2Vec2 lo = b2MulT(xf, o), le = b2MulT(xf, e);
        b2AABB lbox;
        lbox.lowerBound = {std::min(lo.x, le.x) - radius, std::min(lo.y, le.y) - radius};
        lbox.upperBound = {std::max(lo.x, le.x) + radius, std::max(lo.y, le.y) + radius};
        struct PartQuery {
            const b2DynamicTree* tree;
            std::vector<const ColliderProxy*> found;
            bool QueryCallback(int32 id) {
                found.push_back(static_cast<const ColliderProxy*>(tree->GetUserData(id)));
                return true;
            }
        } pq{cp->parts.get(), {}};
        cp->parts->Query(&pq, lbox);
        for (const ColliderProxy* part : pq.found) {
            if (!Accept(part, mask, triggers)) continue;
            if (auto h = SweepOne(WorldShape(part, xf, angle), part, o, d, radius, reach))
                keyed.emplace_back(part->serial, *h);
        }
    }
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

void RigidBody::OnHide() {
    ++S().epoch;
    S().dirty = true;
}

void RigidBody::OnDestroy() {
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
    if (mProxy) mProxy->massDirty = true;
    Changed();
}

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

Vec2 RigidBody::Velocity() const { return HasOwnBody() ? V(mProxy->body->GetLinearVelocity()) : mVelocity; }

void RigidBody::SetVelocity(Vec2 v) {
    if (!CheckFinite(v, "velocity")) return;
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
    mPendingForce += force;
}

void RigidBody::AddForceAtPosition(Vec2 force, Vec2 worldPoint) {
    if (!CheckFinite(force, "force") || !CheckFinite(worldPoint, "force position")) return;
    const Vec2 center = HasOwnBody() ? V(mProxy->body->GetWorldCenter()) : Object().Position().xy();
    mPendingForce += force;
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
        if (!p->body) {
            p->rb->mPendingForce = {};
            p->rb->mPendingTorque = 0;
        }
    }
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
            p->version = p->rb->Object().TransformVersion();
            for (ColliderProxy* c : p->colliders) c->version = c->col->Object().TransformVersion();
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
        p->reachDirty = true;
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
    if (!ValidDirection(direction, d) || maxDistance == 0) return std::nullopt;
    SyncIfDirty();
    const float len = std::min(maxDistance, kMaxQueryLength);
    struct Callback : b2RayCastCallback {
        std::uint32_t mask;
        QueryTriggers triggers;
        b2Fixture* best = nullptr;
        b2Vec2 point{}, normal{};
        float fraction = 2;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
            if (!Accept(f, mask, triggers)) return -1;
            if (fr < fraction || (fr == fraction && ProxyOf(f)->serial < ProxyOf(best)->serial)) {
                best = f;
                point = p;
                normal = n;
                fraction = fr;
            }
            return fr;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = triggers;
    const b2Vec2 o = B(origin);
    W().RayCast(&cb, o, o + len * d);
    const ColliderProxy* best = cb.best ? ProxyOf(cb.best) : nullptr;
    float bestDist = cb.best ? cb.fraction * len : len;
    b2Vec2 point = cb.point, normal = cb.normal;
    // Held parts, in each compound's own frame (distances are the same there).
    for (const BodyProxy* cp : S().compounds) {
        const b2Transform& xf = cp->body->GetTransform();
        struct PartRay {
            const b2DynamicTree* tree;
            std::uint32_t mask;
            QueryTriggers triggers;
            b2Vec2 o, d;
            float maxDist;
            const ColliderProxy* best = nullptr;
            float dist = 0;
            b2Vec2 point{}, normal{};
            float RayCastCallback(const b2RayCastInput& in, int32 id) {
                const auto* part = static_cast<const ColliderProxy*>(tree->GetUserData(id));
                if (!Accept(part, mask, triggers)) return in.maxFraction;
                float t = 0;
                b2Vec2 n;
                if (part->circle) {
                    const b2Vec2 m = o - part->geo.center;
                    if (b2Dot(m, m) <= part->geo.radius * part->geo.radius) return in.maxFraction;
                    if (!RayCircle(o, d, part->geo.center, part->geo.radius, t)) return in.maxFraction;
                    n = o + t * d - part->geo.center;
                } else {
                    const b2Rot rot(part->geo.angle);
                    const b2Vec2 lo = b2MulT(rot, o - part->geo.center), ld = b2MulT(rot, d);
                    const float hx = part->geo.half.x, hy = part->geo.half.y;
                    if (std::fabs(lo.x) <= hx && std::fabs(lo.y) <= hy) return in.maxFraction;
                    if (!RayBox(lo, ld, hx, hy, t)) return in.maxFraction;
                    const b2Vec2 hit = lo + t * ld;
                    n = std::fabs(std::fabs(hit.x) - hx) < std::fabs(std::fabs(hit.y) - hy)
                            ? b2Vec2(hit.x > 0 ? 1.0f : -1.0f, 0)
                            : b2Vec2(0, hit.y > 0 ? 1.0f : -1.0f);
                    n = b2Mul(rot, n);
                }
                if (t > maxDist || (best && (t > dist || (t == dist && part->serial > best->serial))))
                    return in.maxFraction;
                n.Normalize();
                best = part;
                dist = t;
                point = o + t * d;
                normal = n;
                return t / maxDist;
            }
        } pr{cp->parts.get(), layerMask, triggers, b2MulT(xf, o), b2MulT(xf.q, d), bestDist};
        b2RayCastInput in;
        in.p1 = pr.o;
        in.p2 = pr.o + bestDist * pr.d;
        in.maxFraction = 1;
        if (bestDist <= 0) continue;
        cp->parts->RayCast(&pr, in);
        if (pr.best && (!best || pr.dist < bestDist || (pr.dist == bestDist && pr.best->serial < best->serial))) {
            best = pr.best;
            bestDist = pr.dist;
            point = b2Mul(xf, pr.point);
            normal = b2Mul(xf.q, pr.normal);
        }
    }
    if (!best) return std::nullopt;
    return MakeHit(best, V(point), V(normal), bestDist, V(point));
}

std::vector<RaycastHit> Physics::SphereCastAll(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                                               std::uint32_t layerMask, QueryTriggers triggers) {
    return Sweep(origin, radius, direction, maxDistance, layerMask, triggers, false);
}

std::optional<RaycastHit> Physics::SphereCast(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                                              std::uint32_t layerMask, QueryTriggers triggers) {
    auto hits = Sweep(origin, radius, direction, maxDistance, layerMask, triggers, true);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<SceneObject*> Physics::OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask,
                                                 QueryTriggers triggers) {
    std::vector<SceneObject*> out;
    for (const RaycastHit& h : Sweep(center, radius, {0, 0}, 0, layerMask, triggers, false))
        if (std::find(out.begin(), out.end(), h.object) == out.end()) out.push_back(h.object);
    return out;
}

int Physics::BodyCount() { return static_cast<int>(S().live.size()); }

int Physics::ColliderCount() {
    int n = 0;
    for (const ColliderProxy* c : S().colliders) n += Attached(*c) ? 1 : 0;
    return n;
}

}  // namespace rs
