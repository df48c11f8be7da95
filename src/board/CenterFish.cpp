/*
 * Runs one fish through its swims and rests by means of two routines: one that repeats special
 * idles, and one for the current journey. Starting a journey shows the swim objects and cancels
 * the idle; StopSwim swaps the objects back and schedules the idle again. The journey routine
 * clears the swimming flag before it calls the finish action, so that action already sees the fish
 * as arrived.
 */
#include "board/CenterFish.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Random.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rs {

namespace {

constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float SignedAngleFromX(Vec2 d) { return std::atan2(d.y, d.x) * kRadToDeg; }

float UnsignedAngle(Vec2 a, Vec2 b) {
    const float la = a.Length(), lb = b.Length();
    // A zero vector has no direction and would divide by zero. The clamp below keeps rounding such
    // as 1.0000001 from making acos return NaN.
    if (la < 1e-6f || lb < 1e-6f) return 0;
    return std::acos(std::clamp(Vec2::Dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRadToDeg;
}

void ShowAll(const std::vector<SceneObject*>& objs, bool show) {
    for (SceneObject* o : objs)
        if (o) o->SetActive(show);
}

}  // namespace

void CenterFish::OnShow() { ScheduleSpecialIdle(); }

void CenterFish::OnHide() {
    // The owner's routines stop with it; forget their handles.
    mSpecialIdle = {};
    mMoveRoutine = {};
    mIsSwiming = false;
}

void CenterFish::BeginSwim() {
    mIsSwiming = true;
    ShowAll(m_ObjsForSwim, true);
    ShowAll(m_ObjsForStayInCenter, false);
    CancelSpecialIdle();
}

void CenterFish::StopSwim() {
    ShowAll(m_ObjsForSwim, false);
    ShowAll(m_ObjsForStayInCenter, true);
    m_Animatior.Play("Idle");
    ScheduleSpecialIdle();
}

void CenterFish::ScheduleSpecialIdle() {
    // Cancelling first keeps a single idle routine however often this is called. An inactive fish
    // gets none until OnShow schedules it.
    CancelSpecialIdle();
    if (Object().ActiveInHierarchy()) mSpecialIdle = StartRoutine(Object(), SpecialIdleRoutine());
}

void CenterFish::CancelSpecialIdle() {
    mSpecialIdle.Stop();
    mSpecialIdle = {};
}

Routine CenterFish::SpecialIdleRoutine() {
    for (;;) {
        // Each wait lasts 6 to 15 seconds. The loop has no exit of its own and ends when its
        // handle is stopped or the fish is hidden.
        co_await WaitSeconds(kSpecialIdleBase + Random::Range(1.0f, 10.0f));
        m_Animatior.SetTrigger(Random::Range(0, 100) <= 50 ? "Idle3" : "Idle2");
    }
}

void CenterFish::ToMapCenter(SceneObject* /*destTrans*/, float delay, FinishAction finishAction) {
    BeginSwim();
    // A journey still under way is replaced, and its finish action is dropped without being
    // called.
    mMoveRoutine.Stop();
    mMoveRoutine = StartRoutine(Object(), ToMapCenterRoutine(delay, std::move(finishAction)));
}

Routine CenterFish::ToMapCenterRoutine(float delay, FinishAction finishAction) {
    co_await WaitSeconds(delay);
    mIsSwiming = false;
    if (finishAction) finishAction();
}

void CenterFish::MoveTo(SceneObject* destTrans, float delay, FinishAction finishAction) {
    BeginSwim();
    mMoveRoutine.Stop();
    // The target is held as a reference, not a pointer, because it may be destroyed during the
    // delay or the flight.
    mMoveRoutine = StartRoutine(Object(), MoveToRoutine(destTrans ? destTrans->Ref() : ObjRef{}, delay,
                                                        std::move(finishAction)));
}

Routine CenterFish::MoveToRoutine(ObjRef dest, float delay, FinishAction finishAction) {
    SceneObject& self = Object();
    SceneObject* target = dest.Get();
    if (!target) {
        mIsSwiming = false;
        if (finishAction) finishAction();
        co_return;
    }
    float speed = 2.0f;
    const Vec2 d0 = (target->Position() - self.Position()).xy();
    const float s0 = self.LocalScale().x;
    self.SetRotationZ(self.RotationZ() - UnsignedAngle(d0, {1, 0}));
    Vec2 flight = d0;
    co_await WaitSeconds(delay);

    const float d0Len = d0.Length();
    // The flight gets 2.5 seconds per unit of distance, so 4 units allow 10 seconds and a fish
    // that keeps circling still ends. At distance zero the loop is skipped.
    const float limit = d0Len * 5.0f / 2.0f;
    float t = 0;
    int stage = 0;
    while (t < limit) {
        target = dest.Get();
        // A target lost in flight ends the loop, and the finish action below still runs.
        if (!target) break;
        const Vec3 targetPos = target->Position();
        const Vec2 v = (targetPos - self.Position()).xy();
        const float r = v.Length();
        if (stage == 0) {
            flight = d0.Rotated(15.0f);
            // Past the target's side: bend in from the next frame.
            if (Vec2::Dot(v.Normalized(), d0.Normalized()) < 0.1f) stage = 1;
        } else {
            // The heading starts near 87 degrees off the target and closes by 2 degrees per
            // second, to no less than 5. At t = 2 it is 90 - 7 = 83 degrees.
            const float a = std::max(-3.0f - 2.0f * t, -85.0f);
            flight = v.Rotated(90.0f + a);
        }
        self.SetRotationZ(SignedAngleFromX(flight));
        const float dt = Time::DeltaTime();
        const Vec2 step = flight.Normalized() * (speed * dt);
        self.SetPosition(self.Position() + Vec3{step, 0});
        // Growth follows the distance covered: starting 4 units away, r = 0.5 gives k = 0.875, so
        // the fish stops just short of the target's scale.
        const float k = d0Len > 0 ? std::clamp(1.0f - r / d0Len, 0.0f, 1.0f) : 1.0f;
        const float s = s0 + (target->LossyScale().x - s0) * k;
        self.SetLocalScale(Vec3{s, s, s});
        if (r <= 0.5f) break;
        t += dt;
        speed = std::min(speed + 5.0f * dt, 5.0f);
        co_await NextFrame();
    }
    mIsSwiming = false;
    if (finishAction) finishAction();
}

}  // namespace rs
