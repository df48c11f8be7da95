#pragma once
// What a flying shot tells the playing state. The state decides what each contact means.
#include "platform/math/Vec.h"

namespace rs {

class SceneObject;

class IFlyBallEventDelegate {
public:
    virtual ~IFlyBallEventDelegate() = default;
    // The shot stopped against a board ball.
    virtual void OnFlyBallHitBall(SceneObject& hitBall, Vec3 flyDir) = 0;
    // The shot touched a wall; hitCount counts the walls touched in this flight.
    virtual void OnFlyballHitWall(SceneObject& hitWall, int hitCount) = 0;
    // The shot reached the centre ball.
    virtual void OnFlyballHitCenter(SceneObject& center, Vec3 flyDir) = 0;
};

}  // namespace rs
