/*
 * Moves the shot ball and finds out what it met. Each step places the ball at the step's end,
 * sweeps a sphere from the step's start, and then corrects the position for what was hit. Walls
 * are counted and the flight goes on, while a ball or the centre stops it by zeroing the velocity.
 * The delegate decides everything that follows from a hit. StartFly must run first, since a ball
 * without velocity doesn't move.
 */
#include "play/FlyBall.h"

#include <algorithm>
#include <cmath>

#include "board/Ball.h"
#include "board/BallPhysics.h"
#include "platform/physics/Physics.h"
#include "platform/pool/Pool.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "play/IFlyBallEventDelegate.h"
#include "play/PlayEffects.h"

namespace rs {

void FlyBall::OnCreate() {
    mBall = Object().Get<Ball>();
    // The diameter before world scale; MoveStep multiplies the scale in on every step.
    mBallSize = 2.0f * BallPhysics::ColliderRadius(Object());
    Object().SetLayer(Layers::FlyBall);
    localScale = Object().LocalScale();
}

void FlyBall::DetachTail() {
    if (SceneObject* tail = mTailEffect.Get()) {
        tail->SetParent(nullptr, true);
        Pool::ReturnAfter(*tail, 0.5f);
    }
    // With the handle cleared, a second call does nothing, so both a hit and the next Reset may
    // let the trail go.
    mTailEffect = {};
}

void FlyBall::Reset() {
    mLastHitWall.clear();
    DetachTail();
    if (SceneObject* tail = PlayEffects::Show("BallTail", Object().Position(), 0)) {
        tail->SetParent(&Object());
        tail->SetLocalPosition({});
        tail->SetLocalScale(localScale);
        mTailEffect = tail->Ref();
    } else {
        mTailEffect = {};
    }
    mFlyTime = 0;
    mHitWallCount = 0;
    mVelocity = {};
}

void FlyBall::StartFly(Vec3 from, Vec3 to, IFlyBallEventDelegate* eventDelegate) {
    // Comes first because Reset also zeroes the velocity set below.
    Reset();
    Object().SetPosition(from);
    const Vec3 d{to.x - from.x, to.y - from.y, 0};
    mVelocity = d.Normalized() * kSpeed;
    mEventDelegate = eventDelegate;
}

void FlyBall::FixedUpdate(float dt) {
    MoveStep(dt);
    mFlyTime += dt;
}

void FlyBall::MoveStep(float dt) {
    if (mVelocity.x == 0 && mVelocity.y == 0) return;
    SceneObject& self = Object();
    const ObjRef selfRef = self.Ref();
    num = mBallSize * self.LossyScale().x;
    const Vec3 p0 = self.Position();
    const Vec3 dir = mVelocity.Normalized();
    // With a diameter of 0.5 and dt 0.02 the step is 0.2; with dt 0.1 it would be 1.0 and is cut
    // to 0.45, so a long frame can't carry the ball past another.
    const float s = std::min(0.9f * num, mVelocity.Length() * dt);
    const Vec3 step = dir * s;
    self.SetPosition(p0 + step);

    static const std::uint32_t kSweepMask = Layers::Mask({"Wall", "Ball", "BallCenter"});
    static const std::uint32_t kWallMask = Layers::Mask({"Wall"});
    // Falling balls are triggers on their way out of the field: the sweep passes through them.
    std::vector<RaycastHit> hits =
        Physics::SphereCastAll(p0.xy(), 0.5f * 0.9f * num, dir.xy(), s, kSweepMask, QueryTriggers::Ignore);

    // The centre is looked at last, after every ball it could hide.
    std::vector<RaycastHit> ordered;
    ordered.reserve(hits.size());
    const RaycastHit* centerHit = nullptr;
    for (const auto& h : hits) {
        if (!h.object) continue;
        if (h.object->Layer() == Layers::BallCenter) centerHit = &h;
        else ordered.push_back(h);
    }
    const bool hasCenter = centerHit != nullptr;
    if (centerHit) ordered.push_back(*centerHit);

    for (const auto& h : ordered) {
        SceneObject* other = h.object;
        const int layer = other->Layer();
        if (layer == Layers::Wall) {
            // The ball may still overlap the wall it just hit; the same wall, known by name,
            // doesn't count again until another one has been hit.
            if (other->Name() == mLastHitWall) continue;
            // The sphere reaches a wall before its middle does. The hit counts once the ray from
            // the ball's middle meets a wall within this step; until then the ball keeps going.
            if (const auto ray = Physics::Raycast(p0.xy(), mVelocity.xy(), s, kWallMask, QueryTriggers::Ignore)) {
                ++mHitWallCount;
                self.SetPosition({ray->point.x, ray->point.y, p0.z});
                // Copied before the call, because the wall may be gone when the receiver returns.
                const std::string wallName = other->Name();
                if (mEventDelegate) mEventDelegate->OnFlyballHitWall(*other, mHitWallCount);
                // The receiver may have ended the flight and pooled the ball.
                if (!selfRef.Alive()) return;
                mLastHitWall = wallName;
            }
        } else if (layer == Layers::BallCenter) {
            // Stopped before the call, so the receiver already sees Moving() as false.
            mVelocity = {};
            if (mEventDelegate) mEventDelegate->OnFlyballHitCenter(*other, step.Normalized());
            return;
        } else if (layer == Layers::Ball) {
            const Vec3 pos = self.Position();
            const Vec3 d{other->Position().x - pos.x, other->Position().y - pos.y, 0};
            // Lets the ball come closer before it sticks. For size 1 and a step of 0.2, a ball 0.8
            // straight ahead gives 0.16 and is passed over for now; at 0.7 it counts. With the
            // centre in the same sweep this leniency is off, so the ball in front is taken before
            // the centre.
            const bool graze = std::fabs(Vec3::Dot(step, d)) / mBallSize <= 0.45f && d.Length() >= 0.75f * mBallSize &&
                               !hasCenter;
            if (graze) continue;
            if (const Ball* b = other->Get<Ball>(); b && b->mIsFlyBall) continue;
            // Stop where the centres are exactly one diameter apart.
            const Vec3 hpos = other->Position();
            const Vec3 rel{hpos.x - p0.x, hpos.y - p0.y, 0};
            // e is how far along the path the other ball's centre lies and p how far beside it.
            // Flying up from (0, 0) towards a ball at (0.3, 1) with diameter 0.5: e = 1, p = 0.3,
            // back = 0.4, so the ball stops at (0, 0.6), exactly 0.5 away.
            const float e = Vec3::Dot(rel, dir);
            const Vec3 foot = p0 + dir * e;
            const float p = Vec3::Distance({foot.x, foot.y, 0}, {hpos.x, hpos.y, 0});
            const float g = num;
            // If the path passes more than a diameter away, back is 0 and the ball stops at the
            // nearest point.
            const float back = std::sqrt(std::max(0.0f, g * g - p * p));
            Vec3 stop = p0 + dir * (e - back);
            stop.z = p0.z;
            self.SetPosition(stop);
            mVelocity = {};
            DetachTail();
            if (mEventDelegate) mEventDelegate->OnFlyBallHitBall(*other, step.Normalized());
            return;
        }
    }
}

}  // namespace rs
