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
    mTurns.clear();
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

const ShotForecast::TurnBack& ShotForecast::TurnAt(int tick) const {
    // Every forecast of a board walks the same ticks: the turn of each is worked out once.
    while (static_cast<int>(mTurns.size()) <= tick) {
        const float theta = TurnAfter(static_cast<float>(mTurns.size()) * Time::FixedDeltaTime());
        const float radians = -theta;
        mTurns.push_back({std::cos(radians), std::sin(radians)});
    }
    return mTurns[static_cast<std::size_t>(tick)];
}

bool ShotForecast::SweepStep(const Step& step, Landing& out, int bounce) const {
    static const std::uint32_t kCluster = Layers::Mask({"Ball", "BallCenter"});
    const float g = mDiameter;
    const float sweepRadius = 0.5f * 0.9f * g;
    const Vec2 p0 = step.p0, dir = step.dir, p1 = step.p1;
    const float s = step.s;
    std::vector<RaycastHit>& hits = mHits;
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
        out.bounces = bounce;
        out.flight = static_cast<float>(step.tick) * Time::FixedDeltaTime();
        return true;
    }
    if (centerHit) {
        out.end = End::Center;
        out.rest = Vec3{p1, 0};
        out.slot = mMap->GetBallIDByPosition(out.rest);
        out.bounces = bounce;
        out.flight = static_cast<float>(step.tick) * Time::FixedDeltaTime();
        return true;
    }
    return false;
}

bool ShotForecast::SweepSteps(const Step* steps, int first, int last, Landing& out, int bounce) const {
    static const std::uint32_t kCluster = Layers::Mask({"Ball", "BallCenter"});
    const float sweepRadius = 0.5f * 0.9f * mDiameter;
    // Most steps cross open water. One wider sweep along a run of steps proves a stretch of them
    // empty: every step lies wholly inside it, and it meets nothing before its first hit, so
    // none of those steps would meet anything either. The rest are swept one by one, as the
    // ball takes them; what they find decides the landing exactly as before.
    constexpr float kMargin = 1e-3f;              // far above the sweeps' rounding
    const float maxBend = 0.35f * mDiameter;      // how far a run may stray from its chord
    while (first <= last) {
        if (last - first < 2) {
            for (; first <= last; ++first)
                if (SweepStep(steps[first], out, bounce)) return true;
            return false;
        }
        const Vec2 e0 = steps[first].p0;
        const Vec2 span = steps[last].p1 - e0;
        const float len = span.Length();
        const Vec2 u = len > 1e-4f ? span / len : Vec2{};
        auto away = [&](Vec2 p, float upTo) {
            const float t = std::clamp(Vec2::Dot(p - e0, u), 0.0f, upTo);
            return Vec2::Distance(p, e0 + u * t);
        };
        float bend = 0;
        for (int k = first; k <= last; ++k)
            bend = std::max({bend, away(steps[k].p0, len), away(steps[k].p1, len)});
        if (len <= 1e-4f || bend > maxBend) {
            const int mid = first + (last - first) / 2;
            if (SweepSteps(steps, first, mid, out, bounce)) return true;
            first = mid + 1;
            continue;
        }
        const float wide = sweepRadius + bend + 2.0f * kMargin;
        Physics::SphereCastAll(e0, wide, u, len, kCluster, QueryTriggers::Ignore, mHits);
        if (mHits.empty()) return false;
        const float clear = mHits.front().distance - kMargin;
        auto inside = [&](const Step& st) {
            return clear >= 0 && away(st.p0, clear) <= bend + kMargin && away(st.p1, clear) <= bend + kMargin;
        };
        while (first <= last && inside(steps[first])) ++first;
        // The steps at the first thing found, then a fresh look at the run after them.
        for (int n = 0; n < 2 && first <= last; ++n, ++first)
            if (SweepStep(steps[first], out, bounce)) return true;
    }
    return false;
}

ShotForecast::Landing ShotForecast::Predict(float aim) const {
    Landing out;
    if (!mShooter || !mMap) return out;
    const std::vector<Vec3> path = mShooter->TraceAim(AimTarget(aim), true);
    if (path.size() < 2) return out;

    static const std::uint32_t kWall = Layers::Mask({"Wall"});
    const float g = mDiameter;
    const float sweepRadius = 0.5f * 0.9f * g;
    const float step = std::min(0.9f * g, FlyBall::kSpeed * Time::FixedDeltaTime());
    const float reach = mOutermost + g + sweepRadius + step;
    const Vec2 c = mCenter.xy();
    constexpr int kRun = 8;  // steps laid out at a time
    std::vector<Step>& steps = mSteps;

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
            bool more = true;
            while (more) {
                steps.clear();
                for (; static_cast<int>(steps.size()) < kRun; ++k) {
                    more = static_cast<float>(k) * step <= to;
                    if (!more) break;
                    const float s0 = static_cast<float>(k) * step;
                    const float s = std::min(step, length - s0);
                    if (s <= 0) {
                        more = false;
                        break;
                    }
                    const TurnBack& turn = TurnAt(ticks + k);
                    auto back = [&turn](Vec2 v) { return Vec2{v.x * turn.c - v.y * turn.s, v.x * turn.s + v.y * turn.c}; };
                    Step st;
                    st.p0 = c + back(a + d * s0 - c);
                    st.dir = back(d);
                    st.p1 = st.p0 + st.dir * s;
                    st.s = s;
                    st.tick = ticks + k + 1;
                    steps.push_back(st);
                }
                if (!steps.empty() &&
                    SweepSteps(steps.data(), 0, static_cast<int>(steps.size()) - 1, out, static_cast<int>(i)))
                    return out;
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

std::vector<ShotForecast::Landing> ShotForecast::PredictFan(const std::vector<float>& aims, int coarse) const {
    const int count = static_cast<int>(aims.size());
    std::vector<Landing> lands(aims.size());
    if (count == 0) return lands;
    coarse = std::max(coarse, 1);
    auto at = [&lands](int i) -> Landing& { return lands[static_cast<std::size_t>(i)]; };
    auto predict = [&](int i) { at(i) = Predict(aims[static_cast<std::size_t>(i)]); };
    auto fill = [&](auto& self, int a, int b) -> void {
        if (b - a < 2) return;
        if (SameLanding(at(a), at(b))) {
            for (int i = a + 1; i < b; ++i) at(i) = at(a);
            return;
        }
        const int mid = a + (b - a) / 2;
        predict(mid);
        self(self, a, mid);
        self(self, mid, b);
    };
    predict(0);
    for (int a = 0; a < count - 1; a += coarse) {
        const int b = std::min(a + coarse, count - 1);
        predict(b);
        fill(fill, a, b);
    }
    return lands;
}

}  // namespace rs
