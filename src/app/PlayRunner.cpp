#include "app/PlayRunner.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "app/scenes/LevelScene.h"
#include "app/scenes/TitleScene.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/script/ScriptPlayer.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiSystem.h"
#include "play/GS_Game.h"
#include "play/GameLogic.h"
#include "play/GlobalObjs.h"
#include "play/Shooter.h"
#include "progress/GlobalData.h"
#include "progress/UnlockMgr.h"

namespace rs::app {
namespace {

// The offscreen demo: the bot plays the current level for at most a minute of game time; the
// picture is saved during the intro, at the first shots and when the level has ended.
constexpr int kDemoFrames = 3600;
constexpr int kDemoShots[] = {40, 140};
constexpr int kDemoEndFrames = 90;

std::optional<std::vector<ScriptCommand>> LoadScript(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "reefspin play: cannot read the script " << file << "\n";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto cmds = Script::Parse(ss.str(), file, error);
    if (!cmds) std::cerr << "reefspin play: " << error << "\n";
    return cmds;
}

}  // namespace

int RunPlay(const PlayOptions& o) {
    std::optional<std::vector<ScriptCommand>> commands;
    if (!o.script.empty()) {
        commands = LoadScript(o.script);
        if (!commands) return 2;
    }
    if (!o.bot.empty() && !SetBotStyle(o.bot)) {
        std::cerr << "reefspin play: unknown bot '" << o.bot << "' (there are: greedy, reckless)\n";
        return 2;
    }
    if (!o.botStyle.empty() && !SetBotStyle(o.botStyle)) {
        std::cerr << "reefspin play: unknown bot '" << o.botStyle << "' (there are: greedy, reckless)\n";
        return 2;
    }

    const bool noDisplay = sdl::SdlWindow::NoDisplay();
    const bool demo = noDisplay && o.frames <= 0 && o.script.empty() && o.bot.empty();
    if (noDisplay) {
        std::cout << "reefspin play: no display (DISPLAY and WAYLAND_DISPLAY are not set); drawing offscreen"
                  << (demo ? ", playing a short demo" : "") << "\n";
        sdl::SdlWindow::UseOffscreenDriver();
    }

    const std::uint64_t seed = o.seed ? *o.seed : std::random_device{}();
    Random::Seed(seed);
    Log::Info("Random seed: " + std::to_string(seed));

    sdl::SdlWindow window;
    sdl::WindowOptions wo;
    wo.vsync = o.vsync;
    if (!window.Open(wo)) {
        std::cerr << "reefspin play: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    const bool offscreen = window.DriverName() == "offscreen" || window.DriverName() == "dummy";

    sdl::SdlAudioBackend audio;
    const bool sound = audio.Open();
    if (sound) AudioBackend::Install(&audio);

    // The physics world steps with the frame loop's fixed steps.
    Physics::Install();
    // The saved progress first: the global objects read it when they start.
    if (!Settings::Open(Paths::DataDir() / "progress.db"))
        std::cerr << "reefspin play: the save store could not be opened; progress of this run is not kept\n";
    RegisterTitleScene();
    RegisterLevelScenes();
    InstallLevelHooks();
    SetColorBlindOverride(o.colorBlind);
    if (!GlobalObjs::CreateAndStart()) {
        std::cerr << "reefspin play: the game data could not be loaded (see the log)\n";
        Settings::Close();
        return 1;
    }
    // A level opened at once is built before the lock states' delayed first refresh; its item
    // buttons would read every item as locked.
    UnlockMgr::UpdateLockStates();
    // Until there are menus the game opens the current level, and the title after it.
    const std::string scene = o.scene.empty() ? std::string(kLevelScene) : o.scene;
    if (!World::HasScene(scene)) {
        std::cerr << "reefspin play: there is no scene named " << scene << "\n";
        Settings::Close();
        return 2;
    }
    if (o.level > 0) GlobalData::sCurLevel = static_cast<std::uint16_t>(o.level);
    if (scene == kLevelScene) PrepareLevel(GlobalData::sCurLevel);
    World::OpenSceneNow(scene);

    std::unique_ptr<ScriptPlayer> player;
    std::vector<std::string> pendingShots;
    auto printStatus = [](const std::string& line) { std::cout << line << std::endl; };
    if (commands) {
        player = std::make_unique<ScriptPlayer>(std::move(*commands));
        player->onScreenshot = [&](const std::string& f) { pendingShots.push_back(f); };
        if (o.status) player->onStatus = printStatus;
    }
    if (!o.bot.empty() || demo) {
        // The bot keeps shooting for as long as the game wants shots.
        ScriptCommand bot;
        bot.op = ScriptOp::Bot;
        bot.numbers = {1000000};
        player = std::make_unique<ScriptPlayer>(std::vector<ScriptCommand>{bot});
    }

    bool windowOpen = true;
    FrameLoop::SetInputHook([&] {
        Input::BeginFrame();
        if (!window.PumpEvents()) windowOpen = false;
        if (player) player->Step();
        UiSystem::ProcessInput();
    });
    bool presented = true;
    FrameLoop::SetRenderHook([&] {
        // A picture to save is drawn whole (a GPU's back buffer keeps nothing of the last frame).
        if (!pendingShots.empty()) window.Backend().Invalidate();
        Renderer::RenderFrame(window.Backend());
        for (const std::string& f : pendingShots)
            if (window.Backend().SaveScreenshot(f)) Log::Info("Screenshot: " + f);
        pendingShots.clear();
        presented = window.Present();
    });

    std::vector<std::string> demoFiles;
    std::filesystem::path demoDir;
    if (demo) {
        demoDir = Paths::DataDir() / "demo";
        std::error_code ec;
        std::filesystem::create_directories(demoDir, ec);
    }
    const int frameLimit = demo ? kDemoFrames : o.frames;
    const bool fixed = o.fixedDt || demo;
    // Nobody watches an offscreen run with a fixed frame time: run it as fast as it goes.
    const bool pace = !(offscreen && fixed) && o.fpsCap > 0;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 framePeriod = o.fpsCap > 0 ? freq / static_cast<Uint64>(o.fpsCap) : 0;
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 deadline = last + framePeriod;
    int frames = 0;
    int demoShotsSeen = 0;
    int demoEndAt = -1;
    // What the demo prints as the bot plays.
    auto reportDemo = [&] {
        GS_Game* game = GS_Game::mInstance;
        const GameLogic* logic = GameLogic::mInstance;
        if (game && game->mShotsResolved > demoShotsSeen) {
            demoShotsSeen = game->mShotsResolved;
            const auto& r = game->mLastShot;
            std::cout << "  shot " << demoShotsSeen << ": hit " << (r.hit.empty() ? "?" : r.hit) << ", burst " << r.burst
                      << ", fallen " << r.fallen << (r.punished > 0 ? ", punishment wave of " + std::to_string(r.punished) : "")
                      << ", stars " << (logic ? logic->mCurStar : 0) << ", queue " << Shooter::QueueCount() << std::endl;
        }
        if (demoEndAt < 0 && logic && logic->mGameResult != EGameResult::NotYet) {
            demoEndAt = frames + kDemoEndFrames;
            std::cout << "  level " << GlobalData::sCurLevel << ": "
                      << (logic->mGameResult == EGameResult::Win ? "won" : "lost") << " with " << logic->mCurStar << " stars"
                      << (game && !game->mGameLoseReason.empty() ? " (" + game->mGameLoseReason + ")" : "") << std::endl;
        }
    };
    if (demo) std::cout << "reefspin play: the greedy bot plays level " << GlobalData::sCurLevel << std::endl;

    while (windowOpen && !Application::QuitRequested()) {
        float dt = 1.0f / 60.0f;
        if (!fixed) {
            const Uint64 now = SDL_GetPerformanceCounter();
            dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
            last = now;
        }
        if (demo) {
            auto shoot = [&](const std::string& name) {
                const auto f = (demoDir / name).string();
                pendingShots.push_back(f);
                demoFiles.push_back(f);
            };
            for (int shot : kDemoShots)
                if (frames + 1 == shot) shoot("level-" + std::to_string(shot) + ".png");
            if (demoEndAt >= 0 && frames + 1 == demoEndAt) shoot("level-end.png");
        }
        if (frameLimit > 0 && frames + 1 == frameLimit && !o.screenshot.empty()) pendingShots.push_back(o.screenshot);
        FrameLoop::Frame(dt);
        ++frames;
        if (demo) {
            reportDemo();
            if (demoEndAt >= 0 && frames >= demoEndAt) break;
        }
        if (frameLimit > 0 && frames >= frameLimit) break;
        if (player && player->Done() && !demo) break;
        // Vsync paces presented frames; a frame with nothing new to show waits by the clock.
        if (pace && !(presented && window.VsyncActive())) {
            // Sleep to the next frame's start; a late frame starts the schedule again.
            const Uint64 now = SDL_GetPerformanceCounter();
            if (now < deadline) {
                SDL_Delay(static_cast<Uint32>((deadline - now) * 1000 / freq));
                deadline += framePeriod;
            } else {
                deadline = now + framePeriod;
            }
        }
    }

    // A run that ended another way still leaves the picture it was asked for.
    if (!o.screenshot.empty() && !(frameLimit > 0 && frames >= frameLimit)) {
        window.Backend().Invalidate();
        Renderer::RenderFrame(window.Backend());
        window.Backend().SaveScreenshot(o.screenshot);
    }
    if (o.status) printStatus(ScriptPlayer::StatusLine());
    int rc = 0;
    if (player && player->ExitCode() != 0) {
        std::cerr << "reefspin play: " << player->Error() << "\n";
        rc = player->ExitCode();
    }
    if (demo) {
        std::cout << "reefspin play: the demo ran " << frames << " frames; screenshots:\n";
        for (const auto& f : demoFiles) std::cout << "  " << f << "\n";
    }

    FrameLoop::SetInputHook(nullptr);
    FrameLoop::SetRenderHook(nullptr);
    // Progress is saved when the player quits.
    GlobalData::Save();
    Settings::Close();
    World::Reset();
    AudioBackend::Install(nullptr);
    audio.Close();
    window.Close();
    return rc;
}

}  // namespace rs::app
