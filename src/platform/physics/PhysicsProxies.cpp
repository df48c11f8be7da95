/*
 * Brings Box2D into line with the scene a piece at a time, skipping whatever its remembered stamps
 * (epoch, transform version, parent chain, dirty flags) show to be unchanged. Body sync decides
 * whether a RigidBody gets a Box2D body of its own. Collider sync then climbs the scene to the
 * nearest such body and hangs the shape there as a fixture or a held part, or on the shared ground
 * body when there is none. A collider can only find bodies that already exist, so bodies need
 * syncing first. Making or removing a body clears the stamps below it, which sends those colliders
 * looking for an owner again.
 */
#include "platform/physics/PhysicsInternal.h"

// The proxies: each RigidBody and Collider has one, which keeps its Box2D body or fixture (or
// held part) in step with the component and its object, rebuilding only what changed.

namespace rs::physics_detail {

// Keeps the order of the remaining entries; a pointer that is not in the list is ignored.
void EraseFrom(std::vector<BodyProxy*>& v, BodyProxy* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}

// Zeroes the epoch stamp of each body and collider proxy on this object and its descendants, which
// forces their slow path as long as the current epoch is not 0. The walk does not stop at nested
// bodies, since a folded one may hang on a body further up.
void InvalidateBelow(const SceneObject& obj) {
    State& s = S();
    ++s.ownershipChanges;
    s.dirty = true;
    for (const auto& comp : obj.Components()) {
        if (auto* rb = scene_detail::CastTo<RigidBody>(comp.get())) {
            if (BodyProxy* p = Access::Proxy(*rb)) p->epochSeen = 0;
        } else if (auto* col = scene_detail::CastTo<Collider>(comp.get())) {
            if (ColliderProxy* c = Access::Proxy(*col)) c->epochSeen = 0;
        }
    }
    for (const SceneObject* child : obj.Children()) InvalidateBelow(*child);
}

// Detaches the collider from whatever holds it, fixture or part, and leaves the proxy ready to be
// attached again. The owner pointer is needed by each step, so it is cleared last.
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
        // The count must drop before PartsChanged runs, because that resets the reach only when it
        // reads a count of zero.
        if (--c.owner->partCount == 0) EraseFrom(s.compounds, c.owner);
        PartsChanged(*c.owner);
    }
    c.isPart = false;
    c.treeId = -1;
    if (c.owner) {
        auto& list = c.owner->colliders;
        // Swap and pop: with four colliders and slot 1 leaving, the one in slot 3 moves to slot 1
        // and has its own slot number corrected. This holds only while each ownerSlot matches its
        // place in the list.
        list[c.ownerSlot] = list.back();
        list[c.ownerSlot]->ownerSlot = c.ownerSlot;
        list.pop_back();
    }
    c.owner = nullptr;
    // Makes the next SyncCollider leave its fast path even if epoch and transform are unchanged.
    c.paramsDirty = true;
}

