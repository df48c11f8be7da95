// Ray casts and sphere sweeps against hand-worked geometry.
#include <algorithm>
#include <cmath>
#include <random>

#include "PhysicsTestUtil.h"
#include "platform/Log.h"

namespace rs::test {
namespace {

class Queries : public PhysicsTest {};

TEST_F(Queries, RayHitsNearestCircleAtAnalyticPoint) {
    // The far circle is made first, so creation order cannot pass for nearness.
    Circle("far", {6, 0}, 0.5f, Layers::Ball);
    Circle("near", {3, 0.3f}, 0.5f, Layers::Ball);
    // The direction has length 2, yet the distance must come back in world units: 2.6, not the 1.3
    // that counting in multiples of the direction would give.
    auto hit = Physics::Raycast({0, 0}, {2, 0}, 10, Layers::Bit(Layers::Ball));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), "near");
    // x where y = 0 crosses the circle (x-3)^2 + 0.09 = 0.25, entry side.
    const float x = 3 - std::sqrt(0.25f - 0.09f);
    EXPECT_NEAR(hit->distance, x, 1e-4f);
    ExpectNear(hit->point, {x, 0});
    // The normal points from the circle's centre to the hit point: (-0.4, -0.3) / 0.5 = (-0.8,
    // -0.6).
    ExpectNear(hit->normal, Vec2{x - 3, -0.3f} / 0.5f);
    EXPECT_EQ(hit->ref, hit->object->Ref());
}

TEST_F(Queries, RayRespectsLengthMaskTriggersAndStartInside) {
    Circle("ball", {3, 0}, 0.5f, Layers::Ball);
    SceneObject& trig = Circle("trigger", {1.5f, 0}, 0.25f, Layers::Ball);
    trig.Get<CircleCollider>()->SetTrigger(true);

    // With no trigger argument, triggers are hit too, so the small circle in front hides the ball.
    auto hitTrigger = Physics::Raycast({0, 0}, {1, 0}, 10, Layers::Bit(Layers::Ball));
    ASSERT_TRUE(hitTrigger);
    EXPECT_EQ(hitTrigger->object->Name(), "trigger");
    auto solid = Physics::Raycast({0, 0}, {1, 0}, 10, Layers::Bit(Layers::Ball), QueryTriggers::Ignore);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->object->Name(), "ball");
    EXPECT_NEAR(solid->distance, 2.5f, 1e-4f);

    // The ball's surface is at 3 - 0.5 = 2.5, so this ray ends 0.01 short of it.
    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 2.49f, Layers::Bit(Layers::Ball), QueryTriggers::Ignore));
    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 10, Layers::Bit(Layers::Wall)));
    // Starting inside the ball: it is not hit, nothing behind it either.
    EXPECT_FALSE(Physics::Raycast({3, 0}, {1, 0}, 10, Layers::All));
}

TEST_F(Queries, RayHitsRotatedBoxFace) {
    // A wall 1 thick turned 90°: its long side faces the ray.
    Box("RightWall", {5, 0}, {10, 1}, 90);
    // Turned, the wall covers x 4.5 to 5.5 and y -5 to 5. If the rotation were ignored it would
    // cover y -0.5 to 0.5, and this ray at y = 1 would pass over it.
    auto hit = Physics::Raycast({0, 1}, {1, 0}, 20, Layers::Bit(Layers::Wall));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    ExpectNear(hit->point, {4.5f, 1});
    ExpectNear(hit->normal, {-1, 0});
}

