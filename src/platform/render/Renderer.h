#pragma once
// Walks the world and the interface and hands draw commands to a back end: first the world seen
// by the main camera (sprites, lines, trails, particles, ordered by sortingOrder, then farther z
// first), then every canvas on top.
#include <vector>

#include "platform/math/Vec.h"
#include "platform/render/DrawCommand.h"

namespace rs {

class Camera;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Size of the render target in pixels.
    virtual Vec2 OutputSize() const = 0;
    virtual void Begin(Color clear) = 0;
    virtual void Draw(const DrawCommand& cmd) = 0;
    // The same, the command no longer needed by the caller (a back end may keep it as it is).
    virtual void Take(DrawCommand&& cmd) { Draw(cmd); }
    virtual void End() = 0;
};

// Draws nothing; keeps the last frame's commands so tests can look at them.
class NullRenderBackend : public RenderBackend {
public:
    explicit NullRenderBackend(Vec2 size = {720, 1280}) : mSize(size) {}
    Vec2 OutputSize() const override { return mSize; }
    void Begin(Color clear) override {
        mClear = clear;
        mCommands.clear();
    }
    void Draw(const DrawCommand& cmd) override { mCommands.push_back(cmd); }
    void End() override { ++mFrames; }
    const std::vector<DrawCommand>& Commands() const { return mCommands; }
    Color ClearColor() const { return mClear; }
    int Frames() const { return mFrames; }

private:
    Vec2 mSize;
    Color mClear;
    std::vector<DrawCommand> mCommands;
    int mFrames = 0;
};

class Renderer {
public:
    // The world's draw commands as the camera sees them, in drawing order.
    static void CollectWorld(const Camera& camera, std::vector<DrawCommand>& out);
    // One whole frame: clear, world, interface. The screen size follows the back end's output.
    static void RenderFrame(RenderBackend& backend);
    // Colour behind everything when there is no camera.
    static void SetClearColor(Color c);
};

}  // namespace rs
