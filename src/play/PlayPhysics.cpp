/*
 * Answers the play field's ray and sphere casts by direct geometry and passes the centre's turn on
 * to its ClusterMotion. Raycast and SphereCastAll both go through Cast, which walks the objects of
 * the masked layers, sweeps against a box for walls and a circle for everything else, and sorts
 * what it met by distance. The turn functions share Motion, which finds or adds the component that
 * holds the state.
 */
#include "play/PlayPhysics.h"

#include <algorithm>
#include <cmath>

#include "board/Ball.h"
#include "board/BoardTemplates.h"
#include "board/GameMap.h"
#include "platform/Log.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "play/ClusterMotion.h"

// Geometry of the play field's queries: balls and the centre are circles in the x-y plane, walls
// are boxes of their object's scale. Only resting bodies are met; falling balls pass through.
namespace rs::PlayPhysics {

namespace {

// Axis-aligned box as centre c and half-extents h; a wall's rotation is not taken into account.
struct Box {
    Vec2 c, h;
};
Box WallBox(const SceneObject& wall) {
    const Vec3 p = wall.Position();
    const Vec3 s = wall.LossyScale();
    return {{p.x, p.y}, {std::fabs(s.x) / 2, std::fabs(s.y) / 2}};
}

// Smallest t in [0, maxT] where a point moving from o along d enters the box grown by r.
bool SweepBox(Vec2 o, Vec2 d, float maxT, float r, const Box& b, float& t) {
    // Growing the box by the radius lets the moving circle be treated as a point.
    const Vec2 lo = b.c - b.h - Vec2{r, r}, hi = b.c + b.h + Vec2{r, r};
    float t0 = 0, t1 = maxT;
    const float od[2] = {o.x, o.y}, dd[2] = {d.x, d.y}, l[2] = {lo.x, lo.y}, h[2] = {hi.x, hi.y};
    // Each axis narrows the span [t0, t1] during which the point is between that axis's two faces;
    // an empty span means a miss. From (0, 0) along x with r = 0.5, a unit box at (5, 0) grows to
    // x 4..6, so t is 4. A start inside the grown box gives t = 0.
    for (int i = 0; i < 2; ++i) {
        // Moving parallel to these faces, the point either stays between them for good or never
        // gets there; skipping the axis also avoids dividing by almost zero.
        if (std::fabs(dd[i]) < 1e-9f) {
            if (od[i] < l[i] || od[i] > h[i]) return false;
            continue;
        }
        float a = (l[i] - od[i]) / dd[i], c = (h[i] - od[i]) / dd[i];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1) return false;
    }
    t = t0;
    return true;
}

// Solves for the first t at which the centres are r + rq apart; d must have unit length. With both
// radii 0.5 and q 5 units straight ahead, b = -5, c = 24 and disc = 1, so t = 5 - 1 = 4.
bool SweepCircle(Vec2 o, Vec2 d, float maxT, float r, Vec2 q, float rq, float& t) {
    const float R = r + rq;
    const Vec2 m = o - q;
    const float c = Vec2::Dot(m, m) - R * R;
    // Already touching at the start counts as a hit at distance 0, even when moving away.
    if (c <= 0) {
        t = 0;
        return true;
    }
    const float b = Vec2::Dot(m, d);
    // Outside the circle and heading away from it, so there can be no contact.
    if (b > 0) return false;
    const float disc = b * b - c;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t <= maxT;
}

// Keeps the shot ball, which is on the Ball layer too, out of the results.
bool Queryable(const SceneObject& o) {
    if (o.Layer() == Layers::Ball)
        if (const Ball* b = o.Get<Ball>(); b && b->mIsFlyBall) return false;
    return true;
}

// Shared by both public casts; a ray is a sweep of radius 0. Works in the x-y plane and gives each
// hit the origin's z. Bad numbers are logged and yield no hits.
std::vector<Hit> Cast(Vec3 origin, float radius, Vec3 direction, float maxDistance, std::uint32_t mask, bool firstOnly) {
    std::vector<Hit> hits;
    if (!IsFinite(origin) || !IsFinite(direction) || !std::isfinite(radius) || !std::isfinite(maxDistance) ||
        maxDistance < 0 || radius < 0) {
        Log::Error("PlayPhysics:query refused (bad origin, direction, radius or length)");
        return hits;
    }
    const Vec2 o = origin.xy();
    const Vec2 d = direction.xy().Normalized();
    // Without a direction in the plane there is nothing to sweep.
    if (d.x == 0 && d.y == 0) return hits;
    // Balls of the cluster sit on rings about the centre: a ring the sweep cannot reach is passed
    // over from its local position, without the world transform.
    const SceneObject* ringParent = nullptr;
    Vec2 ringC{};
    float ringScale = 1, segNear = 0, segFar = 0;
    // Caches the sweep's nearest and farthest distance from the cluster's centre, recomputed when
    // the parent changes. The farthest point of a straight segment is one of its ends, so two
    // distances are enough.
    auto ringFor = [&](const SceneObject* parent) {
        ringParent = parent;
        ringC = parent->Position().xy();
        ringScale = std::fabs(parent->LossyScale().x);
        const Vec2 m = ringC - o;
        const float along = std::clamp(Vec2::Dot(m, d), 0.0f, maxDistance);
        segNear = Vec2::Distance(o + d * along, ringC);
        segFar = std::max(Vec2::Distance(o, ringC), Vec2::Distance(o + d * maxDistance, ringC));
    };
    for (int layer = 0; layer < Layers::Count; ++layer) {
        if (!(mask & Layers::Bit(layer))) continue;
        for (SceneObject* obj : World::FindAllInLayer(layer)) {
            if (layer == Layers::Ball && obj->Parent() && obj->Parent()->Get<ClusterMotion>()) {
                if (obj->Parent() != ringParent) ringFor(obj->Parent());
                const Vec3 lp = obj->LocalPosition();
                const float rho = std::sqrt(lp.x * lp.x + lp.y * lp.y) * ringScale;
                // A whole ball diameter, rather than the radius, leaves slack so that the shortcut
                // does not drop a ball the exact test would accept.
                const float reach = radius + GameMap::BallDiameter() * ringScale;
                // The ball's ring lies wholly inside the nearest or outside the farthest point of
                // the sweep.
                if (rho + reach < segNear || rho - reach > segFar) continue;
            }
            if (!Queryable(*obj)) continue;
            float t = 0;
            Hit h;
            h.object = obj;
            if (layer == Layers::Wall) {
                const Box b = WallBox(*obj);
                if (!SweepBox(o, d, maxDistance, radius, b, t)) continue;
                const Vec2 at = o + d * t;
                // The point of the wall itself, not of the grown box, that is closest to the
                // circle's centre at contact.
                const Vec2 cp{std::clamp(at.x, b.c.x - b.h.x, b.c.x + b.h.x), std::clamp(at.y, b.c.y - b.h.y, b.c.y + b.h.y)};
                h.point = {cp.x, cp.y, origin.z};
            } else {
                const Vec2 q = obj->Position().xy();
                const float rq = ColliderRadius(*obj) * std::fabs(obj->LossyScale().x);
                if (!SweepCircle(o, d, maxDistance, radius, q, rq, t)) continue;
                const Vec2 at = o + d * t;
                const Vec2 toward = (at - q).Normalized();
                const Vec2 cp = q + toward * rq;
                h.point = {cp.x, cp.y, origin.z};
            }
            h.distance = t;
            const Vec2 at = o + d * t;
            h.centroid = {at.x, at.y, origin.z};
            hits.push_back(h);
        }
    }
    // Stable, so hits at equal distance keep the order of their layers.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    if (firstOnly && hits.size() > 1) hits.resize(1);
    return hits;
}

// Adds the component on first use, so even the reading functions below can change the object.
ClusterMotion* Motion(SceneObject& body) {
    if (auto* m = body.Get<ClusterMotion>()) return m;
    return &body.Add<ClusterMotion>();
}

}  // namespace

