/*
 * Keeps a background fish wandering around its starting height and lets a nearby ball scare it
 * aside. Swim and the rush take turns: Rush stops the swim and its tween, and the rush routine
 * starts a new swim when it ends. Hiding the fish ends both, and showing it again begins a new
 * swim.
 */
#include "board/Fish.h"

#include <cmath>

#include "platform/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

namespace rs {

void Fish::Start() {
    mInitPos = Object().Position();
    mStarted = true;
    StartSwim();
}

void Fish::OnShow() {
    // Routines stop while hidden; a fish shown again swims on.
    if (mStarted) {
        // A rush cut off by hiding cannot clear this flag itself, and while it is set Rush ignores
        // every call.
        mRushing = false;
        StartSwim();
    }
}

void Fish::OnHide() {
    mMoveTween.Kill();
    mSwimRoutine = {};
}

void Fish::StartSwim() {
    mSwimRoutine.Stop();
    mSwimRoutine = StartRoutine(Object(), Swim());
}

bool Fish::FacingRight() const { return Object().LocalScale().x > 0; }

void Fish::Face(bool right) {
    Vec3 s = Object().LocalScale();
    s.x = right ? std::fabs(s.x) : -std::fabs(s.x);
    Object().SetLocalScale(s);
}

Routine Fish::Swim() {
    for (;;) {
        const Vec3 pos = Object().Position();
        Vec3 target{Random::Range(-4.0f, 4.0f), mInitPos.y + Random::Range(-0.5f, 0.5f), mInitPos.z};
        // A target less than 2 units away is pushed 2 to 4 units to the right, which avoids very
        // short moves.
        if (Vec3::Distance(target, pos) < 2.0f) target.x += Random::Range(2.0f, 4.0f);
        const Vec3 delta = target - pos;
        // Each unit takes 1 to 3 seconds, so a 4-unit swim lasts 4 to 12.
        const float tau = delta.Length() * Random::Range(1.0f, 3.0f);
        mMoveTween = Tween::Move(Object(), target, tau, Ease::InOutCubic);
        // The fish turns 15% into the move, while the easing is still slow.
        co_await WaitSeconds(0.15f * tau);
        Face(delta.x > 0);
        // The pause is counted from the start of the move.
        co_await WaitSeconds(0.85f * tau + Random::Range(0.2f, 0.7f));
    }
}

void Fish::Rush(Vec3 dangrousPos) {
    if (mRushing) return;
    const Vec3 pos = Object().Position();
    Vec2 half = mFallbackHalfSize;
    if (const auto* sprite = Object().Get<SpriteRenderer>(); sprite && sprite->Sprite()) {
        const Vec2 size = sprite->BoundsSize();
        half = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    }
    // With the fallback size the reach is 0.8 across and 0.7 up or down from the fish's position.
    half += Vec2{0.5f, 0.5f};
    if (std::fabs(dangrousPos.x - pos.x) > half.x || std::fabs(dangrousPos.y - pos.y) > half.y) return;

    // The routine is stopped before its tween so that it cannot start another move during the
    // rush.
    mSwimRoutine.Stop();
    mMoveTween.Kill();
    mRushing = true;
    float dir;
    // Both branches flee from the point; they differ when its x equals the fish's, where the fish
    // darts the way it already faces.
    if (FacingRight()) {
        dir = dangrousPos.x > pos.x ? -1.0f : 1.0f;
    } else {
        dir = dangrousPos.x < pos.x ? 1.0f : -1.0f;
    }
    Face(dir > 0);
    StartRoutine(Object(), RushRoutine(dir));
}

Routine Fish::RushRoutine(float dir) {
    mMoveTween = Tween::MoveBy(Object(), {2.0f * dir, 0, 0}, 0.8f, Ease::OutQuart);
    // The wait matches the tween's 0.8 seconds, so the next swim starts from where the dart ended.
    co_await WaitSeconds(0.8f);
    mRushing = false;
    StartSwim();
}

}  // namespace rs
