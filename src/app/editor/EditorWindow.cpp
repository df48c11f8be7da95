#include "app/editor/EditorWindow.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include "app/run/FramePacer.h"
#include "app/scenes/LevelScene.h"
#include "app/scenes/SceneFlow.h"
#include "app/scenes/level/LevelScriptHooks.h"
#include "app/scenes/TitleScene.h"
#include "authoring/editor/EditorPanel.h"
#include "authoring/editor/EditorScene.h"
#include "authoring/editor/EditorTexts.h"
#include "authoring/editor/FrameRecorder.h"
#include "authoring/editor/MapEditor.h"
#include "board/Ball.h"
#include "board/BoardServices.h"
#include "board/GameMap.h"
#include "board/MapFiles.h"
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
#include "platform/script/ScriptHooks.h"
#include "platform/script/ScriptPlayer.h"
#include "platform/sdl/ImGuiLayer.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiSystem.h"
#include "play/GlobalObjs.h"
#include "play/LevelCheck.h"
#include "progress/UnlockMgr.h"

namespace rs::app {

namespace fs = std::filesystem;

namespace {

// Seconds between looks while something on screen changes on its own (a caret, a check's bar).
constexpr double kTickingLook = 0.1;

std::optional<std::vector<ScriptCommand>> LoadScript(const std::string& file) {
    std::string error;
    auto cmds = Script::ParseFile(file, error);
    if (!cmds) std::cerr << "reefspin editor: " << error << "\n";
    return cmds;
}

// A play-test: the open board as the level of its number, from a folder of its own, in the
// scene "Game"; the designer's folder settings come back afterwards.
class PlayTest {
public:
    bool Running() const { return mRunning; }

    bool Start(MapEditor& editor) {
        GameMap* map = editor.Board();
        if (!map) return false;
        const fs::path dir = Paths::DataDir() / ("playtest-" + std::to_string(::getpid()));
        if (const FileResult written = MapFiles::WriteMap(dir / (map->mMapName + ".bytes"), map->ToMapText()); !written) {
            editor.mLastError = "play-test: " + written.error;
            return false;
        }
        mDir = dir;
        mOldDir = MapFiles::DesignerDir();
        mOldPlay = MapFiles::PlayFromDesignerDir();
        MapFiles::SetDesignerDir(dir);
        MapFiles::SetPlayFromDesignerDir(true);
        const int level = editor.mCurLevelID;
        if (const std::string why = WhyLevelCannotOpen(level); !why.empty()) {
            editor.mLastError = "play-test: " + why;
            RestoreFolders();
            return false;
        }
        editor.OnSceneEnd();
        Ball::sInEditorMode = false;
        mRunning = true;
        InstallLevelScriptHooks();
        SceneFlow::OpenLevelNow(level);
        Log::Info("Editor: play-testing level " + std::to_string(level));
        return true;
    }

