/*
 * Forwards the ball's position to the active fish found by the last CollectFishes call.
 */
#include "board/SceneBg.h"

#include "board/Fish.h"
#include "platform/scene/SceneObject.h"

namespace rs {

void SceneBg::OnCreate() { mInstance = this; }

void SceneBg::OnDestroy() {
    // A newer background may have taken the slot; leave it then.
    if (mInstance == this) mInstance = nullptr;
}

void SceneBg::CollectFishes() {
    mFishes.clear();
    Object().GetAllInChildren<Fish>(mFishes, true);
}

void SceneBg::SetFlyBallPos(Vec3 ballPos) {
    for (Fish* fish : mFishes) {
        if (!fish->IsActive()) continue;
        fish->Rush({ballPos.x, ballPos.y, fish->Object().Position().z});
    }
}

}  // namespace rs
