#pragma once
// A fresh world for the menus: the screen is the canvas, frames last 1/60 s, the store is memory
// only, notifications and links go to recording services, ten zone thresholds (110 levels).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/NotificationService.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "progress/GlobalData.h"
#include "progress/LevelLockDataManager.h"
#include "world/FreshWorld.h"

namespace rs::test {

class MenusTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    void SetUp() override {
        FreshWorld();
        Settings::DeleteAll();
        Camera::SetScreenSize({720, 1280});
        FrameLoop::SetInputHook([] { UiSystem::ProcessInput(); });
        notifications = std::make_shared<RecordingNotificationService>();
        NotificationService::Set(notifications);
        links = std::make_shared<RecordingLinkOpener>();
        LinkOpener::Set(links);
        LevelLockDataManager::SetStarUnlock({0, 24, 52, 82, 112, 142, 172, 204, 236, 268});
        GlobalData::sMaxLevelCnt = 110;
        GlobalData::sLevelStars.assign(110, 0);
        GlobalData::sLevelScore.assign(110, 0);
    }
    void TearDown() override {
        FreshWorld();
        Settings::DeleteAll();
    }
    static void Frames(int n) { FrameLoop::RunFrames(n, kDt); }
    static void RunFor(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }

    // The active object of that name, or nullptr.
    static SceneObject* Named(const std::string& name) {
        for (SceneObject* o : World::AllObjects())
            if (o->Name() == name && o->ActiveInHierarchy() && !o->DestroyPending()) return o;
        return nullptr;
    }
    // Presses the named button as a player would: down and up on its centre.
    static bool Tap(const std::string& name) {
        SceneObject* o = Named(name);
        if (!o) return false;
        const auto* r = o->Get<UiRect>();
        if (!r) return false;
        const Rect rc = r->CanvasRect();
        const Vec2 p = Canvas::CanvasToScreen({rc.x + rc.w * 0.5f, rc.y + rc.h * 0.5f});
        Input::BeginFrame();
        Input::PointerDown(0, p);
        UiSystem::ProcessInput();
        Input::BeginFrame();
        Input::PointerUp(0, p);
        UiSystem::ProcessInput();
        return true;
    }
    // Gives levels 1..n the stars and marks them passed.
    static void Pass(int n, int stars) {
        for (int l = 1; l <= n; ++l) GlobalData::sLevelStars[static_cast<std::size_t>(l - 1)] = stars;
        GlobalData::sCurPassedLevel = n;
    }

    std::shared_ptr<RecordingNotificationService> notifications;
    std::shared_ptr<RecordingLinkOpener> links;
};

}  // namespace rs::test
