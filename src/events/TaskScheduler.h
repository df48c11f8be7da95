#pragma once
// A frame-driven list of timed actions; lives on a persistent scene object.
#include <functional>
#include <vector>

#include "platform/scene/Component.h"

namespace rs {

class TaskScheduler : public Component {
public:
    struct Task {
        std::function<void()> mAction;
        float mTimeLeft = 0;
        bool mUseFixedTime = false;
    };

    static inline TaskScheduler* mInstance = nullptr;

    static void Schedule(std::function<void()> action, float time, bool useFixedTime = false);
    std::size_t Count() const { return mTaskList.size(); }

    void OnCreate() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    std::vector<Task> mTaskList;
};

}  // namespace rs
