#include "platform/physics/PhysicsInternal.h"

// Held parts: the colliders of kinematic bodies folded into a turning body (the board's balls in
// the cluster) live in a tree in that body's own frame, which never changes while it turns, so a
// cluster of a thousand balls costs the step almost nothing. Box2D never sees them: their
// contacts with Box2D's shapes are found here after each step.

namespace rs::physics_detail {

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

}  // namespace rs::physics_detail
