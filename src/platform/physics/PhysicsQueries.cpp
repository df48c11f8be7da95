/*
 * Answers ray, sweep and overlap queries after bringing the world up to date. Sweeps gather
 * candidates by bounding box, from Box2D's fixtures and then from each compound's parts, test each
 * one exactly, and sort the hits; an overlap is a sweep that does not move. Raycast instead lets
 * Box2D find its nearest fixture, then lets each compound try to beat that distance. A sweep
 * reports a shape it starts in at distance 0, while a ray passes over a shape that contains its
 * start. The sweeps share one set of buffers, so one must finish before another begins.
 */
#include "platform/physics/PhysicsInternal.h"

// Queries: ray casts, sphere sweeps and overlaps against Box2D's fixtures and against the held
// parts of every compound (in its own frame), hits ordered by distance, ties by creation order.

namespace rs::physics_detail {

// Layer, trigger flag and activity are read live from the component, not from the proxy's copies.
// A null proxy or one without a component is refused, which lets later code use the component
// freely.
bool Accept(const ColliderProxy* p, std::uint32_t mask, QueryTriggers triggers) {
    if (!p || !p->col || !InMask(p->col->Object().Layer(), mask)) return false;
    if (triggers == QueryTriggers::Ignore && p->col->IsTrigger()) return false;
    return p->col->IsActive();
}

bool Accept(const b2Fixture* f, std::uint32_t mask, QueryTriggers triggers) { return Accept(ProxyOf(f), mask, triggers); }

// The fixtures whose boxes meet `box`. Box2D's tree is asked only when the world holds more
// than a handful of them: a look at each is cheaper than a walk of its tree. Both give every
// fixture a sweep in the box can touch (the tree a few more, from its fattened boxes).
static void FixturesNear(const b2AABB& box, std::vector<b2Fixture*>& found, AabbCollector& collector) {
    constexpr int kFew = 16;
    b2World& w = W();
    if (w.GetProxyCount() > kFew) {
        collector.found.clear();
        w.QueryAABB(&collector, box);
        // Swapping hands the two buffers back and forth, so neither has to grow afresh on each
        // query.
        found.swap(collector.found);
        return;
    }
    found.clear();
    b2AABB grown;
    // The tree pads its stored boxes by this margin; padding the query box instead gives the plain
    // loop the same tolerance.
    grown.lowerBound = box.lowerBound - b2Vec2(b2_aabbExtension, b2_aabbExtension);
    grown.upperBound = box.upperBound + b2Vec2(b2_aabbExtension, b2_aabbExtension);
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
        // Box2D drops the tree entries of a disabled body, so its fixtures have no box to ask for
        // and the tree would not report them either.
        if (!b->IsEnabled()) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (b2TestOverlap(f->GetAABB(0), grown)) found.push_back(f);
    }
}

// The point lies on the shape that was hit, while the centroid is the centre of the moving circle
// at contact. The component must not be null, which Accept has checked.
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