TEST_F(Queries, SweepListsEveryHitInOrderWithCentresAndPoints) {
    const float r = 0.32f;
    // The balls are created out of order along the path, so the list can only match if it is
    // sorted by distance.
    Circle("b3", {6, 0}, r, Layers::Ball);
    Circle("b1", {2, 0.4f}, r, Layers::Ball);
    Circle("b2", {4, -0.5f}, r, Layers::Ball);
    Circle("centre", {5, 3}, 1, Layers::BallCenter);  // off the path
    Circle("wide", {8, 0.7f}, r, Layers::Ball);      // 0.7 off the path: just out of reach

    auto hits = Physics::SphereCastAll({0, 0}, r, {1, 0}, 7, Layers::Mask({"Ball", "BallCenter"}));
    ASSERT_EQ(hits.size(), 3u);
    const struct {
        const char* name;
        Vec2 c;
    } expect[] = {{"b1", {2, 0.4f}}, {"b2", {4, -0.5f}}, {"b3", {6, 0}}};
    // Sweeping a circle of radius r against another of radius r is the same as casting a ray
    // against one of radius 2r. For b1 that gives t = 2 - sqrt(0.4096 - 0.16), about 1.50; for b2
    // about 3.60; for b3 exactly on the axis, 6 - 0.64 = 5.36.
    const float R = 2 * r;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expect[i].name);
        EXPECT_EQ(hits[i].object->Name(), expect[i].name);
        const Vec2 c = expect[i].c;
        const float t = c.x - std::sqrt(R * R - c.y * c.y);
        EXPECT_NEAR(hits[i].distance, t, 1e-4f);
        // The centroid is where the moving circle's centre stands at the touch, so it stays on the
        // path, while the point lies on the struck ball's edge, r from its centre.
        ExpectNear(hits[i].centroid, {t, 0});
        const Vec2 n = (Vec2{t, 0} - c) / R;
        ExpectNear(hits[i].normal, n);
        ExpectNear(hits[i].point, c + n * r);
    }
    // The length cuts the list; 0.7 off-axis is beyond 2r = 0.64 and never touched.
    auto longer = Physics::SphereCastAll({0, 0}, r, {1, 0}, 20, Layers::Bit(Layers::Ball));
    EXPECT_EQ(longer.size(), 3u);
    // A length of 3 keeps b1, touched at about 1.50, and drops b2, touched at about 3.60.
    auto shorter = Physics::SphereCastAll({0, 0}, r, {1, 0}, 3, Layers::Bit(Layers::Ball));
    ASSERT_EQ(shorter.size(), 1u);
    EXPECT_EQ(shorter[0].object->Name(), "b1");
}

TEST_F(Queries, SweepStartingInsideReportsDistanceZeroFirst) {
    Circle("inside", {0.3f, 0}, 0.32f, Layers::Ball);
    Circle("ahead", {3, 0}, 0.32f, Layers::Ball);
    // The first ball's centre is 0.3 from the start, less than the 0.64 at which the two circles
    // touch, so they overlap before any movement. A ray leaves out the circle it starts in, but a
    // sweep must report it.
    auto hits = Physics::SphereCastAll({0, 0}, 0.32f, {1, 0}, 5, Layers::Bit(Layers::Ball));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object->Name(), "inside");
    // This is compared exactly: an overlap at the start gives a plain zero, not a small or
    // negative distance.
    EXPECT_EQ(hits[0].distance, 0.0f);
    ExpectNear(hits[0].centroid, {0, 0});
    EXPECT_EQ(hits[1].object->Name(), "ahead");
    EXPECT_NEAR(hits[1].distance, 3 - 0.64f, 1e-4f);
    // The single-hit form must agree with the head of the list, overlap included.
    auto first = Physics::SphereCast({0, 0}, 0.32f, {1, 0}, 5, Layers::Bit(Layers::Ball));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->object->Name(), "inside");
}

TEST_F(Queries, SweepAgainstBoxFaceAndCorner) {
    // Box spanning x in [4,6], y in [-1,1].
    Box("TopWall", {5, 0}, {2, 2});
    const float r = 0.5f;
    // The distance is how far the circle's centre travels, so the radius comes off the gap: 4 -
    // 0.5 = 3.5 for the face, and 4 - 1 - 0.5 = 2.5 from above. At the corner only sqrt(0.25 -
    // 0.09) = 0.4 comes off, which gives 3.6.
    struct Case {
        const char* what;
        Vec2 origin, dir;
        float distance;
        Vec2 point;
    } cases[] = {
        {"face", {0, 0.5f}, {1, 0}, 3.5f, {4, 0.5f}},
        // Passes above the top-left corner by 0.3 of its 0.5 radius: touches the corner (4, 1).
        {"corner", {0, 1.3f}, {1, 0}, 4 - std::sqrt(0.25f - 0.09f), {4, 1}},
        {"from above", {5.5f, 4}, {0, -1}, 2.5f, {5.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hits = Physics::SphereCastAll(c.origin, r, c.dir, 10, Layers::Bit(Layers::Wall));
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_NEAR(hits[0].distance, c.distance, 1e-4f);
        ExpectNear(hits[0].point, c.point);
        ExpectNear(hits[0].centroid, c.origin + c.dir * c.distance);
        // Face or corner, the touch point is one radius away from the centre.
        EXPECT_NEAR((hits[0].centroid - hits[0].point).Length(), r, 1e-4f);
    }
    // At y = 1.6 the path runs 0.6 above the top face, more than the 0.5 radius, so even the
    // corner is missed.
    EXPECT_TRUE(Physics::SphereCastAll({0, 1.6f}, r, {1, 0}, 10, Layers::Bit(Layers::Wall)).empty());
    // The centre starts 0.3 outside the left face, so the circle already overlaps the box. Moving
    // away does not cancel the hit, and the point reported is the box's nearest one to the centre.
    auto inside = Physics::SphereCastAll({3.7f, 0}, r, {-1, 0}, 10, Layers::Bit(Layers::Wall));
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].distance, 0.0f);
    ExpectNear(inside[0].point, {4, 0});
}

