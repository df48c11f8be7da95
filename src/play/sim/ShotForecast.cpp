#include "play/sim/ShotForecast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/Ball.h"
#include "board/GameMap.h"
#include "platform/loop/Time.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "play/FlyBall.h"
#include "play/Shooter.h"
#include "play/sim/PlayStatus.h"

namespace rs {

namespace {

Vec2 Turn(Vec2 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The part [from, to] of a stretch (start a, unit direction d) within `radius` of point c; false
// when the stretch never comes that close.
bool NearPart(Vec2 a, Vec2 d, float length, Vec2 c, float radius, float& from, float& to) {
    const Vec2 rel = c - a;
    const float along = Vec2::Dot(rel, d);
    const float off2 = rel.SqrLength() - along * along;
    if (off2 > radius * radius) return false;
    const float half = std::sqrt(radius * radius - off2);
    from = std::max(0.0f, along - half);
    to = std::min(length, along + half);
    return from <= to;
}

}  // namespace

bool ShotForecast::Begin(const Shooter& shooter, const GameMap& map) {
    const SceneObject* center = map.GetCenter();
    if (!center) return false;
    mShooter = &shooter;
    mMap = &map;
    mCenter = center->Position();
    mOmega = 0;
    mDrag = 0;
    if (const RigidBody* body = center->Get<RigidBody>(); body && !body->RotationFrozen()) {
        mOmega = body->AngularVelocityZ();
        mDrag = body->AngularDrag();
    }
    // The shot is made at the centre's scale from the flying-ball template's radius.
    mDiameter = GameMap::BallDiameter() * center->LocalScale().x;
    // Nothing of the cluster reaches further out than its outermost ball, however it turns.
    mOutermost = 0;
    map.mBallDic.ForEach([&](const std::string&, Ball* b) {
        mOutermost = std::max(mOutermost, Vec2::Distance(b->Object().Position().xy(), mCenter.xy()));
    });
    return mDiameter > 0;
}

float ShotForecast::TurnAfter(float seconds) const {
    if (mOmega == 0 || seconds <= 0) return 0;
    const float h = Time::FixedDeltaTime();
    const float steps = seconds / h;
    if (mDrag <= 0) return mOmega * seconds;
    // Each physics step damps the turn by 1 / (1 + h · drag) before moving by it.
    const float a = 1.0f / (1.0f + h * mDrag);
    return mOmega * h * a * (1.0f - std::pow(a, steps)) / (1.0f - a);
}

ShotForecast::Landing ShotForecast::Predict(float aim) const {
    Landing out;
    if (!mShooter || !mMap) return out;
    const std::vector<Vec3> path = mShooter->TraceAim(AimTarget(aim), true);
    if (path.size() < 2) return out;

    static const std::uint32_t kWall = Layers::Mask({"Wall"});
    static const std::uint32_t kCluster = Layers::Mask({"Ball", "BallCenter"});
    const float g = mDiameter;
    const float sweepRadius = 0.5f * 0.9f * g;
    const float step = std::min(0.9f * g, FlyBall::kSpeed * Time::FixedDeltaTime());
    const float reach = mOutermost + g + sweepRadius + step;
    const Vec2 c = mCenter.xy();
    std::vector<RaycastHit>& hits = mHits;

    Vec2 a = path.front().xy();
    int ticks = 0;  // movement steps taken before the current stretch
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        // A cluster already touching the launch point leaves the aiming line without length.
        const Vec2 d = i == 0 ? (AimTarget(aim) - path[0]).xy().Normalized() : (path[i + 1] - path[i]).xy().Normalized();
        if (d.x == 0 && d.y == 0) break;
        // The ball bounces where its centre meets a wall; the aiming line, drawn with a thinner
        // sphere, gives the directions.
        const auto wall = Physics::Raycast(a + d * 1e-3f, d, 1000.0f, kWall, QueryTriggers::Ignore);
        const float length = wall ? wall->distance + 1e-3f : 1000.0f;
        float from = 0, to = 0;
        if (NearPart(a, d, length, c, reach, from, to)) {
            // Walk the flying ball's own steps through the part near the cluster, sweeping the
            // cluster as it stands at each step (turned back by the turn still to come).
            int k = std::max(0, static_cast<int>(std::floor(from / step)) - 1);
            for (; static_cast<float>(k) * step <= to; ++k) {
                const float s0 = static_cast<float>(k) * step;
                const float s = std::min(step, length - s0);
                if (s <= 0) break;
                const float theta = TurnAfter(static_cast<float>(ticks + k) * Time::FixedDeltaTime());
                const Vec2 p0 = c + Turn(a + d * s0 - c, -theta);
                const Vec2 dir = Turn(d, -theta);
                const Vec2 p1 = p0 + dir * s;
                Physics::SphereCastAll(p0, sweepRadius, dir, s, kCluster, QueryTriggers::Ignore, hits);
                const RaycastHit* centerHit = nullptr;
                for (const auto& h : hits)
                    if (h.object && h.object->Layer() == Layers::BallCenter) centerHit = &h;
                for (const auto& h : hits) {
                    if (!h.object || h.object->Layer() != Layers::Ball) continue;
                    const Ball* ball = h.object->Get<Ball>();
                    if (!ball || ball->mIsFlyBall) continue;
                    const Vec2 hp = h.object->Position().xy();
                    const Vec2 gap = hp - p1;
                    // The flying ball slides past a ball it only grazes (see FlyBall).
                    const float size = GameMap::BallDiameter();
                    if (!centerHit && std::fabs(Vec2::Dot(dir * s, gap)) / size <= 0.45f && gap.Length() >= 0.75f * size)
                        continue;
                    const float e = Vec2::Dot(hp - p0, dir);
                    const Vec2 foot = p0 + dir * e;
                    const float off = Vec2::Distance(foot, hp);
                    const float back = std::sqrt(std::max(0.0f, g * g - off * off));
                    out.end = End::Ball;
                    out.hit = ball;
                    out.rest = Vec3{p0 + dir * (e - back), 0};
                    out.slot = mMap->GetBallIDByPosition(out.rest);
                    out.bounces = static_cast<int>(i);
                    out.flight = static_cast<float>(ticks + k + 1) * Time::FixedDeltaTime();
                    return out;
                }
                if (centerHit) {
                    out.end = End::Center;
                    out.rest = Vec3{p1, 0};
                    out.slot = mMap->GetBallIDByPosition(out.rest);
                    out.bounces = static_cast<int>(i);
                    out.flight = static_cast<float>(ticks + k + 1) * Time::FixedDeltaTime();
                    return out;
                }
            }
        }
        if (!wall) break;
        ticks += static_cast<int>(std::ceil(length / step));
        a = wall->point;
        // Past the aiming line's last stretch the ball would need more bounces than it shows.
        if (i + 2 >= path.size()) break;
    }
    return out;
}

}  // namespace rs
