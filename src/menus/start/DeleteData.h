#pragma once
// A developer's tool a scene may carry in debug builds: when made, it deletes every saved setting,
// writes the store and logs it. It does not exist in release builds, where it would wipe the
// player's progress at the scene's load.
#ifndef NDEBUG
#include "platform/scene/Component.h"

namespace rs {

class DeleteData : public Component {
public:
    void OnCreate() override;
};

}  // namespace rs
#endif
