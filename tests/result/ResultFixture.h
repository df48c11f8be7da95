#pragma once
// Interface pieces of the level on a fresh world: the screen is the canvas, frames last 1/60 s.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/Camera.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiSystem.h"
#include "play/ui/LevelInterface.h"
#include "world/FreshWorld.h"

namespace rs::test {

class ResultUiTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    void SetUp() override {
        FreshWorld();
        Settings::DeleteAll();
        Camera::SetScreenSize({720, 1280});
        FrameLoop::SetInputHook([] { UiSystem::ProcessInput(); });
    }
    void TearDown() override {
        FreshWorld();
        Settings::DeleteAll();
    }
    static void Frames(int n) { FrameLoop::RunFrames(n, kDt); }
    // Runs frames until `seconds` of game time have passed since the call.
    static void RunFor(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }
};

}  // namespace rs::test
