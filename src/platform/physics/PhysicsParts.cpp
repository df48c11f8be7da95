#include "platform/physics/PhysicsInternal.h"

// Held parts: the colliders of kinematic bodies folded into a turning body (the board's balls in
// the cluster) live in a tree in that body's own frame, which never changes while it turns, so a
// cluster of a thousand balls costs the step almost nothing. Box2D never sees them: their
// contacts with Box2D's shapes are found here after each step.

namespace rs::physics_detail {

namespace {
float Extent(const ColliderProxy& c) { return c.geo.center.Length() + (c.circle ? c.geo.radius : c.geo.half.Length()); }
}  // namespace

float PartReach(BodyProxy& cp) {
    if (cp.reachDirty) {
        float reach = 0;
        for (const ColliderProxy* c : cp.colliders)
            if (c->isPart) reach = std::max(reach, Extent(*c));
        cp.partReach = reach;
        cp.reachDirty = false;
    }
    return cp.partReach;
}

void PartAdded(BodyProxy& cp, const ColliderProxy& part) {
    if (!cp.reachDirty) cp.partReach = std::max(cp.partReach, Extent(part));
    PartsChanged(cp);
}

void PartsChanged(BodyProxy& cp) {
    // The reach is not worked out again when parts leave: it stays a bound, which is all the
    // contact search needs, until the body holds no parts.
    if (cp.partCount == 0) cp.reachDirty = true;
    cp.partLayersDirty = true;
    cp.grid.queries = 0;
    cp.grid.built = false;
}

namespace {

void BuildGrid(BodyProxy& cp) {
    BodyProxy::PartGrid& g = cp.grid;
    g.items.clear();
    g.large.clear();
    g.start.clear();
    // Cells about as wide as the typical part; a part much larger than that is kept aside.
    float sum = 0;
    int n = 0;
    b2AABB all;
    all.lowerBound = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    all.upperBound = {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (const ColliderProxy* c : cp.colliders) {
        if (!c->isPart) continue;
        const b2AABB box = LocalBounds(c->geo, c->circle);
        sum += std::max(box.upperBound.x - box.lowerBound.x, box.upperBound.y - box.lowerBound.y);
        ++n;
        all.Combine(box);
    }
    constexpr int kMaxCells = 256;
    g.cell = n > 0 ? std::max(sum / static_cast<float>(n), 1e-3f) : 1.0f;
    const float spanX = n > 0 ? all.upperBound.x - all.lowerBound.x : 0.0f;
    const float spanY = n > 0 ? all.upperBound.y - all.lowerBound.y : 0.0f;
    g.cell = std::max({g.cell, spanX / kMaxCells, spanY / kMaxCells});
    g.origin = n > 0 ? all.lowerBound : b2Vec2(0, 0);
    g.nx = std::max(1, static_cast<int>(spanX / g.cell) + 1);
    g.ny = std::max(1, static_cast<int>(spanY / g.cell) + 1);
    g.reach = 0;
    auto cellOf = [&g](b2Vec2 p) {
        const int x = std::clamp(static_cast<int>((p.x - g.origin.x) / g.cell), 0, g.nx - 1);
        const int y = std::clamp(static_cast<int>((p.y - g.origin.y) / g.cell), 0, g.ny - 1);
        return y * g.nx + x;
    };
    std::vector<std::uint32_t> count(static_cast<std::size_t>(g.nx * g.ny) + 1, 0);
    std::vector<std::pair<int, const ColliderProxy*>> placed;
    for (const ColliderProxy* c : cp.colliders) {
        if (!c->isPart) continue;
        const b2AABB box = LocalBounds(c->geo, c->circle);
        const float half = 0.5f * std::max(box.upperBound.x - box.lowerBound.x, box.upperBound.y - box.lowerBound.y);
        if (half > g.cell) {
            g.large.push_back(c);
            continue;
        }
        g.reach = std::max(g.reach, half);
        const int at = cellOf(box.GetCenter());
        ++count[static_cast<std::size_t>(at) + 1];
        placed.emplace_back(at, c);
    }
    for (std::size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
    g.start = count;
    g.items.resize(placed.size());
    for (const auto& [at, c] : placed) g.items[count[static_cast<std::size_t>(at)]++] = c;
    g.built = true;
}

}  // namespace

void PartsNear(BodyProxy& cp, const b2AABB& local, std::vector<const ColliderProxy*>& out) {
    out.clear();
    BodyProxy::PartGrid& g = cp.grid;
    constexpr int kQueriesBeforeGrid = 8;
    if (!g.built && ++g.queries > kQueriesBeforeGrid) BuildGrid(cp);
    if (!g.built) {
        struct PartQuery {
            const b2DynamicTree* tree;
            std::vector<const ColliderProxy*>& found;
            bool QueryCallback(int32 id) {
                found.push_back(static_cast<const ColliderProxy*>(tree->GetUserData(id)));
                return true;
            }
        } pq{cp.parts.get(), out};
        cp.parts->Query(&pq, local);
        return;
    }
    // Each part is filed by its centre: look as far around the box as the largest part reaches,
    // and keep those whose own box, grown as the tree grows its boxes, meets the box.
    const float pad = g.reach + b2_aabbExtension;
    const int x0 = std::clamp(static_cast<int>(std::floor((local.lowerBound.x - pad - g.origin.x) / g.cell)), 0, g.nx - 1);
    const int x1 = std::clamp(static_cast<int>(std::floor((local.upperBound.x + pad - g.origin.x) / g.cell)), 0, g.nx - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor((local.lowerBound.y - pad - g.origin.y) / g.cell)), 0, g.ny - 1);
    const int y1 = std::clamp(static_cast<int>(std::floor((local.upperBound.y + pad - g.origin.y) / g.cell)), 0, g.ny - 1);
    b2AABB grown;
    grown.lowerBound = local.lowerBound - b2Vec2(b2_aabbExtension, b2_aabbExtension);
    grown.upperBound = local.upperBound + b2Vec2(b2_aabbExtension, b2_aabbExtension);
    auto keep = [&](const ColliderProxy* c) {
        if (b2TestOverlap(LocalBounds(c->geo, c->circle), grown)) out.push_back(c);
    };
    for (int y = y0; y <= y1; ++y) {
        const std::size_t row = static_cast<std::size_t>(y * g.nx);
        for (std::uint32_t i = g.start[row + static_cast<std::size_t>(x0)]; i < g.start[row + static_cast<std::size_t>(x1) + 1]; ++i)
            keep(g.items[i]);
    }
    for (const ColliderProxy* c : g.large) keep(c);
}

bool PartsMayMatch(BodyProxy& cp, std::uint32_t mask) {
    const std::uint64_t changes = SceneObject::LayerChanges();
    if (cp.partLayersDirty || cp.partLayersSeen != changes) {
        std::uint32_t layers = 0;
        for (const ColliderProxy* c : cp.colliders) {
            if (!c->isPart || !c->col) continue;
            const int layer = c->obj->Layer();
            if (layer >= 0 && layer < 32) layers |= 1u << layer;
        }
        cp.partLayers = layers;
        cp.partLayersDirty = false;
        cp.partLayersSeen = changes;
    }
    return (cp.partLayers & mask) != 0;
}

namespace {

// A circle against a box turned by `rot`: the box's nearest point to the circle's centre.
bool CircleMeetsBox(b2Vec2 cc, float cr, b2Vec2 bc, const b2Rot& rot, b2Vec2 half) {
    const b2Vec2 q = b2MulT(rot, cc - bc);
    const b2Vec2 n{q.x - std::clamp(q.x, -half.x, half.x), q.y - std::clamp(q.y, -half.y, half.y)};
    return b2Dot(n, n) <= cr * cr;
}

// The box's point nearest the origin of its frame's body (the origin itself when inside).
b2Vec2 NearestToOrigin(const SweepShape& box, const b2Rot& turn) {
    const b2Vec2 q = b2MulT(turn, -box.center);
    const b2Vec2 c{std::clamp(q.x, -box.half.x, box.half.x), std::clamp(q.y, -box.half.y, box.half.y)};
    return box.center + b2Mul(turn, c);
}

// The bounds of the part of the disk of radius r about the origin that lies beyond the line
// through n * t across unit direction n (0 < t < r): the chord's ends and whichever of the
// circle's four extreme points lie on the arc.
b2AABB BeyondChord(b2Vec2 n, float t, float r) {
    const float half = std::sqrt(std::max(0.0f, r * r - t * t));
    const b2Vec2 across{-n.y, n.x};
    b2AABB box;
    box.lowerBound = box.upperBound = t * n + half * across;
    auto take = [&box](b2Vec2 p) {
        box.lowerBound = b2Min(box.lowerBound, p);
        box.upperBound = b2Max(box.upperBound, p);
    };
    take(t * n - half * across);
    const b2Vec2 extremes[4] = {{r, 0}, {-r, 0}, {0, r}, {0, -r}};
    for (const b2Vec2& e : extremes)
        if (b2Dot(e, n) >= t) take(e);
    return box;
}

}  // namespace

bool PartOverlaps(const ColliderProxy& part, const SweepShape& other) {
    const Geo& g = part.geo;
    if (part.circle && other.circle) {
        const float R = g.radius + other.radius;
        return b2DistanceSquared(g.center, other.center) <= R * R;
    }
    if (part.circle) return CircleMeetsBox(g.center, g.radius, other.center, b2Rot(other.angle), other.half);
    if (other.circle) return CircleMeetsBox(other.center, other.radius, g.center, b2Rot(g.angle), g.half);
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
        // Every part lies within `reach` of the body's origin: a shape clear of that circle
        // touches none of them.
        const float disk = reach + 2.0f * kMinHalfExtent;
        const b2Rot turn(sh.circle ? 0.0f : sh.angle);  // a box is turned once for all its tests
        b2AABB local;
        if (sh.circle) {
            const float R = disk + sh.radius;
            if (b2Dot(sh.center, sh.center) > R * R) continue;
            local.lowerBound = sh.center - b2Vec2(sh.radius, sh.radius);
            local.upperBound = sh.center + b2Vec2(sh.radius, sh.radius);
        } else {
            const b2Vec2 near = NearestToOrigin(sh, turn);
            const float gap = near.Length();
            if (gap > disk) continue;
            Geo g;
            g.center = sh.center;
            g.angle = sh.angle;
            g.half = sh.half;
            local = LocalBounds(g, false);
            // A box (a wall beside the cluster) lies wholly beyond the line through its nearest
            // point, square to the way to it; in the cluster's frame its bounds would take in
            // most parts, but only parts reaching past that line within the circle can touch it.
            constexpr float kSlack = 1e-3f;
            if (gap > 2.0f * kSlack) {
                const b2AABB beyond = BeyondChord((1.0f / gap) * near, gap - kSlack, disk + kSlack);
                local.lowerBound = b2Max(local.lowerBound, beyond.lowerBound);
                local.upperBound = b2Min(local.upperBound, beyond.upperBound);
                if (local.lowerBound.x > local.upperBound.x || local.lowerBound.y > local.upperBound.y) continue;
            }
        }
        candidates.clear();
        PartQuery pq{cp.parts.get(), &candidates};
        cp.parts->Query(&pq, local);
        for (const ColliderProxy* part : candidates) {
            if (!Physics::LayersCollide(part->layer, other->layer)) continue;
            const bool meets = part->circle && !sh.circle
                                   ? CircleMeetsBox(part->geo.center, part->geo.radius, sh.center, turn, sh.half)
                                   : PartOverlaps(*part, sh);
            if (!meets) continue;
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