TEST_F(Queries, ScaledAndParentedCollidersUseWorldGeometry) {
    SceneObject& parent = World::Create("parent");
    parent.SetPosition({10, 0, 0});
    parent.SetLocalScale(2);
    parent.SetRotationZ(90);
    // Local (1, 0) of a parent turned 90° and scaled 2 is world (10, 2); radius 0.25 × 2.
    Circle("child", {1, 0}, 0.25f, Layers::Ball, &parent);
    // The ray runs through the child's world centre and meets its edge at 10 - 0.5 = 9.5. Without
    // the parent's scale the child would be at (10, 1) with radius 0.25, and the ray would miss.
    auto hit = Physics::Raycast({0, 2}, {1, 0}, 20, Layers::Bit(Layers::Ball));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
}

TEST_F(Queries, LayerChangeAtRunTimeIsSeenByMasks) {
    SceneObject& b = Circle("punish", {3, 0}, 0.32f, Layers::FlyBall);
    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 10, Layers::Bit(Layers::Ball)));
    // No step runs between this change and the next ray, so the mask test cannot rely on a layer
    // copied at the last step. The rays after the step check that the new layer also survives it.
    b.SetLayer("Ball");
    EXPECT_TRUE(Physics::Raycast({0, 0}, {1, 0}, 10, Layers::Bit(Layers::Ball)));
    Physics::Step(kStep);
    EXPECT_TRUE(Physics::Raycast({0, 0}, {1, 0}, 10, Layers::Bit(Layers::Ball)));
    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 10, Layers::Bit(Layers::FlyBall)));
}

TEST_F(Queries, HiddenAndNewCollidersAreSeenAtOnce) {
    SceneObject& b = Circle("b", {3, 0}, 0.32f);
    EXPECT_TRUE(Physics::Raycast({0, 0}, {1, 0}, 10));
    // Nothing in this test steps the physics: hiding, showing and destroying must each reach the
    // very next query.
    b.SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 10));
    b.SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0}, {1, 0}, 10));
    World::DestroyImmediate(b);
    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 10));
    // The count shows that the collider is really gone, not merely passed over by the ray.
    EXPECT_EQ(Physics::ColliderCount(), 0);
}

