#pragma once
// A frame's draw commands kept aside before they reach the window, so that a frame that draws
// exactly what the one before it drew need not be drawn again (a still editor draws nothing).
#include <vector>

#include "platform/render/Renderer.h"

namespace rs {

class FrameRecorder : public RenderBackend {
public:
    explicit FrameRecorder(RenderBackend& target) : mTarget(target) {}

    Vec2 OutputSize() const override { return mTarget.OutputSize(); }
    void Begin(Color clear) override;
    void Draw(const DrawCommand& cmd) override { mFrame.push_back(cmd); }
    void Take(DrawCommand&& cmd) override { mFrame.push_back(std::move(cmd)); }
    void End() override;

    // The frame just recorded differs from the one recorded before it (the first always does).
    bool Changed() const { return mChanged; }
    // Draws the frame just recorded on the target.
    void Replay();
    const std::vector<DrawCommand>& Commands() const { return mFrame; }

private:
    RenderBackend& mTarget;
    Color mClear, mClearBefore;
    std::vector<DrawCommand> mFrame, mBefore;
    bool mFirst = true;
    bool mChanged = true;
};

}  // namespace rs
