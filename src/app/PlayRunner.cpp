#include "app/PlayRunner.h"

#include <iostream>
#include <memory>
#include <random>

#include "app/run/DemoReport.h"
#include "app/run/FramePacer.h"
#include "app/run/PlayOptionChecks.h"
#include "app/run/WindowSession.h"
#include "app/scenes/LevelScene.h"
#include "app/scenes/MenuScene.h"
#include "app/scenes/SceneFlow.h"
#include "app/scenes/TitleScene.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/Time.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/script/ScriptPlayer.h"

namespace rs::app {
namespace {

void RegisterScenes() {
    RegisterTitleScene();
    RegisterLevelScene();
    RegisterMenuScenes();
    SceneFlow::Install();
}

// The script, or a bot that keeps shooting for as long as the game wants shots.
std::unique_ptr<ScriptPlayer> MakePlayer(const PlayOptions& o, CheckedPlay& c) {
    if (c.script) return std::make_unique<ScriptPlayer>(std::move(*c.script));
    if (o.bot.empty() && !c.demo) return nullptr;
    ScriptCommand bot;
    bot.op = ScriptOp::Bot;
    bot.numbers = {1000000};
    return std::make_unique<ScriptPlayer>(std::vector<ScriptCommand>{bot});
}

// The level asked for becomes the current level only once it opens.
void OpenFirstScene(const PlayOptions& o, const std::string& scene) {
    if (o.level > 0) SceneFlow::AskForLevel(o.level);
    if (scene == SceneFlow::kGame) SceneFlow::OpenLevelThroughLoading(SceneFlow::NextLevel());
    else if (scene == SceneFlow::kLoading) SceneFlow::OpenThroughLoading(SceneFlow::kMenu);
    else SceneFlow::OpenNow(scene);
}

}  // namespace

int RunPlay(const PlayOptions& o) {
    RegisterScenes();
    const bool noDisplay = sdl::SdlWindow::NoDisplay();
    auto checked = CheckPlayOptions(o, noDisplay);
    if (!checked) return 2;
    const bool demo = checked->demo;
    if (noDisplay)
        std::cout << "reefspin play: no display (DISPLAY and WAYLAND_DISPLAY are not set); drawing offscreen"
                  << (demo ? ", playing a short demo" : "") << "\n";
    const std::uint64_t seed = o.seed ? *o.seed : std::random_device{}();
    Random::Seed(seed);
    Log::Info("Random seed: " + std::to_string(seed));

    WindowSession session;
    if (int rc = session.Open(o, noDisplay)) return rc;
    OpenFirstScene(o, checked->firstScene);
    session.TellLostProgress();

    std::unique_ptr<ScriptPlayer> player = MakePlayer(o, *checked);
    const bool scripted = checked->script.has_value();
    if (scripted) {
        player->onScreenshot = [&session](const std::string& f) { session.RequestScreenshot(f); };
        if (o.status) player->onStatus = [](const std::string& line) { std::cout << line << std::endl; };
    }
    session.InstallFrameHooks(player.get());
    std::unique_ptr<DemoReport> report;
    if (demo) {
        report = std::make_unique<DemoReport>(Paths::DataDir() / "demo", [&session](const std::string& f) { session.RequestScreenshot(f); });
        report->PrintStart();
    }

    const int frameLimit = demo ? DemoReport::kFrames : o.frames;
    const bool fixed = o.fixedDt || demo;
    // Nobody watches an offscreen run with a fixed frame time: run it as fast as it goes. A
    // window with a still picture waits for its next change, unless the run counts its frames.
    FramePacer pacer(fixed, !(session.Offscreen() && fixed), o.fpsCap, !session.Offscreen() && frameLimit == 0);
    int frames = 0;
    // A bot plays on past the result, as a player would look at it; a script ends the run.
    while (session.WindowOpen() && !Application::QuitRequested()) {
        if (report) report->BeforeFrame(frames);
        if (frames + 1 == frameLimit && !o.screenshot.empty()) session.RequestScreenshot(o.screenshot);
        FrameLoop::Frame(pacer.NextDelta());
        ++frames;
        if (report) report->AfterFrame(frames);
        if (report && report->Finished(frames)) break;
        if (frameLimit > 0 && frames >= frameLimit) break;
        if (scripted && player->Done()) break;
        FrameReport shown;
        shown.time = Time::RealTime();
        shown.changedPicture = session.LastFrameChanged();
        shown.wanted = FrameLoop::NextWantedFrame();
        pacer.WaitForNextFrame(session.PresentedWithVsync(), shown);
    }

    // A run that ended another way still leaves the picture it was asked for.
    if (!o.screenshot.empty() && !(frameLimit > 0 && frames >= frameLimit)) session.SaveScreenshotNow(o.screenshot);
    if (o.status) std::cout << ScriptPlayer::StatusLine() << std::endl;
    int rc = 0;
    if (player && player->ExitCode() != 0) {
        std::cerr << "reefspin play: " << player->Error() << "\n";
        rc = player->ExitCode();
    }
    for (const std::string& f : session.FailedScreenshots()) {
        std::cerr << "reefspin play: cannot write the screenshot " << f << "\n";
        if (rc == 0) rc = 1;
    }
    if (report) report->PrintSummary(frames);
    // Saving at the quit is part of the run: a save that failed, or progress that could not be
    // recovered at the start, ends it with 1.
    if (!session.Close() && rc == 0) rc = 1;
    return rc;
}

}  // namespace rs::app