TEST_F(Queries, BadInputIsRefusedWithAnError) {
    Circle("b", {3, 0}, 0.32f);
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case {
        const char* what;
        Vec2 origin, dir;
        float len, radius;
    } cases[] = {
        {"negative length", {0, 0}, {1, 0}, -1, 0.1f},
        {"nan origin", {nan, 0}, {1, 0}, 5, 0.1f},
        {"infinite direction", {0, 0}, {inf, 0}, 5, 0.1f},
        {"nan length", {0, 0}, {1, 0}, nan, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture per case keeps one case's messages from counting towards the next. The
        // ray and the sweep must each report, hence at least two entries.
        LogCapture log;
        EXPECT_FALSE(Physics::Raycast(c.origin, c.dir, c.len));
        EXPECT_TRUE(Physics::SphereCastAll(c.origin, c.radius, c.dir, c.len).empty());
        EXPECT_GE(log.Entries().size(), 2u);
        for (const auto& e : log.Entries()) EXPECT_EQ(e.level, LogLevel::Error);
    }
    // A ray has no radius, so bad radii are tried on the sweep alone, with exactly one error for
    // each call.
    LogCapture log;
    EXPECT_TRUE(Physics::SphereCastAll({0, 0}, -0.1f, {1, 0}, 5).empty());
    EXPECT_TRUE(Physics::SphereCastAll({0, 0}, nan, {1, 0}, 5).empty());
    EXPECT_EQ(log.Entries().size(), 2u);
    // An infinite length is a ray without end, as game code likes to write it.
    EXPECT_TRUE(Physics::Raycast({0, 0}, {1, 0}, inf));
}

// The nearest hit a filter takes, found piece by piece, is the one the whole list gives: over a
// turned cluster of held balls, loose balls, triggers and walls, from many starts and directions.
TEST_F(Queries, FirstTakenHitMatchesTheWholeSweepsList) {
    SceneObject& centre = Circle("centre", {0, 0}, 0.7f, Layers::BallCenter);
    Centre(centre, 1, 5, 0).SetAngularVelocityZ(0.7f);
    // The fixed seed repeats the same numbers on every run. Any extra draw shifts everything after
    // it, so an edit to one loop changes the scene and the shots that follow.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < 120; ++i) {
        const Vec2 at{u(rng) * 4, u(rng) * 4};
        // Keeps the held balls clear of the centre circle, whose radius plus theirs is 0.7 + 0.32
        // = 1.02.
        if (at.Length() < 1.1f) continue;
        HeldBall(Circle("held" + std::to_string(i), at, 0.32f, Layers::Ball, &centre));
    }
    for (int i = 0; i < 12; ++i) {
        SceneObject& loose = Circle("loose" + std::to_string(i), {u(rng) * 6, 5 + u(rng)}, 0.32f, Layers::Ball);
        // Every third loose ball is a trigger, so the two trigger modes used below give different
        // lists.
        loose.Get<CircleCollider>()->SetTrigger(i % 3 == 0);
    }
    Box("left", {-7, 0}, {1, 30});
    Box("right", {7, 0}, {1, 30});
    Box("top", {0, 9}, {16, 1});
    for (int i = 0; i < 20; ++i) Physics::Step(kStep);  // turned some way

    const std::uint32_t mask = Layers::Mask({"Wall", "Ball", "BallCenter"});
    int found = 0;
    for (int k = 0; k < 300; ++k) {
        // Starts lie below the cluster at y -10 to -6, and the direction's y is at least 0.2, so
        // the shots head up into it.
        const Vec2 from{u(rng) * 6, -8 + u(rng) * 2};
        const Vec2 dir{u(rng), 0.2f + std::fabs(u(rng))};
        // Radius, trigger mode and filter change with k modulo 2, 3 and 4, so their combinations
        // repeat every 12 shots.
        const float radius = k % 2 ? 0.15f : 0.3f;
        const auto triggers = k % 3 ? QueryTriggers::Ignore : QueryTriggers::Collide;
        // Skipping what a shot leaving a wall would: contacts at the start, and every other hit.
        auto take = [k](const RaycastHit& h) { return h.distance > 1e-4f && (k % 4 != 0 || h.object->Name().back() % 2); };
        const auto all = Physics::SphereCastAll(from, radius, dir, 1000, mask, triggers);
        // Points into the list above, which therefore has to outlive the comparisons below.
        const RaycastHit* expect = nullptr;
        for (const RaycastHit& h : all)
            if (take(h)) {
                expect = &h;
                break;
            }
        const auto first = Physics::SphereCastFirst(from, radius, dir, 1000, mask, triggers, take);
        SCOPED_TRACE(k);
        // No hit at all is a valid answer. When k divides by 4 the filter wants a name ending in
        // an odd character code; the walls end in 't' or 'p', both even, so a shot may run out of
        // hits to take.
        ASSERT_EQ(first.has_value(), expect != nullptr);
        if (!expect) continue;
        ++found;
        EXPECT_EQ(first->object, expect->object);
        // Exact equality, not a tolerance: both searches must arrive at the very same floats.
        EXPECT_EQ(first->distance, expect->distance);
        EXPECT_EQ(first->point, expect->point);
        EXPECT_EQ(first->normal, expect->normal);
    }
    // Guards against a scene where most shots take nothing and the comparisons above hardly run.
    EXPECT_GT(found, 200);
}


