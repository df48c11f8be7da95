// Aiming and shooting by keys, and the tap made between two frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputMap.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiFactory.h"
#include "play/ui/KeyHints.h"
#include "play/FlyBall.h"
#include "scenarios/ScenarioFixture.h"

namespace rs::test {
namespace {

constexpr int kColor = 0, kGreen = 1, kRed = 2;

class KeyAimTest : public ScenarioTest {
protected:
    void StartLevel() {
        WriteMap(3, MapJson({{kColor, kGreen, 0, 0, 0}, {kColor, kRed, 0, 3, 0}}));
        Start(3);
        // Clears the per-frame input flags left from starting the level, so the test's first key
        // press is the first one seen.
        Input::BeginFrame();
    }
    // Frames as the window runs them: the keys' "pressed this frame" last one frame.
    static void Step(int n) {
        // The frame runs before BeginFrame, so a key pressed just before Step is still "pressed
        // this frame" for the first frame and merely held for the rest. The other order would wipe
        // the press before the game saw it.
        for (int i = 0; i < n; ++i) {
            Frames(1);
            Input::BeginFrame();
        }
    }
    // Presses all keys together, so a modifier such as Left Shift counts from the first frame. The
    // extra step at the end lets the game see the release.
    static void Hold(const std::vector<std::string>& keys, int frames) {
        for (const auto& k : keys) Input::KeyDown(k);
        Step(frames);
        for (const auto& k : keys) Input::KeyUp(k);
        Step(1);
    }
};

TEST_F(KeyAimTest, TheAxisTurnsTheAimAtItsRateSlowerWithFineAndNoFurtherThanTheLimit) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int frames;
        float expected;
    };
    // 30 frames are half a second, so the aim should turn by half the rate; left is negative. The
    // last case holds the key for ten seconds to run into the limit.
    const Case cases[] = {
        {"right, half a second", {"Right"}, 30, 0.5f * GS_Game::kKeyAimRate},
        {"left (A), half a second", {"A"}, 30, -0.5f * GS_Game::kKeyAimRate},
        {"left with Fine, one second", {"Left", "Left Shift"}, 60, -GS_Game::kKeyAimFineRate},
        {"right for ten seconds stops at the limit", {"D"}, 600, GS_Game::kKeyAimLimit},
    };
    for (const Case& c : cases) {
        // Every case starts the level again, as the aim would otherwise carry over from the one
        // before.
        StartLevel();
        ASSERT_EQ(Game()->mKeyAim, 0.0f);
        Hold(c.keys, c.frames);
        EXPECT_NEAR(Game()->mKeyAim, c.expected, 0.5f) << c.name;
        EXPECT_TRUE(Shooter::mInstance->mLineShown) << c.name << ": the aim line shows";
        EXPECT_EQ(Game()->mShotsFired, 0) << c.name;
    }
}

TEST_F(KeyAimTest, FireShootsOnceAPressAlongTheAim) {
    StartLevel();
    Hold({"Right"}, 30);
    const float aim = Game()->mKeyAim;
    // The aim has to be well off centre, or a ball flying straight up would pass the direction
    // check too.
    ASSERT_GT(aim, 20.0f);
    Input::KeyDown("Space");
    Step(1);
    ASSERT_EQ(Game()->mShotsFired, 1);
    FlyBall* fly = Game()->CurrentFlyBall();
    ASSERT_NE(fly, nullptr);
    // x comes first, so the angle is measured from the y axis and positive to the right, as the
    // aim is: a velocity of (1, 1) gives 45 degrees.
    const float flown = std::atan2(fly->mVelocity.x, fly->mVelocity.y) * 180.0f / 3.14159265f;
    EXPECT_NEAR(flown, aim, 0.5f) << "the ball leaves along the aim";
    EXPECT_FALSE(Shooter::mInstance->mLineShown) << "the aim line goes with the shot";
    // Held down through the flight and after it: still the one shot.
    ASSERT_TRUE(RunUntil([] {
        // Ends the "pressed this frame" state on each check, as Step does, so that Space is merely
        // held during the flight.
        Input::BeginFrame();
        return Game()->CanShoot() || Logic().mGameResult != EGameResult::NotYet;
    }, 1200));
    Step(30);
    EXPECT_EQ(Game()->mShotsFired, 1);
    Input::KeyUp("Space");
    Step(1);
    // The wait above also ends when the level is decided; the second shot can only be tested while
    // shooting is still possible.
    ASSERT_TRUE(Game()->CanShoot());
    // Return also fires, so this press is new while the aim has not been touched since the first
    // shot.
    Hold({"Return"}, 1);
    EXPECT_EQ(Game()->mShotsFired, 2) << "a new press, a new shot";
    EXPECT_NEAR(Game()->mKeyAim, aim, 0.5f) << "the aim stays where the last shot went";
}

