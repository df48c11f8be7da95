#include "app/run/WindowSession.h"

#include <SDL.h>

#include <iostream>

#include "app/scenes/level/ColorBlindMode.h"
#include "menus/flow/AdsSetup.h"
#include "menus/flow/MenuScenes.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/script/ScriptPlayer.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessagePopup.h"
#include "platform/ui/UiSystem.h"
#include "play/GlobalObjs.h"
#include "progress/GlobalData.h"
#include "progress/SoundGame.h"
#include "progress/UnlockMgr.h"
#include "services/RemoteConfigFetch.h"
#include "tasks/TaskMgr.h"

namespace rs::app {

int WindowSession::Open(const PlayOptions& o, bool noDisplay) {
    if (noDisplay) sdl::SdlWindow::UseOffscreenDriver();
    sdl::WindowOptions wo;
    wo.vsync = o.vsync;
    if (!mWindow.Open(wo)) {
        std::cerr << "reefspin play: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    mOpened = mWindowOpen = true;
    mOffscreen = mWindow.DriverName() == "offscreen" || mWindow.DriverName() == "dummy";
    mSound = mAudio.Open();
    if (mSound) AudioBackend::Install(&mAudio);

    // The physics world steps with the frame loop's fixed steps.
    Physics::Install();
    // The saved progress first: the global objects read it when they start.
    // One game at a time on a data folder: a second one says so and ends at once.
    mStore = Settings::Open(Paths::DataDir() / "progress.db", std::chrono::milliseconds(0));
    if (!mStore && Settings::LastOpenFailure() == Settings::OpenFailure::Locked) {
        std::cerr << "reefspin play: " << Settings::Problem() << "\n";
        Close();
        return 1;
    }
    if (!mStore) std::cerr << "reefspin play: the save store could not be opened; progress of this run is not kept\n";
    SetColorBlindOverride(o.colorBlind);
    if (!o.levelPage.empty()) {
        Settings::SetString(MenuScenes::kLevelPageKey, o.levelPage);
        Settings::Flush();
    }
    InstallAds(o);
    if (!GlobalObjs::CreateAndStart()) {
        std::cerr << "reefspin play: the game data could not be loaded (see the log)\n";
        Close();
        return 1;
    }
    mGame = true;
    mLostProgress = mStore && !Settings::Problem().empty();
    if (mLostProgress) std::cerr << "reefspin play: " << Settings::Problem() << "\n";
    // A level opened at once is built before the lock states' delayed first refresh; its item
    // buttons would read every item as locked.
    UnlockMgr::UpdateLockStates();
    return 0;
}

void WindowSession::InstallAds(const PlayOptions& o) {
    if (!o.ads.empty()) Settings::SetBool(AdsSetup::kAdsOffKey, o.ads == "off");
    if (o.remoteConfigUrl) {
        if (o.remoteConfigUrl->empty()) Settings::DeleteKey(AdsSetup::kRemoteConfigUrlKey);
        else Settings::SetString(AdsSetup::kRemoteConfigUrlKey, *o.remoteConfigUrl);
    }
    if (!o.ads.empty() || o.remoteConfigUrl) Settings::Flush();
    AdsSetupOptions a;
    a.first.fill = ParseAdFill(o.adFillFirst).value_or(AdFill::Ready);
    a.second.fill = ParseAdFill(o.adFillSecond).value_or(AdFill::Ready);
    a.first.videoSeconds = a.second.videoSeconds = o.adVideoSeconds;
    a.remoteConfigFile = o.remoteConfig;
    a.remoteConfigUrl = Settings::GetString(AdsSetup::kRemoteConfigUrlKey);
    AdsSetup::Install(a);
}

void WindowSession::TellLostProgress() {
    if (mLostProgress) MessagePopup::Show("Progress", Settings::Problem(), "OK");
}

void WindowSession::InstallFrameHooks(ScriptPlayer* script) {
    FrameLoop::SetInputHook([this, script] {
        Input::BeginFrame();
        if (!mWindow.PumpEvents()) mWindowOpen = false;
        // A script starts once the loading screen has handed over to the first scene and that
        // scene has settled on its first state (state changes take a frame).
        if (World::CurrentScene() == "Loading") mFramesPastLoading = 0;
        else if (mFramesPastLoading < kSettleFrames) ++mFramesPastLoading;
        if (script && mFramesPastLoading >= kSettleFrames) script->Step();
        UiSystem::ProcessInput();
    });
    FrameLoop::SetRenderHook([this] {
        // A picture to save is drawn whole (a GPU's back buffer keeps nothing of the last frame).
        if (!mPendingShots.empty()) mWindow.Backend().Invalidate();
        Renderer::RenderFrame(mWindow.Backend());
        for (const std::string& f : mPendingShots) Save(f);
        mPendingShots.clear();
        mPresented = mWindow.Present();
    });
}

void WindowSession::Save(const std::string& file) {
    if (mWindow.Backend().SaveScreenshot(file)) Log::Info("Screenshot: " + file);
    else mFailedShots.push_back(file);
}

void WindowSession::SaveScreenshotNow(const std::string& file) {
    mWindow.Backend().Invalidate();
    Renderer::RenderFrame(mWindow.Backend());
    Save(file);
}

bool WindowSession::Close() {
    if (!mOpened) return true;
    mOpened = false;
    FrameLoop::SetInputHook(nullptr);
    FrameLoop::SetRenderHook(nullptr);
    // Progress is saved when the player quits.
    if (mGame) {
        TaskMgr::SaveRunningClocks();
        SoundGame::SaveOnQuit();
        GlobalData::Save();
    }
    bool ok = !mLostProgress;
    if (!Settings::Close() && mGame) {
        std::cerr << "reefspin play: Progress could not be saved: "
                  << (Settings::SaveError().empty() ? std::string("the save store is not open") : Settings::SaveError())
                  << "\n";
        ok = false;
    }
    mGame = mStore = false;
    RemoteConfigFetch::Stop();
    World::Reset();
    AudioBackend::Install(nullptr);
    if (mSound) mAudio.Close();
    mSound = false;
    mWindow.Close();
    return ok;
}

}  // namespace rs::app