    void Stop() {
        if (!mRunning) return;
        mRunning = false;
        RestoreFolders();
        // The level's camera told the board where the screen's edges are; the editor has none.
        BoardServices::screenEdges = nullptr;
        ScriptHooks::Reset();
        SceneFlow::OpenNow(kEditorScene);
    }

private:
    void RestoreFolders() {
        MapFiles::SetDesignerDir(mOldDir);
        MapFiles::SetPlayFromDesignerDir(mOldPlay);
        std::error_code ec;
        fs::remove_all(mDir, ec);
    }
    bool mRunning = false;
    fs::path mDir, mOldDir;
    bool mOldPlay = false;
};

void InstallEditorHooks(MapEditor& editor, EditorPanel& panel) {
    ScriptHooks::Reset();
    ScriptHooks::currentState = [&editor] {
        if (editor.AskingUnsaved()) return std::string("Unsaved");
        if (EditorInput::IsVisible()) return std::string("Input");
        return std::string(editor.HasBoard() ? "Edit" : "NoMap");
    };
    ScriptHooks::statusJson = [&editor, &panel] {
        auto j = nlohmann::json::parse(editor.StatusJson());
        j["winCheck"] = panel.mWinCheck.Running() ? "running" : panel.mWinSummary;
        return j.dump();
    };
}

}  // namespace

int RunEditor(const EditorOptions& o) {
    std::optional<std::vector<ScriptCommand>> commands;
    if (!o.script.empty()) {
        commands = LoadScript(o.script);
        if (!commands) return 2;
    }
    if (sdl::SdlWindow::NoDisplay()) {
        std::cout << "reefspin editor: no display (DISPLAY and WAYLAND_DISPLAY are not set); drawing offscreen\n";
        sdl::SdlWindow::UseOffscreenDriver();
    }
    const std::uint64_t seed = o.seed ? *o.seed : std::random_device{}();
    Random::Seed(seed);
    if (!o.maps.empty()) MapFiles::SetDesignerDir(o.maps);
    {
        std::error_code ec;
        fs::create_directories(MapFiles::DesignerDir(), ec);
    }

    sdl::SdlWindow window;
    sdl::WindowOptions wo;
    wo.title = "Reefspin map editor";
    wo.width = 1280;
    wo.height = 860;
    if (!window.Open(wo)) {
        std::cerr << "reefspin editor: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    const bool offscreen = window.DriverName() == "offscreen" || window.DriverName() == "dummy";
    // The panels cover part of every frame: each frame is drawn whole.
    window.Backend().SetDamageTracking(false);
    sdl::SdlAudioBackend audio;
    if (audio.Open()) AudioBackend::Install(&audio);
    Physics::Install();
    // Play-tests keep their progress apart from the player's.
    if (!Settings::Open(Paths::DataDir() / "editor-playtest.db"))
        std::cerr << "reefspin editor: the play-test store could not be opened\n";
    RegisterTitleScene();
    RegisterLevelScene();
    SceneFlow::Install();
    SceneFlow::RegisterScene(kEditorScene, BuildEditorScene);
    // The static data first: the editor looks up level records.
    if (!GlobalObjs::CreateAndStart()) {
        std::cerr << "reefspin editor: the game data could not be loaded (see the log)\n";
        Settings::Close();
        return 1;
    }
    UnlockMgr::UpdateLockStates();

    MapEditor editor;
    EditorPanel panel(editor);
    {
        std::error_code ec;
        panel.program = fs::read_symlink("/proc/self/exe", ec).string();
        panel.assets = Paths::AssetDir().string();
    }
    sdl::ImGuiLayer gui;
    std::string glyphs = EditorTexts::AllTexts() + "地图编辑器新建打开保存加一圈放一个球删除选中改类型颜色全选全不选撤销重做快捷命令关卡列表"
                         "试玩胜率检查取消退出确定地图有未保存的修改。是否放弃返回编辑器";
    if (!gui.Init(window.Window(), window.Renderer(), glyphs))
        std::cerr << "reefspin editor: the interface could not start; the board is shown without panels\n";
    ToolGui::Install(&gui);
    // Every event wakes the window for a few frames; one about the window itself (exposed,
    // resized, shown again) may have cost it its pixels, so the next picture is drawn whatever
    // it shows.
    bool mustDraw = true;
    bool input = false;
    window.eventHook = [&gui, &mustDraw, &input](const SDL_Event& e) {
        gui.ProcessEvent(e);
        input = true;
        if (e.type == SDL_WINDOWEVENT) mustDraw = true;
    };

    SceneFlow::OpenNow(kEditorScene);
    InstallEditorHooks(editor, panel);
    if (o.level > 0) editor.OpenMap(std::to_string(o.level));

    bool quit = false, wantPlayTest = false, wantBack = false;
    editor.onQuit = [&] { quit = true; };
    editor.onPlayTest = [&] { wantPlayTest = true; };
    PlayTest playTest;

    std::unique_ptr<ScriptPlayer> player;
    std::vector<std::string> pendingShots;
    auto printStatus = [](const std::string& line) { std::cout << line << std::endl; };
    if (commands) {
        player = std::make_unique<ScriptPlayer>(std::move(*commands));
        player->onScreenshot = [&](const std::string& f) { pendingShots.push_back(f); };
        if (o.status) player->onStatus = printStatus;
    }
    // Scripts click the panels' buttons by id and type into the focused box.
    auto installScriptHooks = [&] {
        ScriptHooks::click = [&gui, &wantBack, &playTest](const std::string& id) {
            if (playTest.Running() && id == "BackToEditor") {
                wantBack = true;
                return true;
            }
            if (!gui.Knows(id)) return false;
            ToolGui::QueueClick(id);
            return true;
        };
        ScriptHooks::typeText = [](const std::string& text) { ToolGui::QueueTyping(text); };
    };
    installScriptHooks();

    bool windowOpen = true;
    FrameLoop::SetInputHook([&] {
        Input::BeginFrame();
        if (!window.PumpEvents()) windowOpen = false;
        if (player) player->Step();
        UiSystem::ProcessInput();
    });
    int badShots = 0;
    FrameRecorder board(window.Backend());
    bool changed = true;
    FrameLoop::SetRenderHook([&] {
        gui.NewFrame();
        const Vec2 px = window.PixelSize();
        if (playTest.Running()) {
            gui.BeginPanel("试玩 Play-test", {px.x - 250.0f, 0}, {250.0f, 70.0f});
            if (gui.Button("BackToEditor", "返回编辑器 (F5)", true)) wantBack = true;
            gui.EndPanel();
        } else {
            panel.Draw(gui, px.x, px.y);
        }
        gui.EndFrame();
        // A frame that shows what the one before showed is not drawn again: the window keeps it.
        Renderer::RenderFrame(board);
        changed = gui.DrawingChanged() | board.Changed();
        if (!changed && !mustDraw && pendingShots.empty()) return;
        mustDraw = false;
        window.Backend().Invalidate();
        board.Replay();
        gui.Render();
        for (const std::string& f : pendingShots) {
            if (window.Backend().SaveScreenshot(f)) Log::Info("Screenshot: " + f);
            else ++badShots;
        }
        pendingShots.clear();
        window.Present();
    });

    // Nobody watches an offscreen run with a fixed frame time: run it as fast as it goes.
    // A designer's window sleeps while its picture sits still, as the game's does; scripted and
    // counted runs keep the pace of every frame, as does a play-test.
    FramePacer pacer(o.fixedDt, !(offscreen && o.fixedDt), o.fpsCap, !player && o.frames <= 0);
    int frames = 0;
    while (!quit) {
        if (!windowOpen || Application::QuitRequested()) {
            // Closing the window asks about unsaved changes first.
            windowOpen = true;
            window.CancelClose();
            Application::Reset();
            if (playTest.Running()) playTest.Stop();
            editor.RequestQuit();
        }
        if (o.frames > 0 && frames + 1 == o.frames && !o.screenshot.empty()) pendingShots.push_back(o.screenshot);
        FrameLoop::Frame(pacer.NextDelta());
        ++frames;
        // Scene changes happen between frames.
        if (playTest.Running() && Input::GetKeyUp("F5")) wantBack = true;
        if (wantBack) {
            wantBack = false;
            playTest.Stop();
            InstallEditorHooks(editor, panel);
            installScriptHooks();
        }
        if (wantPlayTest) {
            wantPlayTest = false;
            if (playTest.Start(editor)) installScriptHooks();
        }
        if (o.frames > 0 && frames >= o.frames) break;
        if (player && player->Done()) break;
        FrameReport shown;
        shown.time = Time::RealTime();
        shown.changedPicture = changed;
        shown.input = std::exchange(input, false);
        shown.wanted = FrameLoop::NextWantedFrame();
        // A caret blinks and a background check reports on their own: look again soon.
        if (EditorInput::IsVisible() || panel.mWinCheck.Running())
            shown.wanted = std::min(shown.wanted, shown.time + kTickingLook);
        if (playTest.Running()) shown.wanted = 0;
        pacer.WaitForNextFrame(window.VsyncActive(), shown);
    }
    if (o.status) printStatus(ScriptPlayer::StatusLine());
    int rc = 0;
    if (player && player->ExitCode() != 0) {
        std::cerr << "reefspin editor: " << player->Error() << "\n";
        rc = player->ExitCode();
    }
    if (badShots > 0) {
        std::cerr << "reefspin editor: " << badShots << " screenshot(s) could not be written\n";
        if (rc == 0) rc = 1;
    }

    panel.mWinCheck.Cancel();
    if (playTest.Running()) playTest.Stop();
    FrameLoop::SetInputHook(nullptr);
    FrameLoop::SetRenderHook(nullptr);
    editor.Close();
    Settings::Close();
    World::Reset();
    window.eventHook = nullptr;
    ToolGui::Install(nullptr);
    gui.Shutdown();
    AudioBackend::Install(nullptr);
    audio.Close();
    window.Close();
    return rc;
}

}  // namespace rs::app
