#pragma once
// The object "GlobalObjs" holding the long-lived managers (saved data, static data, items,
// locks, tasks, sound, events). It survives every scene load.
#include "platform/scene/Component.h"

namespace rs {

class SceneObject;

class GlobalObjs : public Component {
public:
    static inline GlobalObjs* mInstance = nullptr;

    // Makes the object and starts the managers in their start-up order; returns the existing
    // object when there is one already.
    static SceneObject& Create();
    static bool Exists() { return mInstance != nullptr; }
    // Create, then run the managers' start-up at once (one frame of no length) instead of in
    // the next frame. False, with the error logged, when the static data could not be read.
    static bool CreateAndStart();

    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace rs
