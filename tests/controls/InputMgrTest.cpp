// Virtual buttons and axes over the devices: presses read for exactly one more pass, axes ramp
// and recover at their rates, and the devices' mapped keys and pad stand in when nothing virtual
// is active.
#include <gtest/gtest.h>

#include "controls/InputMgr.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputMap.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "world/FreshWorld.h"

namespace rs {
namespace {

using Dir = InputMgr::EDirKey;

// The manager belongs to the world, so mgr is good only until its object or the world goes.
// Clearing on both sides keeps held keys and buttons from leaking between tests.
class InputMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshWorld();
        mgr = &World::Create("GlobalObjs").Add<InputMgr>();
    }
    void TearDown() override { FreshWorld(); }
    InputMgr* mgr = nullptr;
};

TEST_F(InputMgrTest, VirtualPressReadsThroughTheNextPassOnly) {
    mgr->SetButtonDown("Fire");
    EXPECT_TRUE(InputMgr::GetButtonDown("Fire"));
    // The press is made between passes, so the first pass must leave it readable for code that
    // runs after it; the second pass ends it. Being held is tracked apart from the press and
    // outlasts both.
    mgr->Pass(1 / 60.f);
    EXPECT_TRUE(InputMgr::GetButtonDown("Fire"));
    mgr->Pass(1 / 60.f);
    EXPECT_FALSE(InputMgr::GetButtonDown("Fire"));
    EXPECT_TRUE(InputMgr::GetButton("Fire"));  // still held
    // Release ends the held state at once, without waiting for a pass, and starts an up mark that
    // lives as long as the down mark did.
    mgr->SetButtonUp("Fire");
    EXPECT_FALSE(InputMgr::GetButton("Fire"));
    EXPECT_TRUE(InputMgr::GetButtonUp("Fire"));
    mgr->Pass(1 / 60.f);
    mgr->Pass(1 / 60.f);
    EXPECT_FALSE(InputMgr::GetButtonUp("Fire"));
}

