/*
 * Gathers the states found on child objects into a map by name and switches between them in a
 * routine that waits a frame. Start fills the map through AddState and requests the startup state;
 * later requests take the same route through ChangeState to ChangeStateRoutine. The map and the
 * current state are bare pointers, so a state must be taken out of the machine before its object
 * is destroyed.
 */
#include "events/LogicStateMachine.h"

#include "platform/Log.h"
#include "platform/routine/Routine.h"
#include "platform/scene/SceneObject.h"
#include "events/LogicStateBase.h"

namespace rs {

void LogicStateMachine::Start() {
    // Copy: hiding a child must not disturb the walk.
    const std::vector<SceneObject*> children = Object().Children();
    for (SceneObject* child : children) {
        auto* state = child->Get<LogicStateBase>();
        if (!state) continue;
        if (state->mStateName.empty()) state->mStateName = child->Name();
        AddState(state);
        state->mStateMachine = this;
        child->SetActive(false);
    }
    // Goes through the same one-frame wait, so Start itself enters no state.
    ChangeState(mStartupStateName, {});
}

void LogicStateMachine::AddState(LogicStateBase* state) {
    if (!state) return;
    if (state->mStateName.empty()) {
        Log::Error("State must have a name!");
        return;
    }
    if (mStateMap.contains(state->mStateName)) {
        Log::Error("State with name " + state->mStateName + " already exist");
        return;
    }
    mStateMap.emplace(state->mStateName, state);
    state->SetStateMachine(this);
}

void LogicStateMachine::RemoveState(const std::string& stateName) {
    auto it = mStateMap.find(stateName);
    if (it == mStateMap.end()) return;
    if (mCurState && mCurState->mStateName == stateName) {
        Log::Error("Can't remove current state [" + stateName + "] from state machine");
        return;
    }
    mStateMap.erase(it);
}

void LogicStateMachine::ClearAllStates() {
    mStateMap.clear();
    mCurState = nullptr;
}

LogicStateBase* LogicStateMachine::GetState(const std::string& stateName) const {
    auto it = mStateMap.find(stateName);
    return it == mStateMap.end() ? nullptr : it->second;
}

void LogicStateMachine::ChangeState(const std::string& stateName, const std::string& paramToNextState) {
    StartRoutine(Object(), ChangeStateRoutine(stateName, paramToNextState));
}

const std::string& LogicStateMachine::CurStateName() const {
    // Gives the returned reference something that outlives the call when no state is current.
    static const std::string kNone;
    return mCurState ? mCurState->mStateName : kNone;
}

// Takes its strings by value: the routine resumes a frame later, when the caller's strings may be
// gone.
Routine LogicStateMachine::ChangeStateRoutine(std::string stateName, std::string param) {
    // Tested against the state current at the request, not one still pending.
    if (mCurState && mCurState->mStateName == stateName) co_return;
    co_await NextFrame();
    // Looked up after the wait, so the map as it stands then decides.
    LogicStateBase* next = GetState(stateName);
    if (!next) {
        Log::Error("ChangeState:No state with name " + stateName);
        co_return;
    }
    // The old state hears its exit while mCurState still points to it; the new one is activated
    // before its enter call.
    if (mCurState) {
        mCurState->OnStateExit(std::string{});
        mCurState->Object().SetActive(false);
    }
    mCurState = next;
    next->Object().SetActive(true);
    next->OnStateEnter(param);
    Log::Info(Object().Name() + ":ChangeState to " + stateName);
}

}  // namespace rs
