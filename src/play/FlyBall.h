#pragma once
// The shot ball in flight. It moves itself in fixed steps at 10 units per second, never more than
// 0.9 of its diameter a step, sweeping its sphere along each step, and reports what it meets to
// the playing state instead of relying on collision response.
#include <string>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace rs {

class Ball;
class IFlyBallEventDelegate;

class FlyBall : public Component {
public:
    static constexpr float kSpeed = 10.0f;

    Ball* mBall = nullptr;
    float mFlyTime = 0;
    IFlyBallEventDelegate* mEventDelegate = nullptr;
    int mHitWallCount = 0;
    Vec3 mVelocity{};
    float mBallSize = 1.0f;
    std::string mLastHitWall;
    ObjRef mTailEffect;
    Vec3 localScale{1, 1, 1};
    float num = 0;

    void StartFly(Vec3 from, Vec3 to, IFlyBallEventDelegate* eventDelegate);
    void SetDelegate(IFlyBallEventDelegate* eventDelegate) { mEventDelegate = eventDelegate; }
    bool Moving() const { return mVelocity.x != 0 || mVelocity.y != 0; }

    void OnCreate() override;
    void FixedUpdate(float dt) override;
    // One movement step of length dt (the fixed update runs it, then counts the time).
    void MoveStep(float dt);
    // Lets the trail go: detached, it fades and returns to its pool after 0.5 s.
    void DetachTail();

private:
    void Reset();
};

}  // namespace rs
