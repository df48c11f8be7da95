/*
 * Checks the script language in two halves: the text as Script::Parse turns it into commands, and
 * the commands as ScriptPlayer turns them into input, frame by frame. The ScriptRun fixture opens
 * a bare scene, and its Play method parses a text, hangs the player into FrameLoop's input hook
 * and runs frames of 1/60 s, logging what Input reports in each. Tests compare that log, the
 * pointer's last position or the player's exit code. Input, World, Camera and ScriptHooks are
 * reached through static members, so FreshWorld runs before and after each of these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/script/Script.h"
#include "platform/script/ScriptHooks.h"
#include "platform/script/ScriptPlayer.h"
#include "platform/ui/Canvas.h"
#include "world/FreshWorld.h"

using namespace rs;

TEST(ScriptParse, ReadsEveryCommand) {
    std::string err;
    const auto cmds = Script::Parse(
        "# comment\n\nwait 1.5\ntap 10 20\ndrag 1 2 3 4 0.5\nkey Escape\nshoot -30\nbot 5\n"
        "screenshot a.png\nexpect Game/Result\r\nquit\n",
        "s.txt", err);
    ASSERT_TRUE(cmds) << err;
    ASSERT_EQ(cmds->size(), 9u);
    EXPECT_EQ((*cmds)[0].op, ScriptOp::Wait);
    EXPECT_EQ((*cmds)[0].numbers, std::vector<float>{1.5f});
    EXPECT_EQ((*cmds)[0].line, 3);
    EXPECT_EQ((*cmds)[2].numbers, (std::vector<float>{1, 2, 3, 4, 0.5f}));
    EXPECT_EQ((*cmds)[3].text, "Escape");
    EXPECT_EQ((*cmds)[4].numbers, std::vector<float>{-30});
    // This script line ends in \r\n; the carriage return must not end up in the state's name.
    EXPECT_EQ((*cmds)[7].text, "Game/Result");
    EXPECT_EQ((*cmds)[8].op, ScriptOp::Quit);
}

TEST(ScriptParse, RejectsBadLinesNamingThem) {
    // Each text is paired with the start of its message. In the two-line cases the first line is
    // good, so the number must be that of the second.
    const std::pair<const char*, const char*> cases[] = {
        {"jump", "s:1: unknown command 'jump'"},
        {"wait", "s:1: 'wait' takes 1 number(s)"},
        {"wait 1 2", "s:1: 'wait' takes 1 number(s)"},
        {"wait x", "s:1: 'x' is not a number"},
        {"wait nan", "s:1: 'nan' is not a number"},
        {"wait -1", "s:1: a time cannot be negative"},
        {"tap 1 2\nkey", "s:2: 'key' takes one word"},
        {"quit now", "s:1: 'quit' takes nothing"},
        {"bot 0", "s:1: 'bot' takes a whole number"},
        {"bot 1.5", "s:1: 'bot' takes a whole number"},
        {"expect /Game", "s:1: 'expect' takes SCENE or SCENE/STATE"},
        {"wait 1\nkey Escap", "s:2: unknown key 'Escap' (did you mean 'Escape'?)"},
        {"key escape", "s:1: unknown key 'escape' (did you mean 'Escape'?)"},
        {"key r", "s:1: unknown key 'r' (did you mean 'R'?)"},
        {"key F0", "s:1: unknown key 'F0'"},
        {"key Blorp", "s:1: unknown key 'Blorp'"},
        {"keydown Rigth", "s:1: unknown key 'Rigth'"},
        {"keyup", "s:1: 'keyup' takes one word"},
    };
    for (const auto& [text, want] : cases) {
        std::string err;
        EXPECT_FALSE(Script::Parse(text, "s", err)) << text;
        // rfind from position 0 matches only at the start, so a message may go on after the wanted
        // part.
        EXPECT_EQ(err.rfind(want, 0), 0u) << text << " -> " << err;
    }
}

// Key names are case-sensitive: R passes here, while r is among the rejected lines above.
TEST(ScriptParse, AcceptsTheWindowsKeyNames) {
    for (const char* key : {"R", "C", "Z", "0", "9", "Escape", "Space", "Return", "Backspace", "Left", "F1", "F11", "F24", "/"}) {
        std::string err;
        EXPECT_TRUE(Script::Parse(std::string("key ") + key, "s", err)) << key << ": " << err;
    }
}

class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override {
        FreshWorld();
        Camera::SetScreenSize({720, 1280});
        // The scene needs no content; its name is what the expect commands and the status line are
        // checked against.
        World::RegisterScene("Test", [] {});
        World::OpenSceneNow("Test");
    }
    void TearDown() override { FreshWorld(); }

    // Runs the script, recording each frame's pointer events.
    std::vector<std::string> Play(const std::string& text, int maxFrames = 200) {
        std::string err;
        auto cmds = Script::Parse(text, "t", err);
        EXPECT_TRUE(cmds) << err;
        player = std::make_unique<ScriptPlayer>(std::move(*cmds));
        // Only the file name is recorded; no picture is taken by this callback.
        player->onScreenshot = [this](const std::string& f) { shots.push_back(f); };
        std::vector<std::string> log;
        // The hook holds a reference to the local log, so its frames have to run before Play
        // returns. A later Play sets a hook of its own.
        FrameLoop::SetInputHook([&] {
            // The input frame is begun before the player steps, so that what is read below is what
            // this step put in.
            Input::BeginFrame();
            player->Step();
            std::string s;
            if (Input::GetMouseButtonDown(0)) s += "down ";
            if (Input::TouchCount() && Input::GetTouch(0).phase == TouchPhase::Moved) s += "move ";
            if (Input::GetMouseButtonUp(0)) s += "up ";
            for (const char* k : {"R", "Escape"})
                if (Input::GetKeyDown(k)) s += std::string("key:") + k + " ";
            // A frame without events adds an empty string, which keeps the log's index equal to
            // the frame number.
            log.push_back(s);
        });
        // The cap ends a script that does not finish by itself; a test with long waits has to
        // raise it.
        for (int i = 0; i < maxFrames && !player->Done(); ++i) FrameLoop::Frame(1.0f / 60);
        return log;
    }
    std::unique_ptr<ScriptPlayer> player;
    std::vector<std::string> shots;
};

TEST_F(ScriptRun, TapsAndKeysHoldOneFrameAndLeaveAGap) {
    const auto log = Play("tap 100 200\ntap 100 200\nkey R\n");
    // A tap takes two frames, press and release, so two taps on one point stay two presses. Key
    // releases are not logged, which leaves the frames after key R empty.
    EXPECT_EQ(log, (std::vector<std::string>{"down ", "up ", "down ", "up ", "key:R ", "", ""}));
    EXPECT_EQ(player->ExitCode(), 0);
}

TEST_F(ScriptRun, KeydownHoldsTheKeyUntilItsKeyup) {
    // Each frame: is Right held, is the left Shift held.
    std::vector<std::string> held;
    // Play logs the frame in which a key goes down, not whether it is held, so this test samples
    // GetKey with its own hook.
    FrameLoop::SetInputHook([&] {
        Input::BeginFrame();
        player->Step();
        held.push_back(std::string(Input::GetKey("Right") ? "R" : "-") + (Input::GetKey("Left Shift") ? "S" : "-"));
    });
    std::string err;
    // The script says Shift, while Input is asked for Left Shift.
    player = std::make_unique<ScriptPlayer>(
        *Script::Parse("keydown Shift\nkeydown Right\nwait 0.05\nkeyup Right\nkeyup Shift\nwait 0.02\n", "t", err));
    for (int i = 0; i < 20 && !player->Done(); ++i) FrameLoop::Frame(1.0f / 60);
    // Shift's frame, then Right through its own frame and the wait's 3; each keyup takes a frame.
    EXPECT_EQ(held, (std::vector<std::string>{"-S", "RS", "RS", "RS", "RS", "-S", "--", "--", "--", "--"}));
    EXPECT_EQ(player->ExitCode(), 0);
}

TEST_F(ScriptRun, TapLandsAtTheCanvasPoint) {
    Camera::SetScreenSize({1080, 960});  // letterboxed
    Play("tap 360 640\n");
    // The expected point fits a 720 x 1280 canvas scaled by 960 / 1280 = 0.75: it is 540 wide with
    // 270 at each side, so x is 270 + 360 * 0.75 = 540 and y is 640 * 0.75 = 480.
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 540);
    EXPECT_FLOAT_EQ(Input::MousePosition().y, 480);
}

TEST_F(ScriptRun, WaitCountsFramesOfRealTime) {
    const auto log = Play("wait 0.5\ntap 1 1\n");
    // 30 frames of 1/60 s pass before the tap.
    ASSERT_GE(log.size(), 31u);
    EXPECT_EQ(log[30], "down ");
    for (int i = 0; i < 30; ++i) EXPECT_EQ(log[static_cast<std::size_t>(i)], "");
}

TEST_F(ScriptRun, LongWaitsEndOnTheExactFrame) {
    // Frame times summed in a float drift by then (800 s: 10 frames late, 1600 s: 105 early).
    for (const auto& [seconds, frames] : {std::pair{"0.5", 30}, {"800", 48000}, {"1600", 96000}}) {
        // 800 s at 60 frames a second are 48000 frames, far over Play's default cap; ten more
        // leave room for the tap.
        const auto log = Play(std::string("wait ") + seconds + "\ntap 1 1\n", frames + 10);
        ASSERT_GT(log.size(), static_cast<std::size_t>(frames)) << seconds;
        EXPECT_EQ(log[static_cast<std::size_t>(frames)], "down ") << seconds;
        // Together with the line above this pins the frame from both sides: a tap one frame early
        // or late fails.
        EXPECT_EQ(log[static_cast<std::size_t>(frames - 1)], "") << seconds;
    }
}

TEST_F(ScriptRun, DragMovesEvenlyToItsEnd) {
    const auto log = Play("drag 0 0 100 0 0.1\n");
    EXPECT_EQ(log.front(), "down ");
    // 0.1 s is six frames of 1/60 s, and each brings one move after the frame of the press.
    EXPECT_EQ(std::count(log.begin(), log.end(), "move "), 6);
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 100);
}

TEST_F(ScriptRun, ScreenshotsAndExpectRunWithinTheFrame) {
    const auto log = Play("screenshot a.png\nexpect Test\nscreenshot b.png\n");
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png", "b.png"}));
    // One log entry means that all three commands ran in a single frame.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(player->ExitCode(), 0);
}

TEST_F(ScriptRun, ExpectChecksSceneAndState) {
    ScriptHooks::currentState = [] { return std::string("Ready"); };
    Play("expect Test/Ready\n");
    EXPECT_EQ(player->ExitCode(), 0);
    // The scene matches and only the state differs, so the failure comes from the part after the
    // slash. Play makes a new player, so the earlier exit code does not carry over.
    Play("expect Test/Game\nquit\n");
    EXPECT_EQ(player->ExitCode(), 1);
    EXPECT_NE(player->Error().find("expected state Game, but the state is Ready"), std::string::npos);
}

TEST_F(ScriptRun, StatusLineMergesTheGameFields) {
    ScriptHooks::statusJson = [] { return std::string(R"({"level":3,"balls":41})"); };
    const std::string s = ScriptPlayer::StatusLine();
    EXPECT_NE(s.find("\"scene\":\"Test\""), std::string::npos) << s;
    EXPECT_NE(s.find("\"level\":3"), std::string::npos) << s;
    EXPECT_NE(s.find("\"balls\":41"), std::string::npos) << s;
    // Text that is not JSON must not cost the line its own fields.
    ScriptHooks::statusJson = [] { return std::string("not json"); };
    EXPECT_NE(ScriptPlayer::StatusLine().find("\"scene\""), std::string::npos);
}

TEST_F(ScriptRun, ShootAimsAlongTheAngleFromTheLaunchPoint) {
    SceneObject& cam = World::Create("Cam");
    // The view is twice 6.4 units high, so 1280 px / 12.8 gives the 100.
    cam.Add<Camera>().orthographicSize = 6.4f;  // 100 px per unit
    ScriptHooks::launchPoint = [] { return std::optional<Vec3>(Vec3{0, -4, 0}); };
    Play("shoot 90\n");
    // Released three units to the right of the launch point.
    const Vec3 w = Camera::Main()->ScreenToWorld(Input::MousePosition());
    // An angle of 90 points right: from (0, -4) the pointer ends at (3, -4), only x having
    // changed.
    EXPECT_NEAR(w.x, 3, 1e-4);
    EXPECT_NEAR(w.y, -4, 1e-4);
}

TEST_F(ScriptRun, BotShootsWhenTheGameIsReady) {
    World::Create("Cam").Add<Camera>();
    ScriptHooks::launchPoint = [] { return std::optional<Vec3>(Vec3{0, 0, 0}); };
    int asked = 0;
    // Ready every fifth frame.
    ScriptHooks::botShot = [&asked]() -> std::optional<float> {
        // An empty answer means not ready yet, and the bot has to ask again; the third shot comes
        // with the fifteenth call.
        return ++asked % 5 == 0 ? std::optional<float>(10.0f) : std::nullopt;
    };
    const auto log = Play("bot 3\n");
    // Each shot ends in one release, so counting those counts the shots.
    EXPECT_EQ(std::count(log.begin(), log.end(), "up "), 3);
    EXPECT_EQ(player->ExitCode(), 0);
}