// Solves for the first t at which o + t * d is r away from c; d must have unit length, or be zero
// for no movement. From (-5, 0) along (1, 0) to a unit circle at the origin, b is -5, cc is 24 and
// disc is 1, so t is 4. A start inside gives 0, and t is left alone on a miss.
bool RayCircle(b2Vec2 o, b2Vec2 d, b2Vec2 c, float r, float& t) {
    const b2Vec2 m = o - c;
    const float b = b2Dot(m, d);
    const float cc = b2Dot(m, m) - r * r;
    // Outside and heading away: the circle lies behind the ray.
    if (cc > 0 && b > 0) return false;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// The box is centred on the origin, and the ray is cut down to the stretch inside both pairs of
// sides. From (-5, 0.5) along (1, 0) with half sizes 2 and 1, x allows 3 to 7 and y does not limit
// it, so t is 3. A start inside gives 0. There is no length limit here; callers compare t
// themselves.
bool RayBox(b2Vec2 o, b2Vec2 d, float hx, float hy, float& t) {
    float tmin = 0, tmax = std::numeric_limits<float>::max();
    const float lo[2] = {-hx, -hy}, hi[2] = {hx, hy}, oo[2] = {o.x, o.y}, dd[2] = {d.x, d.y};
    for (int i = 0; i < 2; ++i) {
        // A ray parallel to these sides would divide by zero; it hits only if it already runs
        // between them.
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

// The transform and angle must belong to the body whose frame the stored geometry uses. Half sizes
// get the same minimum as the fixture, so a very thin box is as thick here as it is for Box2D.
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

// Shrinks the moving circle to a point and grows the shape by r instead. With d zero, only the
// tests for touching at the start can give a hit, which is how overlaps work.
std::optional<RaycastHit> SweepOne(const SweepShape& sh, const ColliderProxy* f, b2Vec2 o, b2Vec2 d, float r,
                                   float len) {
    if (sh.circle) {
        // A circle of radius 0.5 starting 4 away from one of radius 1, and heading straight at it,
        // touches when the centres are 1.5 apart, so t is 2.5.
        const float R = r + sh.radius;
        const b2Vec2 m = o - sh.center;
        const float mm = b2Dot(m, m);
        if (mm <= R * R) {
            const float ml = std::sqrt(mm);
            // With the centres on top of each other there is no direction between them, so the
            // normal faces back along the sweep; for an overlap that is the zero vector.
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
    // The box's nearest point to the start; if it lies within r, the circle touches from the
    // outset. When the start is inside the box, this point is the start itself.
    const b2Vec2 q0 = closest(lo);
    const b2Vec2 dq0 = lo - q0;
    if (b2Dot(dq0, dq0) <= r * r) {
        const float l = dq0.Length();
        const b2Vec2 n = l > 1e-6f ? b2Vec2(dq0.x / l, dq0.y / l) : -ld;
        return MakeHit(f, V(sh.center + b2Mul(rot, q0)), V(b2Mul(rot, n)), 0, V(o));
    }
    // The grown box is the union of two rectangles and four corner circles, so the earliest entry
    // into any of them is the contact. With half sizes 2 and 1, r 0.5 and a start at (-5, 0) along
    // x, the rectangles give 2.5 and 3 and the corners miss. Contact is at 2.5, with the centre at
    // (-2.5, 0) and the point at (-2, 0).
    float best = std::numeric_limits<float>::max();
    float t = 0;
    if (RayBox(lo, ld, hx + r, hy, t)) best = std::min(best, t);
    if (RayBox(lo, ld, hx, hy + r, t)) best = std::min(best, t);
    const b2Vec2 corners[4] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
    for (const b2Vec2& c : corners)
        if (RayCircle(lo, ld, c, r, t)) best = std::min(best, t);
    // If all six tests miss, best is still the largest float, so this line covers that case too.
    if (best > len) return std::nullopt;
    const b2Vec2 cen = lo + best * ld;
    const b2Vec2 q = closest(cen);
    b2Vec2 n = cen - q;
    // A sweep of zero radius ends on the box's surface itself, which leaves no offset to take a
    // normal from.
    if (n.Normalize() < 1e-9f) n = -ld;
    return MakeHit(f, V(sh.center + b2Mul(rot, q)), V(b2Mul(rot, n)), best, V(sh.center + b2Mul(rot, cen)));
}

// Leaves unit untouched when the direction is too short to normalise. Raycast treats that as no
// ray at all, whereas a sweep becomes an overlap at its origin.
bool ValidDirection(Vec2 dir, b2Vec2& unit) {
    const float l = dir.Length();
    if (l <= 1e-12f) return false;
    unit = {dir.x / l, dir.y / l};
    return true;
}

namespace {

// A sweep's start checked and made ready: origin, unit direction (none for an overlap), length.
struct SweepStart {
    b2Vec2 o{}, d{0, 0};
    float len = 0;
    bool moves = false;
};

bool StartSweep(Vec2 origin, float radius, Vec2 direction, float maxDistance, SweepStart& st) {
    if (!CheckFinite(origin, "sweep origin") || !CheckFinite(direction, "sweep direction") ||
        !CheckFinite(radius, "sweep radius")) {
        return false;
    }
    // Only NaN is refused here: an infinite length is allowed and is cut to kMaxQueryLength below,
    // which keeps the end point finite.
    if (std::isnan(maxDistance)) {
        Log::Error("Physics:sweep length is not a number");
        return false;
    }
    if (radius < 0 || maxDistance < 0) {
        Log::Error("Physics:sweep with a negative radius or length");
        return false;
    }
    // Runs after the checks, so a bad call costs no sync, and before any shape is read.
    SyncIfDirty();
    st.len = std::min(maxDistance, kMaxQueryLength);
    st.moves = ValidDirection(direction, st.d);
    st.o = B(origin);
    return true;
}

using KeyedHits = std::vector<std::pair<std::uint64_t, RaycastHit>>;

// Buffers the queries reuse from call to call (queries run on the main thread only).
struct SweepScratch {
    AabbCollector world;
    std::vector<b2Fixture*> fixtures;
    std::vector<const ColliderProxy*> parts;
    KeyedHits keyed;
    std::uint64_t stamp = 0;  // marks the shapes one chunked sweep has already tried
};
// Made on first use and then kept, so the buffers hold their capacity between queries. Users clear
// what they fill.
SweepScratch& Scratch() {
    static SweepScratch s;
    return s;
}

// Sweeps against every accepted shape whose box meets the box of [a, b] grown by `grow`,
// adding their hits (with their creation order) to `out`. With a stamp, a shape already
// tried under that stamp is skipped.
void HitsNear(const SweepStart& st, float radius, b2Vec2 a, b2Vec2 b, float grow, std::uint32_t mask,
              QueryTriggers triggers, KeyedHits& out, std::uint64_t stamp) {
    // The segment from a to b only chooses candidates. Each one is then tested against the whole
    // sweep from st.o, so a hit may lie beyond b, and one try per shape is enough for a sweep
    // taken in pieces.
    SweepScratch& sc = Scratch();
    const float reach = st.moves ? st.len : 0.0f;
    auto fresh = [stamp](const ColliderProxy* p) {
        // Stamp 0 means no marking, for a sweep done in one go where each shape turns up once.
        if (stamp == 0) return true;
        if (p->sweepStamp == stamp) return false;
        p->sweepStamp = stamp;
        return true;
    };
    b2AABB box;
    box.lowerBound = {std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow};
    box.upperBound = {std::max(a.x, b.x) + grow, std::max(a.y, b.y) + grow};
    FixturesNear(box, sc.fixtures, sc.world);
    for (b2Fixture* f : sc.fixtures) {
        if (!Accept(f, mask, triggers) || !fresh(ProxyOf(f))) continue;
        if (auto h = SweepOne(WorldShape(f), ProxyOf(f), st.o, st.d, radius, reach))
            out.emplace_back(ProxyOf(f)->serial, *h);
    }
    // Held parts: the box in each compound's own frame.
    for (BodyProxy* cp : S().compounds) {
        // Skips a whole compound when none of its parts is on a wanted layer.
        if (!PartsMayMatch(*cp, mask)) continue;
        const b2Transform& xf = cp->body->GetTransform();
        const float angle = cp->body->GetAngle();
        // Turning the end points and building a new box around them is tighter than turning the
        // world box. Distances do not change between the frames, so grow applies as it is.
        const b2Vec2 la = b2MulT(xf, a), lb = b2MulT(xf, b);
        b2AABB lbox;
        lbox.lowerBound = {std::min(la.x, lb.x) - grow, std::min(la.y, lb.y) - grow};
        lbox.upperBound = {std::max(la.x, lb.x) + grow, std::max(la.y, lb.y) + grow};
        PartsNear(*cp, lbox, sc.parts);
        for (const ColliderProxy* part : sc.parts) {
            if (!Accept(part, mask, triggers) || !fresh(part)) continue;
            if (auto h = SweepOne(WorldShape(part, xf, angle), part, st.o, st.d, radius, reach))
                out.emplace_back(part->serial, *h);
        }
    }
}

// Shapes touching at the start all have distance 0, so the serial keeps their order independent of
// how the trees were walked.
bool Nearer(const std::pair<std::uint64_t, RaycastHit>& a, const std::pair<std::uint64_t, RaycastHit>& b) {
    if (a.second.distance != b.second.distance) return a.second.distance < b.second.distance;
    return a.first < b.first;
}

}  // namespace

void Sweep(Vec2 origin, float radius, Vec2 direction, float maxDistance, std::uint32_t mask, QueryTriggers triggers,
           bool firstOnly, std::vector<RaycastHit>& hits) {
    // Cleared before the input is checked, so a refused query leaves an empty list and not the
    // previous result.
    hits.clear();
    SweepStart st;
    if (!StartSweep(origin, radius, direction, maxDistance, st)) return;
    const b2Vec2 e = st.moves ? st.o + st.len * st.d : st.o;
    KeyedHits& keyed = Scratch().keyed;
    keyed.clear();
    HitsNear(st, radius, st.o, e, radius, mask, triggers, keyed, 0);
    std::sort(keyed.begin(), keyed.end(), Nearer);
    // Even when one hit is wanted, all candidates have been tested and sorted by now; this only
    // trims the answer.
    if (firstOnly && keyed.size() > 1) keyed.resize(1);
    hits.reserve(keyed.size());
    for (auto& k : keyed) hits.push_back(k.second);
}

std::vector<RaycastHit> Sweep(Vec2 origin, float radius, Vec2 direction, float maxDistance, std::uint32_t mask,
                              QueryTriggers triggers, bool firstOnly) {
    std::vector<RaycastHit> hits;
    Sweep(origin, radius, direction, maxDistance, mask, triggers, firstOnly, hits);
    return hits;
}

// A long sweep taken piece by piece: after each piece every hit up to its end is known, so the
// nearest hit the caller takes is found without trying the shapes further along. The hits and
// their order are those of the whole sweep.
std::optional<RaycastHit> SweepFirst(Vec2 origin, float radius, Vec2 direction, float maxDistance, std::uint32_t mask,
                                     QueryTriggers triggers, const std::function<bool(const RaycastHit&)>& take) {
    SweepStart st;
    if (!StartSweep(origin, radius, direction, maxDistance, st)) return std::nullopt;
    SweepScratch& sc = Scratch();
    // Counting up before use means the stamp is never 0, which HitsNear would read as no marking.
    const std::uint64_t stamp = ++sc.stamp;
    KeyedHits& pool = sc.keyed;
    pool.clear();
    // Pieces a few balls long; the boxes grow a little more than the radius so that rounding
    // never leaves a shape out between two pieces (a margin for the piece's own distance from
    // the origin: a long sweep's far end does not widen its first pieces).
    const float piece = std::max(1.0f, 8.0f * radius);
    // For radius 0.25 a piece is 2 long, so a sweep of length 5 covers 0 to 2, 2 to 4 and 4 to 5.
    float s0 = 0;
    while (true) {
        const float s1 = st.moves ? std::min(st.len, s0 + piece) : 0.0f;
        // A sweep that does not move is a single piece holding only hits at distance 0.
        const bool last = !st.moves || s1 >= st.len;
        const float grow = radius + 1e-3f * (1.0f + std::fabs(st.o.x) + std::fabs(st.o.y) + s1);
        HitsNear(st, radius, st.o + s0 * st.d, st.o + s1 * st.d, grow, mask, triggers, pool, stamp);
        // Hits up to this piece's end are all known now.
        const auto known = last ? pool.end() : std::partition(pool.begin(), pool.end(), [s1](const auto& k) {
            return k.second.distance <= s1;
        });
        // Hits past this piece's end stay unsorted at the back, because the next piece may still
        // bring in a nearer shape.
        std::sort(pool.begin(), known, Nearer);
        // The callback sees hits from nearest to furthest until it accepts one. It must not start
        // another sweep, since that would clear the pool being walked here.
        for (auto it = pool.begin(); it != known; ++it)
            if (take(it->second)) return it->second;
        if (last) return std::nullopt;
        // Refused hits go, but the further ones must stay: their shapes are already stamped and
        // will not be tried again.
        pool.erase(pool.begin(), known);
        s0 = s1;
    }
}

}  // namespace rs::physics_detail

namespace rs {
using namespace physics_detail;

// Bad numbers and negative lengths are logged, while a zero direction or zero length quietly finds
// nothing. An infinite length is allowed and cut to kMaxQueryLength.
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
        b2Vec2 point{0, 0}, normal{0, 0};
        // Box2D reports fractions up to 1, so the first accepted fixture is taken by the first
        // comparison and the tie test never meets a null best.
        float fraction = 2;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
            // Returning -1 tells Box2D to carry on as if this fixture were not there.
            if (!Accept(f, mask, triggers)) return -1;
            if (fr < fraction || (fr == fraction && ProxyOf(f)->serial < ProxyOf(best)->serial)) {
                best = f;
                point = p;
                normal = n;
                fraction = fr;
            }
            // Clips the ray to this hit, so Box2D stops looking at anything further away.
            return fr;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = triggers;
    const b2Vec2 o = B(origin);
    W().RayCast(&cb, o, o + len * d);
    const ColliderProxy* best = cb.best ? ProxyOf(cb.best) : nullptr;
    // Without a fixture hit the whole ray is open to the parts; otherwise they have to be at least
    // as near as that hit.
    float bestDist = cb.best ? cb.fraction * len : len;
    b2Vec2 point = cb.point, normal = cb.normal;
    // Held parts, in each compound's own frame (distances are the same there).
    for (BodyProxy* cp : S().compounds) {
        if (!PartsMayMatch(*cp, layerMask)) continue;
        const b2Transform& xf = cp->body->GetTransform();
        struct PartRay {
            const b2DynamicTree* tree;
            std::uint32_t mask;
            QueryTriggers triggers;
            b2Vec2 o, d;
            float maxDist;
            const ColliderProxy* best = nullptr;
            float dist = 0;
            b2Vec2 point{0, 0}, normal{0, 0};
            // Called by the tree for each part whose box the ray may cross. Returning
            // in.maxFraction goes on with the ray unchanged; a smaller value shortens it.
            float RayCastCallback(const b2RayCastInput& in, int32 id) {
                const auto* part = static_cast<const ColliderProxy*>(tree->GetUserData(id));
                if (!Accept(part, mask, triggers)) return in.maxFraction;
                float t = 0;
                b2Vec2 n;
                if (part->circle) {
                    const b2Vec2 m = o - part->geo.center;
                    // Box2D's own shapes do not report a ray that starts inside them, so parts are
                    // skipped in the same way.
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
                    // The hit lies on the face whose distance from it is smaller. With half sizes
                    // 2 and 1 and a hit at (-2, 0.3), the gaps are 0 and 0.7, so the normal is
                    // (-1, 0) before it is turned back.
                    n = std::fabs(std::fabs(hit.x) - hx) < std::fabs(std::fabs(hit.y) - hy)
                            ? b2Vec2(hit.x > 0 ? 1.0f : -1.0f, 0)
                            : b2Vec2(0, hit.y > 0 ? 1.0f : -1.0f);
                    n = b2Mul(rot, n);
                }
                // Keeps the nearest part, and the older one at equal distance, whatever order the
                // tree visits them in.
                if (t > maxDist || (best && (t > dist || (t == dist && part->serial > best->serial))))
                    return in.maxFraction;
                n.Normalize();
                best = part;
                dist = t;
                point = o + t * d;
                normal = n;
                // The tree wants a fraction of the ray it was given: a hit at 4 on a ray of 10
                // returns 0.4.
                return t / maxDist;
            }
        } pr{cp->parts.get(), layerMask, triggers, b2MulT(xf, o), b2MulT(xf.q, d), bestDist};
        b2RayCastInput in;
        in.p1 = pr.o;
        in.p2 = pr.o + bestDist * pr.d;
        in.maxFraction = 1;
        // Nothing can be nearer than distance 0, and a ray without length would divide by zero in
        // the callback.
        if (bestDist <= 0) continue;
        cp->parts->RayCast(&pr, in);
        // The same tie rule holds between compounds and against Box2D's fixtures, so the lower
        // serial wins across both kinds.
        if (pr.best && (!best || pr.dist < bestDist || (pr.dist == bestDist && pr.best->serial < best->serial))) {
            best = pr.best;
            bestDist = pr.dist;
            // The point takes the full transform, but the normal is a direction and is only
            // turned.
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

void Physics::SphereCastAll(Vec2 origin, float radius, Vec2 direction, float maxDistance, std::uint32_t layerMask,
                            QueryTriggers triggers, std::vector<RaycastHit>& hits) {
    Sweep(origin, radius, direction, maxDistance, layerMask, triggers, false, hits);
}

std::optional<RaycastHit> Physics::SphereCastFirst(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                                                   std::uint32_t layerMask, QueryTriggers triggers,
                                                   const std::function<bool(const RaycastHit&)>& take) {
    return SweepFirst(origin, radius, direction, maxDistance, layerMask, triggers, take);
}

std::optional<RaycastHit> Physics::SphereCast(Vec2 origin, float radius, Vec2 direction, float maxDistance,
                                              std::uint32_t layerMask, QueryTriggers triggers) {
    auto hits = Sweep(origin, radius, direction, maxDistance, layerMask, triggers, true);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

// Hits come back in serial order, as all their distances are 0. An object with several touching
// colliders is listed once, at its first one, and a refused query gives an empty list.
std::vector<SceneObject*> Physics::OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask,
                                                 QueryTriggers triggers) {
    std::vector<SceneObject*> out;
    for (const RaycastHit& h : Sweep(center, radius, {0, 0}, 0, layerMask, triggers, false))
        if (std::find(out.begin(), out.end(), h.object) == out.end()) out.push_back(h.object);
    return out;
}

}  // namespace rs
