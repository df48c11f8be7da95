#pragma once
// A named state of a LogicStateMachine. Each state is a component on its own child object of
// the machine; only the current state's object is active, so only it updates and hears events.
#include <string>

#include "platform/scene/Component.h"

namespace rs {

class LogicStateMachine;

class LogicStateBase : public Component {
public:
    // Registered name; an empty name takes the object's name when the machine starts.
    std::string mStateName;
    LogicStateMachine* mStateMachine = nullptr;

    virtual void OnStateEnter(const std::string& /*param*/) {}
    // Always called with an empty string, whatever the change carried.
    virtual void OnStateExit(const std::string& /*param*/) {}
    void SetStateMachine(LogicStateMachine* machine) { mStateMachine = machine; }
};

}  // namespace rs