TEST_F(InputMgrTest, AxisRampsPositiveWinsAndRecovers) {
    struct Case {
        bool pos, neg;
        float start, seconds, expect;
    };
    const Case cases[] = {
        {true, false, 0.0f, 0.25f, 0.5f},   // sensitivity 2 per second
        {true, false, 0.0f, 1.0f, 1.0f},    // capped at 1
        {false, true, 0.0f, 0.25f, -0.5f},
        {true, true, 0.0f, 1.0f, 1.0f},     // both held: toward +1
        {false, false, 0.8f, 0.25f, 0.3f},  // recovery 2 per second
        {false, false, 0.3f, 1.0f, 0.0f},   // never past 0
        {false, false, -0.3f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The cases share one manager, so each sets the starting value and both directions
        // outright instead of relying on what the case before left.
        InputMgr::AxisInfo& h = mgr->axis.at(0);
        h.mValue = c.start;
        c.pos ? mgr->SetDirButtonDown(Dir::Right) : mgr->SetDirButtonUp(Dir::Right);
        c.neg ? mgr->SetDirButtonDown(Dir::Left) : mgr->SetDirButtonUp(Dir::Left);
        // Adding 0.5 rounds to the nearest count, so 0.25 s gives 25 passes. At a rate of 2 per
        // second each pass moves the axis by 0.02: up from 0 to 0.5, or back from 0.8 to 0.3.
        for (int i = 0; i < static_cast<int>(c.seconds * 100 + 0.5f); ++i) mgr->Pass(0.01f);
        EXPECT_NEAR(h.mValue, c.expect, 1e-4f) << c.pos << c.neg << " from " << c.start;
    }
}

TEST_F(InputMgrTest, DevicesStandInWhenNothingVirtualIsActive) {
    Input::KeyDown("Left");
    EXPECT_FLOAT_EQ(InputMgr::GetAxis("Horizontal"), -1.0f);  // axis at 0: the keyboard's value
    // Any virtual value other than zero wins outright and is not mixed with the keyboard, which is
    // still pulling to -1 here.
    mgr->axis.at(0).mValue = 0.4f;
    EXPECT_FLOAT_EQ(InputMgr::GetAxis("Horizontal"), 0.4f);
    Input::KeyUp("Left");
    Input::PadButtonDown("a");
    EXPECT_TRUE(InputMgr::GetButton("Fire"));
    EXPECT_TRUE(InputMgr::GetButtonDown("Fire"));
}

TEST_F(InputMgrTest, UnknownAxisIsLoggedAndReadsTheDevice) {
    LogCapture log;
    // The unknown name is logged as an error and then still looked up on the devices, where
    // nothing is mapped to it, so the result is 0 and not a failure.
    EXPECT_FLOAT_EQ(InputMgr::GetAxis("Twist"), 0.0f);
    EXPECT_TRUE(log.Contains("No axis named : Twist", LogLevel::Error));
}

TEST_F(InputMgrTest, NoInstanceReadsNothing) {
    // The static readers must cope with no manager at all. Space is mapped to Fire and held, yet
    // the answer is false: without an instance the devices are not asked either. mgr must not be
    // used after this.
    World::DestroyImmediate(mgr->Object());
    Input::KeyDown("Space");
    EXPECT_FALSE(InputMgr::GetButton("Fire"));
}

TEST(InputMap, KeysAndPadAreMergedAndATapWithinOneFrameIsSeen) {
    FreshWorld();
    Input::KeyDown("Space");
    Input::KeyUp("Space");  // pressed and released before the frame reads it
    EXPECT_TRUE(InputMap::GetButtonDown("Fire"));
    EXPECT_TRUE(InputMap::GetButtonUp("Fire"));
    // A new frame clears the down and up marks; until then one tap shows both, though the key is
    // already released.
    Input::BeginFrame();
    EXPECT_FALSE(InputMap::GetButtonDown("Fire"));
    Input::PadAxis("leftx", 0.1f);  // inside the dead zone
    EXPECT_FLOAT_EQ(InputMap::GetAxis("Horizontal"), 0.0f);
    Input::PadAxis("leftx", -1.0f);
    EXPECT_FLOAT_EQ(InputMap::GetAxis("Horizontal"), -1.0f);
    // The stick is still at -1 here, so the result of +1 comes from the pad button alone and not
    // from a sum.
    Input::PadButtonDown("dpright");  // a held key or button beats the stick
    EXPECT_FLOAT_EQ(InputMap::GetAxis("Horizontal"), 1.0f);
    FreshWorld();
}

TEST(InputMap, MappingFileOverridesNamesAndRejectsBadOnes) {
    FreshWorld();
    std::string error;
    // The file gives Fire new keys but says nothing of its pad, and the merge works part by part,
    // so the pad button survives. KeysText names the negative key first, hence Z/X.
    ASSERT_TRUE(InputMap::LoadText(R"({"buttons": {"Fire": {"keys": ["F"]}},
                                       "axes": {"Horizontal": {"positive": ["X"], "negative": ["Z"]}}})",
                                   "input.json", error))
        << error;
    Input::KeyDown("F");
    EXPECT_TRUE(InputMap::GetButton("Fire"));
    EXPECT_EQ(InputMap::Buttons().at("Fire").pad, std::vector<std::string>{"a"});  // untouched part kept
    EXPECT_EQ(InputMap::KeysText("Horizontal"), "Z/X");

    const struct {
        const char* text;
        const char* problem;
    } bad[] = {
        {"not json", "not a valid mapping"},
        {"[1,2]", "must be an object"},
        {R"({"axes": 1e999})", "not a valid mapping"},  // a number past the range of a double
        {R"({"buttons": {"Fire": {"keys": "Space"}}})", "buttons.Fire.keys must be a list"},
        {R"({"buttons": {"Fire": {"keys": [""]}}})", "not a name"},
        {R"({"axes": {"Horizontal": {"padAxis": 3}}})", "axes.Horizontal.padAxis"},
    };
    for (const auto& b : bad) {
        // Cleared for each text, so a message left by the previous one cannot satisfy the checks
        // below. Each message must name both the file and the problem.
        error.clear();
        EXPECT_FALSE(InputMap::LoadText(b.text, "/home/p/input.json", error)) << b.text;
        EXPECT_NE(error.find("/home/p/input.json"), std::string::npos) << error;
        EXPECT_NE(error.find(b.problem), std::string::npos) << error;
    }
    // F has been held since the good file was loaded, so this also shows that its mapping outlived
    // all the rejected ones.
    EXPECT_TRUE(InputMap::GetButton("Fire"));  // a rejected file changes nothing
    FreshWorld();
}

}  // namespace
}  // namespace rs
