#pragma once
// Named states with a change carried out one frame after it is asked for. Misuse (a nameless or
// duplicate state, removing the current state, changing to an unknown name) is logged and leaves
// the machine as it was. The machine does not own its states; they belong to the scene.
#include <map>
#include <string>

#include "platform/scene/Component.h"

namespace rs {

class LogicStateBase;
class Routine;

class LogicStateMachine : public Component {
public:
    LogicStateBase* mCurState = nullptr;
    std::map<std::string, LogicStateBase*> mStateMap;
    // Entered when the machine starts; a derived machine may change it before the base Start.
    std::string mStartupStateName;

    // Registers every child object carrying a state (hiding it), then changes to the startup
    // state. Derived machines do their own work first and then call this.
    void Start() override;

    void AddState(LogicStateBase* state);
    void RemoveState(const std::string& stateName);
    // Forgets every state and the current one, without exit calls or hiding.
    void ClearAllStates();
    LogicStateBase* GetState(const std::string& stateName) const;
    // Returns at once; the change happens on the next frame. Asking for the current state's
    // name does nothing.
    void ChangeState(const std::string& stateName, const std::string& paramToNextState = {});

    const std::string& CurStateName() const;

private:
    Routine ChangeStateRoutine(std::string stateName, std::string param);
};

}  // namespace rs
