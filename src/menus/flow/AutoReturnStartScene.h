#pragma once
// The guard every scene but "Loading" carries: a scene opened without the global objects (a
// designer's shortcut, a test) opens "Loading" at once, which makes them and comes back through
// the loading screen.
#include "platform/scene/Component.h"

namespace rs {

class AutoReturnStartScene : public Component {
public:
    static constexpr const char* kGlobalObjsName = "GlobalObjs";
    void OnCreate() override;
    // True when it sent the game to "Loading".
    bool Returned() const { return mReturned; }

private:
    bool mReturned = false;
};

}  // namespace rs