TEST_F(KeyAimTest, APressAndReleaseInsideOneFrameShootsOnce) {
    StartLevel();
    const Vec2 at = AimCanvasPoint(0);
    Input::PointerDown(0, at);
    Input::PointerUp(0, at);
    // Frames and not Step: without BeginFrame the lifted touch stays readable, which the next
    // check relies on.
    Frames(1);
    EXPECT_EQ(Game()->mShotsFired, 1);
    // Read again before any frame drops it, the lifted touch is no second tap.
    Frames(5);
    EXPECT_EQ(Game()->mShotsFired, 1);
    Input::BeginFrame();
    // While the ball is in flight a second shot could be refused for that reason alone. Only once
    // shooting is possible again does an unchanged count show that the tap was used up.
    RunUntil([] { return Game()->CanShoot(); }, 1200);
    Frames(2);
    EXPECT_EQ(Game()->mShotsFired, 1);
}

TEST_F(KeyAimTest, AOneFrameTapOverTheInterfaceDoesNotShoot) {
    StartLevel();
    // Reports every point as covered by the interface, so the tap must be ignored wherever the aim
    // point lies.
    Input::SetOverUiTest([](Vec2) { return true; });
    const Vec2 at = AimCanvasPoint(0);
    Input::PointerDown(0, at);
    Input::PointerUp(0, at);
    Frames(2);
    // The test function is shared input state and would otherwise affect later tests.
    Input::SetOverUiTest(nullptr);
    EXPECT_EQ(Game()->mShotsFired, 0);
}

}  // namespace
TEST_F(KeyAimTest, WhileAPanelTakesTheFocusTheArrowsAndReturnAreNotThePlayers) {
    StartLevel();
    SceneObject& panel = UiFactory::CreateCanvas("Panel", 900);
    UiFactory::CreatePanel("Dim", panel, RectLayout::Stretch(), Color::Rgb255(0, 0, 0, 150));
    // The button gives the panel a control that can hold the focus; the arrows and the fire keys
    // then belong to the interface.
    UiFactory::CreateButton("Ok", panel, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 80}), "OK", [] {});
    Hold({"Right"}, 30);
    Input::KeyDown("Space");
    Step(1);
    Input::KeyUp("Space");
    EXPECT_EQ(Game()->mKeyAim, 0.0f);
    EXPECT_EQ(Game()->mShotsFired, 0);
    // The following step runs a frame without the panel before the arrows are tried again.
    panel.Destroy();
    Step(1);
    Hold({"Right"}, 30);
    EXPECT_GT(Game()->mKeyAim, 20.0f) << "the panel gone, the arrows aim again";
}

TEST(LevelKeyHint, NamesTheMappedKeysAndThePadsGlyphs) {
    // The mapping is shared, so the defaults are restored before the hint's text is compared with
    // them.
    InputMap::Reset();
    EXPECT_EQ(LevelKeyHint(InputDevice::Keyboard),
              "\u2190/\u2192 aim  \u00b7  Shift fine  \u00b7  Space shoot  \u00b7  L laser  \u00b7  S spin  \u00b7  Esc menu");
    EXPECT_EQ(LevelKeyHint(InputDevice::Pointer), LevelKeyHint(InputDevice::Keyboard)) << "the mouse player learns the keys";
    EXPECT_EQ(LevelKeyHint(InputDevice::Gamepad),
              "D-pad \u2190/\u2192 aim  \u00b7  LB fine  \u00b7  A shoot  \u00b7  X laser  \u00b7  Y spin  \u00b7  Start menu");
    std::string error;
    // Only Fire, Laser and Horizontal are given. The expected text shows that Fine, spin and menu
    // keep their defaults, while the empty key list takes the laser out of the hint.
    ASSERT_TRUE(InputMap::LoadText(R"({"buttons":{"Fire":{"keys":["Up"]},"Laser":{"keys":[]}},
                                       "axes":{"Horizontal":{"positive":["E"],"negative":["Q"]}}})",
                                   "test", error))
        << error;
    EXPECT_EQ(LevelKeyHint(InputDevice::Keyboard),
              "Q/E aim  \u00b7  Shift fine  \u00b7  \u2191 shoot  \u00b7  S spin  \u00b7  Esc menu")
        << "the hint follows the mapping; a control without keys is left out";
    // Puts the default keys back for the tests that run after this one.
    InputMap::Reset();
}

}  // namespace rs::test
