/*
 * Moves a punishment ball in a straight line by fixed steps and reports what it meets. StartFly
 * sets the course and the handler; each FixedUpdate first moves the ball, then sweeps the stretch
 * just covered, and Finish ends the flight by clearing the velocity before it calls the handler.
 */
#include "play/PunishBall.h"

#include <algorithm>
#include <cmath>

#include "board/Ball.h"
#include "board/BallPhysics.h"
#include "board/GameMap.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

namespace rs {

// Runs once, from StartFly or Start, whichever comes first, because StartFly already needs the
// size.
void PunishBall::TakeSize() {
    if (mSized) return;
    mSized = true;
    mBallSize = 2.0f * BallPhysics::ColliderRadius(Object());
    num = GameMap::BallDiameter() * 0.85f;
}

void PunishBall::Start() { TakeSize(); }

void PunishBall::StartFly(Vec3 fromPos, Vec3 flyDir, Ball* ball, CollisionAction collisionAction) {
    TakeSize();
    Object().SetPosition(fromPos);
    mFromPos = fromPos;
    mBall = ball;
    mCollisionAction = std::move(collisionAction);
    const Vec3 d{flyDir.x, flyDir.y, 0};
    mVelocity = d.Normalized() * kSpeed;
}

void PunishBall::Finish(SceneObject* hit) {
    mVelocity = {};
    CollisionAction action = mCollisionAction;
    if (action) action(*this, hit);
}

void PunishBall::FixedUpdate(float dt) {
    if (!mBall || (mVelocity.x == 0 && mVelocity.y == 0)) return;
    SceneObject& self = Object();
    const Vec3 p0 = self.Position();
    const float g = mBallSize * self.LossyScale().x;
    const Vec3 dir = mVelocity.Normalized();
    // A step is kept below one ball diameter, so a long frame cannot carry the ball past another.
    const float s = std::min(0.9f * g, mVelocity.Length() * dt);
    const Vec3 step = dir * s;
    self.SetPosition(p0 + step);

    static const std::uint32_t kMask = Layers::Mask({"Ball", "BallCenter"});
    for (const RaycastHit& h : Physics::SphereCastAll(p0.xy(), 0.5f * g, dir.xy(), s, kMask, QueryTriggers::Ignore)) {
        SceneObject* other = h.object;
        if (!other || other == &self) continue;
        if (other->Layer() == Layers::Ball) {
            const Vec3 pos = self.Position();
            const Vec3 d{other->Position().x - pos.x, other->Position().y - pos.y, 0};
            // Both tests must hold for a ball to be passed over. At scale 1 with a step of 0.2, a
            // ball one diameter straight ahead gives 0.2, so it is skipped until the centres are
            // closer than 0.88 of a diameter.
            if (std::fabs(Vec3::Dot(step, d)) / mBallSize <= 0.45f && d.Length() >= 0.88f * mBallSize) continue;
            if (!mCollisionAction) continue;
            const Vec3 hpos = other->Position();
            const Vec3 rel{hpos.x - p0.x, hpos.y - p0.y, 0};
            const float e = Vec3::Dot(rel, dir);
            const Vec3 foot = p0 + dir * e;
            const float p = Vec2::Distance(foot.xy(), hpos.xy());
            // Moves back along the path to where the two balls just touch. With g = 1, a ball at e
            // = 1 and p = 0.6 off the path, the stop is 1 - 0.8 = 0.2 from p0.
            Vec3 stop = p0 + dir * (e - std::sqrt(std::max(0.0f, g * g - p * p)));
            stop.z = p0.z;
            self.SetPosition(stop);
            Finish(other);
            return;
        }
        if (other->Layer() == Layers::BallCenter) {
            if (!mCollisionAction) continue;
            Finish(other);
            return;
        }
    }
    // Nothing was met within 50 units, so the handler gets a null object.
    if (Vec3::Distance(self.Position(), mFromPos) >= 50.0f) Finish(nullptr);
}

}  // namespace rs