// Two answers come from one climb. The nearest active RigidBody sets kinematicPart and folded,
// while the nearest one with a Box2D body becomes the owner. For a collider on a bodiless
// kinematic ball under a turning cluster, the ball sets both flags to true and the cluster is
// returned.
BodyProxy* FindOwner(const SceneObject& obj, bool& kinematicPart, bool& folded) {
    kinematicPart = false;
    folded = false;
    bool first = true;
    for (const SceneObject* o = &obj; o; o = o->Parent()) {
        for (const auto& comp : o->Components()) {
            auto* rb = scene_detail::CastTo<RigidBody>(comp.get());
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
    // Parts live in an owner's tree, so without an owner the shape has to be an ordinary fixture
    // on the ground.
    folded = false;
    return nullptr;
}

// Expresses the collider's world pose relative to the body, so the result stays the same while
// both move together. It reads the body's current transform, which must therefore be up to date. A
// circle takes the larger scale axis: radius 0.5 under scale (2, -3) becomes 1.5.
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

// Zero, negative, infinite and NaN sizes all fail here, as does a non-finite position or angle.
bool GeoUsable(const Geo& g, bool circle) {
    if (!(Finite(g.center.x) && Finite(g.center.y) && Finite(g.angle))) return false;
    if (circle) return Finite(g.radius) && g.radius > 0;
    return Finite(g.half.x) && Finite(g.half.y) && g.half.x > 0 && g.half.y > 0;
}

// The absolute sine and cosine give the extents of the turned box: half sizes 2 by 1 at 90 degrees
// yield 1 by 2.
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

// The collider must be detached beforehand, or its old owner would keep a stale entry. A null
// owner means the ground body, which keeps no collider list.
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
        // Tests the count before the increment, so a body enters the compound list once, with its
        // first part.
        if (owner->partCount++ == 0) S().compounds.push_back(owner);
        PartAdded(*owner, c);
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
        // Only Box2D's polygon gets the minimum thickness. The stored geometry keeps the raw size,
        // so SyncCollider can compare it with a fresh ComputeGeo without seeing a false change.
        box.SetAsBox(std::max(g.half.x, kMinHalfExtent), std::max(g.half.y, kMinHalfExtent), g.center, g.angle);
        def.shape = &box;
    }
    def.density = 0;  // mass and inertia are set on the body
    def.friction = 0.4f;
    def.restitution = 0;
    def.isSensor = c.trigger;
    // Box2D keeps this raw address, as the part tree and the owner's list do, so the proxy must
    // not move in memory while attached.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.fixture = body.CreateFixture(&def);
    if (owner) owner->massDirty = true;
}

void SyncCollider(ColliderProxy& c) {
    State& s = S();
    if (c.epochSeen == s.epoch && !c.paramsDirty) {
        // Not shown, hidden, re-parented or handed to another body since the last sync, its
        // shape settings unchanged: only a move by game code or a new layer can matter.
        if (!c.active) return;
        // The transform version catches moves that leave the epoch alone.
        if (Attached(c) && c.version == c.obj->TransformVersion()) {
            if (c.layer != c.obj->Layer()) {
                c.layer = c.obj->Layer();
                // Box2D caches its filter decisions per contact, so an existing fixture has to be
                // told. A held part has no fixture and needs only the new layer number.
                if (c.fixture) c.fixture->Refilter();
            }
            return;
        }
    }
    Collider& col = *c.col;
    c.active = col.IsActive();
    if (!c.active) {
        if (Attached(c)) DestroyFixture(c);
        // Shown again through OnShow, which makes the shape anew.
        c.epochSeen = s.epoch;
        c.paramsDirty = false;
        return;
    }
    const SceneObject& obj = *c.obj;
    const bool trigger = col.IsTrigger();
    // Slow path: find the body, work out the shape in its frame, rebuild only if it differs.
    const std::uint64_t chain = ChainHash(&obj);
    // The present owner and flags are kept unless the shape is detached, the epoch moved on or the
    // parent chain changed; only then is the climb repeated.
    BodyProxy* owner = c.owner;
    bool kinematicPart = c.kinematicPart;
    bool folded = c.isPart;
    if (!Attached(c) || c.epochSeen != s.epoch || c.chain != chain) owner = FindOwner(obj, kinematicPart, folded);
    // A fixture cannot change bodies, nor turn into a part, so any of these forces a rebuild.
    const bool shapeStale = !Attached(c) || owner != c.owner || folded != c.isPart;
    const bool geoStale = shapeStale || c.version != obj.TransformVersion() || c.paramsDirty;
    c.chain = chain;
    c.epochSeen = s.epoch;
    c.kinematicPart = kinematicPart;
    c.version = obj.TransformVersion();
    c.paramsDirty = false;
    // Must compare before the layer is overwritten below, or the change would go unnoticed.
    if (c.layer != obj.Layer() && c.fixture) {
        c.layer = obj.Layer();
        c.fixture->Refilter();
    }
    c.layer = obj.Layer();
    b2Body& body = owner ? *owner->body : *s.ground;
    // An object carried along by its body has a new transform version but the same geometry in the
    // body's frame, so the existing shape is kept.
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
        // The old shape can stay only if it still hangs on the right owner; otherwise it is
        // removed below and GeoUsable refuses the new one.
        if (!shapeStale) return;
    } else {
        c.badLogged = false;
    }
    if (Attached(c)) DestroyFixture(c);
    // DestroyFixture has just set this flag again.
    c.paramsDirty = false;
    c.trigger = trigger;
    if (!GeoUsable(g, c.circle)) return;  // a zero-sized or broken shape takes no part
    CreateFixture(c, owner, body, g, folded);
}

