#pragma once
// Sprite frame animator: steps through images at a fixed frame time and does one of six things
// when it runs past the last frame.
#include <optional>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/scene/Component.h"

namespace rs {

class SpriteRenderer;

class FrameAnim : public Component {
public:
    enum class EAnimEndAction { KeepLast = 0, KeepFirst = 1, Loop = 2, PingPong = 3, DeactiveObj = 4, DestroyObj = 5 };

    std::vector<std::optional<ImageInfo>> mFrames;  // an empty frame draws nothing
    float mPlayDelay = 0.0f;
    float mFrameTime = 0.1f;
    bool mPlaying = false;
    EAnimEndAction mEndActionType = EAnimEndAction::KeepLast;
    int mCurFrameIdx = 0;
    float mTime = 0.0f;
    bool mIsPong = false;

    void OnShow() override;
    void Update(float dt) override;

private:
    void StepForward();
    void StepBackward();
    void Draw();
    SpriteRenderer* Renderer();
    SpriteRenderer* mRenderer = nullptr;
};

}  // namespace rs