// Compares the distance to the box's closest point with the radius; a centre inside the box gives
// 0 and touches.
bool CircleTouchesBox(Vec3 centre, float radius, const SceneObject& wall) {
    const Box b = WallBox(wall);
    const float cx = std::clamp(centre.x, b.c.x - b.h.x, b.c.x + b.h.x);
    const float cy = std::clamp(centre.y, b.c.y - b.h.y, b.c.y + b.h.y);
    const float dx = centre.x - cx, dy = centre.y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// On a miss, hit is left as the caller passed it.
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, Hit& hit) {
    std::vector<Hit> hits = Cast(origin, 0, direction, maxDistance, layerMask, true);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<Hit> SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance, std::uint32_t layerMask) {
    return Cast(origin, radius, direction, maxDistance, layerMask, false);
}

void AddForceAtPosition(SceneObject& body, Vec3 force, Vec3 worldPoint) { Motion(body)->AddForceAtPosition(force, worldPoint); }

Vec3 GetAngularVelocity(SceneObject& body) { return {0, 0, Motion(body)->angularVelocity}; }

void SetAngularVelocity(SceneObject& body, Vec3 angularVelocity) {
    // The turn is about z alone, so x and y are ignored; a value that is not finite leaves the old
    // speed in place.
    if (IsFinite(angularVelocity)) Motion(body)->angularVelocity = angularVelocity.z;
}

void FreezeRotation(SceneObject& body, bool frozen) { Motion(body)->frozen = frozen; }

bool IsRotationFrozen(SceneObject& body) { return Motion(body)->frozen; }

void MakeSelfMovingBall(SceneObject&) {}

// Unscaled: Cast multiplies it by the object's world scale. Anything carrying a ClusterMotion is
// measured as a centre.
float ColliderRadius(const SceneObject& ball) {
    if (ball.Layer() == Layers::BallCenter || ball.Get<ClusterMotion>()) return kCenterRadius;
    return GameMap::BallDiameter() / 2;
}

}  // namespace rs::PlayPhysics