// Starts at the parent, so the object's own RigidBody does not count.
bool HasActiveBodyAbove(const SceneObject& obj) {
    for (const SceneObject* o = obj.Parent(); o; o = o->Parent())
        for (const auto& comp : o->Components())
            if (auto* rb = scene_detail::CastTo<RigidBody>(comp.get()); rb && rb->IsActive()) return true;
    return false;
}

// Averages the shapes' inertia per unit mass, then multiplies by the mass. Mass 2 with one centred
// circle of radius 0.5 at scale 1 gives 2 * 0.4 * 0.25 = 0.2. Colliders on child objects are not
// counted, and with no shape at all the mass itself is returned.
float DefaultInertia(const RigidBody& rb) {
    // Solid spheres and boxes of the body's own object share its mass.
    const SceneObject& obj = rb.Object();
    const Vec3 sc = obj.LossyScale();
    const float s = std::max(std::fabs(sc.x), std::fabs(sc.y));
    float sum = 0;
    int n = 0;
    for (const auto& comp : obj.Components()) {
        if (auto* cc = scene_detail::CastTo<CircleCollider>(comp.get())) {
            const float r = cc->Radius() * s;
            const float d = Vec2::Dot(cc->Offset(), cc->Offset()) * s * s;
            sum += 0.4f * r * r + d;
            ++n;
        } else if (auto* bc = scene_detail::CastTo<BoxCollider>(comp.get())) {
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
    // Pins the centre of mass to the body's origin, wherever its shapes lie.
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
    // Comes last because changing the type or fixed rotation makes Box2D recompute the mass from
    // the fixtures, whose density is zero.
    if (p.massDirty) ApplyMass(p);
}

// The RigidBody must still exist, since its stored velocities are written here. Pass false for
// objectAlive when the object is going away, so that its components and children are not walked.
void DestroyBody(BodyProxy& p, bool objectAlive) {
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
    // Freed only after the loop above, which still removes parts from this tree.
    p.parts.reset();
    p.touching.clear();
    if (objectAlive) InvalidateBelow(p.rb->Object());
}

void CreateBody(BodyProxy& p) {
    b2World& w = W();
    RigidBody& rb = *p.rb;
    const SceneObject& obj = rb.Object();
    const Vec3 pos = obj.Position();
    if (!IsFinite(pos.xy()) || !Finite(obj.RotationZ())) {
        Log::Error("Physics:non-finite pose of " + obj.Name() + ", no body made");
        // Remembering the version lets SyncBody wait for the object to move before trying again,
        // so one bad pose is logged once.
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
    // Colliders below may hang on the ground or on a body higher up; this sends them to look again
    // and find the new one.
    InvalidateBelow(obj);
}

// The first block decides whether the body should exist; the second pushes a pose changed by game
// code into Box2D. A body just created already has its pose, so it returns early.
void SyncBody(BodyProxy& p) {
    State& s = S();
    const SceneObject& obj = *p.obj;
    if (p.epochSeen != s.epoch || p.poseBad) {
        RigidBody& rb = *p.rb;
        if (!rb.IsActive()) {
            // DestroyBody also zeroes this proxy's own epoch stamp, so the stamp has to be written
            // after it.
            if (p.body) DestroyBody(p);
            // Shown again through OnShow, which asks again.
            p.epochSeen = s.epoch;
            p.wantOwn = false;
            return;
        }
        // A kinematic body under another body is a fixed part of it.
        p.wantOwn = !(rb.IsKinematic() && HasActiveBodyAbove(obj));
        p.epochSeen = s.epoch;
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
    }
    if (!p.body) return;
    if (p.version != obj.TransformVersion()) {
        // Stored before the pose is checked, so a bad pose is reported once and not at each sync.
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

}  // namespace rs::physics_detail
