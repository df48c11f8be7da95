#pragma once
// A small decorative fish of the level background: swims between random points and darts away
// from the flying ball.
#include "platform/math/Vec.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace rs {

class Fish : public Component {
public:
    Vec3 mInitPos{};
    bool mRushing = false;

    // Darts 2 units sideways when the point lies within the fish's picture grown by 0.5.
    void Rush(Vec3 dangrousPos);

    void Start() override;
    void OnShow() override;
    void OnHide() override;

    // Half size of the fish's picture in the world (from its sprite, or this when it has none).
    Vec2 mFallbackHalfSize{0.3f, 0.2f};

private:
    Routine Swim();
    Routine RushRoutine(float dir);
    void StartSwim();
    bool FacingRight() const;
    void Face(bool right);
    RoutineHandle mSwimRoutine;
    TweenHandle mMoveTween;
    bool mStarted = false;
};

}  // namespace rs
