#pragma once
// A fish in the middle of the board, one per star earned. It swims in from the score bar, rests
// on its marker with an occasional special idle, and at the end flies to its result star.
#include <functional>
#include <string>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/ObjRef.h"
#include "platform/scene/Component.h"

namespace rs {

class SceneObject;

class CenterFish : public Component {
public:
    using FinishAction = std::function<void()>;

    // Stand-in for the animation controller: the last state played and trigger set.
    struct Animator {
        std::string mState;
        std::string mLastTrigger;
        int mTriggerCount = 0;
        void Play(const std::string& state) { mState = state; }
        void SetTrigger(const std::string& trigger) {
            mLastTrigger = trigger;
            ++mTriggerCount;
        }
    };

    Animator m_Animatior;
    std::vector<SceneObject*> m_ObjsForSwim;
    std::vector<SceneObject*> m_ObjsForStayInCenter;
    int mIndex = 0;
    bool mIsSwiming = false;
    bool IsSwiming() const { return mIsSwiming; }

    // Swims until `delay` has passed, then calls finishAction (the journey is the manager's
    // 1 s move); destTrans is not used.
    void ToMapCenter(SceneObject* destTrans, float delay, FinishAction finishAction);
    // Flies to a result star in a curve, growing to the star's scale.
    void MoveTo(SceneObject* destTrans, float delay, FinishAction finishAction);
    void StopSwim();

    void OnShow() override;
    void OnHide() override;

    // Special idle: after 5 s plus [1, 10] s; values up to 50 of [0, 100) pick "Idle3".
    static constexpr float kSpecialIdleBase = 5.0f;

private:
    void BeginSwim();
    void ScheduleSpecialIdle();
    void CancelSpecialIdle();
    Routine SpecialIdleRoutine();
    Routine ToMapCenterRoutine(float delay, FinishAction finishAction);
    Routine MoveToRoutine(ObjRef dest, float delay, FinishAction finishAction);
    RoutineHandle mSpecialIdle;
    RoutineHandle mMoveRoutine;
};

}  // namespace rs