// Many sweeps over the same held parts are answered from a grid made for them instead of the
// parts' tree: the answers are the same, and follow parts that go or change their layer.
TEST_F(Queries, RepeatedSweepsOverHeldPartsKeepTheirAnswers) {
    SceneObject& centre = Circle("centre", {0.3f, -0.2f}, 0.7f, Layers::BallCenter);
    Centre(centre, 1, 5, 0).SetAngularVelocityZ(0.4f);
    std::vector<SceneObject*> held;
    // Rings of 6, 12, 18, 24 and 30 make 90 balls, the outermost 3.2 from the centre.
    for (int ring = 1; ring <= 5; ++ring)
        for (int k = 0; k < 6 * ring; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(6 * ring);
            const Vec2 at{0.64f * ring * std::cos(a), 0.64f * ring * std::sin(a)};
            // The size is read before the push, so names count up from held0.
            held.push_back(&Circle("held" + std::to_string(held.size()), at, 0.32f, Layers::Ball, &centre));
            HeldBall(*held.back());
        }
    Box("left", {-6, 0}, {1, 30});
    for (int i = 0; i < 7; ++i) Physics::Step(kStep);

    const std::uint32_t mask = Layers::Mask({"Wall", "Ball", "BallCenter"});
    struct Sweep {
        Vec2 from, dir;
        float radius, length;
    };
    // The sweeps are drawn once and stored, because answers can only be compared between runs of
    // identical queries.
    std::vector<Sweep> sweeps;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int k = 0; k < 6; ++k)
        sweeps.push_back({{u(rng) * 5, u(rng) * 5}, {u(rng), u(rng) + 0.01f}, k % 2 ? 0.29f : 0.05f, 0.3f + 3 * std::fabs(u(rng))});
    auto run = [&] {
        std::vector<std::vector<RaycastHit>> out;
        for (const Sweep& w : sweeps) out.push_back(Physics::SphereCastAll(w.from, w.radius, w.dir, w.length, mask));
        return out;
    };
    // ASSERT macros return from the enclosing function, so this has to return void; a failed one
    // leaves the lambda, not the test.
    auto same = [](const std::vector<std::vector<RaycastHit>>& a, const std::vector<std::vector<RaycastHit>>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(a[i].size(), b[i].size());
            for (std::size_t j = 0; j < a[i].size(); ++j) {
                EXPECT_EQ(a[i][j].object, b[i][j].object);
                EXPECT_EQ(a[i][j].distance, b[i][j].distance);
                EXPECT_EQ(a[i][j].point, b[i][j].point);
            }
        }
    };
    const auto fresh = run();  // the first few queries after a change walk the tree
    std::size_t seen = 0;
    for (const auto& h : fresh) seen += h.size();
    EXPECT_GT(seen, 10u);
    // Thirty runs of six sweeps make 180 queries with nothing changed in between, well past the
    // first few. The run after them must equal the first one exactly.
    for (int i = 0; i < 30; ++i) run();
    same(run(), fresh);

    // A part that leaves, and one that turns into a wall, count from the next query on.
    std::vector<SceneObject*> hitParts;
    for (const auto& hits : fresh)
        for (const RaycastHit& h : hits)
            if (h.object->Name().rfind("held", 0) == 0 && std::find(hitParts.begin(), hitParts.end(), h.object) == hitParts.end())
                hitParts.push_back(h.object);
    ASSERT_GE(hitParts.size(), 2u);
    // Both parts come from the recorded hits, so removing or relayering them is bound to affect
    // these sweeps.
    SceneObject* gone = hitParts[0];
    SceneObject* walled = hitParts[1];
    // A wall-only ray first: the parts held no wall until now.
    EXPECT_FALSE(Physics::Raycast(walled->Position().xy() + Vec2{-1, 0}, {1, 0}, 2, Layers::Bit(Layers::Wall)));
    walled->SetLayer(Layers::Wall);
    // The same ray as before the layer change, starting 1 to the left of the part and 2 long, so
    // it crosses the part's centre. Its neighbours stay on the Ball layer and are masked out.
    const auto ray = Physics::Raycast(walled->Position().xy() + Vec2{-1, 0}, {1, 0}, 2, Layers::Bit(Layers::Wall));
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->object, walled);
    World::DestroyImmediate(*gone);
    // Repeats the sweeps so that the final check also sees answers given long after the change,
    // not just the first ones.
    for (int i = 0; i < 30; ++i) run();
    bool wallFound = false;
    for (const auto& hits : run())
        for (const RaycastHit& h : hits) {
            // The object is already destroyed, so its pointer may be compared but not followed;
            // the same goes for its entries in fresh.
            EXPECT_NE(h.object, gone);
            // The sweeps' mask includes Wall, so the relayered part must still turn up.
            wallFound = wallFound || h.object == walled;
        }
    EXPECT_TRUE(wallFound);
}

}  // namespace
}  // namespace rs::test
