#pragma once
// The animation player of the task button and the task menu: one named animation at a time
// ("TaskButtonCanAccept", "TaskButtonWaitForAward", "TaskMenuUp", "TaskMenuDown"). What each
// name looks like is set with the screen through onPlay; the button's two names pulse it.
#include <functional>
#include <string>

#include "platform/scene/Component.h"

namespace rs {

class TaskAnimation : public Component {
public:
    // Called with the name played, or the empty name when stopped.
    std::function<void(const std::string&)> onPlay;
    bool pulse = false;  // grow and shrink the object while a button animation plays

    void Play(const std::string& name);
    void Stop();
    const std::string& Playing() const { return mPlaying; }

    void Update(float dt) override;

private:
    std::string mPlaying;
    float mTime = 0.0f;
};

}  // namespace rs
