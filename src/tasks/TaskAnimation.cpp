#include "tasks/TaskAnimation.h"

#include <cmath>

#include "platform/scene/SceneObject.h"

namespace rs {

void TaskAnimation::Play(const std::string& name) {
    mPlaying = name;
    mTime = 0.0f;
    if (onPlay) onPlay(name);
}

void TaskAnimation::Stop() {
    mPlaying.clear();
    if (pulse) Object().SetLocalScale(1.0f);
    if (onPlay) onPlay({});
}

void TaskAnimation::Update(float dt) {
    if (!pulse || mPlaying.empty()) return;
    mTime += dt;
    // A waiting award beats faster than a task that can be accepted.
    const float speed = mPlaying == "TaskButtonWaitForAward" ? 7.0f : 4.0f;
    Object().SetLocalScale(1.0f + 0.08f * std::sin(mTime * speed));
}

}  // namespace rs
