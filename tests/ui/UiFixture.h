#pragma once
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "world/FreshWorld.h"

// Interface tests run on a fresh world with the screen the size of the canvas, and feed the
// pointer in canvas units.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        rs::FreshWorld();
        rs::Camera::SetScreenSize({720, 1280});
        rs::FrameLoop::SetInputHook([] { rs::UiSystem::ProcessInput(); });
    }
    void TearDown() override { rs::FreshWorld(); }

    static rs::Vec2 S(rs::Vec2 canvas) { return rs::Canvas::CanvasToScreen(canvas); }
    void Frame() {
        rs::FrameLoop::Frame(1.0f / 60);
        rs::Input::BeginFrame();
    }
    void Tap(rs::Vec2 at) {
        rs::Input::PointerDown(0, S(at));
        Frame();
        rs::Input::PointerUp(0, S(at));
        Frame();
    }
};
