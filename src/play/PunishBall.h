#pragma once
// A punishment ball in flight toward the centre. Added to a loose ball object for its flight; it
// moves itself in fixed steps like the shot ball and hands the first ball or centre it meets (or
// nothing, after 50 units) to the playing state.
#include <functional>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class Ball;

class PunishBall : public Component {
public:
    static constexpr float kSpeed = 10.0f;
    using CollisionAction = std::function<void(PunishBall&, SceneObject*)>;

    Ball* mBall = nullptr;
    Vec3 mVelocity{};
    Vec3 mFromPos{};
    CollisionAction mCollisionAction;
    float mBallSize = 1.0f;
    float num = 0;

    void StartFly(Vec3 fromPos, Vec3 flyDir, Ball* ball, CollisionAction collisionAction);
    void Start() override;
    void FixedUpdate(float dt) override;

private:
    bool mSized = false;
    void TakeSize();
    // Calls the handler from a copy: the handler removes this component.
    void Finish(SceneObject* hit);
};

}  // namespace rs
