#include "platform/Platform.h"

#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/pool/Pool.h"
#include "platform/resources/Resources.h"
#include "platform/routine/Routine.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"

namespace rs {

void ResetPlatform() {
    World::Reset();
    Routines::StopAll();
    Tween::KillAll();
    Tween::UpdateAll(0);
    Pool::Clear();
    FrameLoop::Reset();
    Random::Seed(0x5eed);
    Resources::ClearCache();
    Input::Reset();
}

}  // namespace rs
