// The menu machine's first screen and the start menu's buttons.
#include "menus/Context.h"
#include "menus/MenusFixture.h"
#include "menus/flow/LevelEntry.h"
#include "menus/flow/MenuScenes.h"
#include "menus/start/MenuMgr.h"
#include "menus/start/Menu_Start.h"
#include "platform/Application.h"
#include "platform/ui/Text.h"

namespace rs::test {
namespace {

// Opens the real menu scene, plays it with simulated taps and keys, and checks the menu machine's
// state name, the named objects on screen and the shared statics. SetUp registers "Game" as an
// empty scene and replaces the level preparation hook with a recorder, so starting a level shows
// up as a number in prepared and a change of scene. Statics that steer the first screen are set
// before the scene opens. State() gives an empty string when no machine exists, so a comparison
// fails instead of dereferencing null.
class StartMenuTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        World::Create("GlobalObjs").KeepAcrossScenes();
        World::RegisterScene("Menu", [] { MenuScenes::BuildMenuScene(); });
        World::RegisterScene("Game", [] {});
        LevelEntry::prepareLevel = [this](std::uint16_t level) { prepared.push_back(level); };
        GlobalData::sSerialNumber = "RS7Q2K";
    }
    static std::string State() { return MenuMgr::mInstance ? MenuMgr::mInstance->CurStateName() : ""; }
    std::vector<int> prepared;
};

TEST_F(StartMenuTest, OpensOnTheStartMenuWithTheInviteCode) {
    World::OpenSceneNow("Menu");
    Frames(3);
    EXPECT_EQ(State(), "Start");
    ASSERT_NE(Named("StartCanvas"), nullptr);
    EXPECT_EQ(Named("LevelCanvas"), nullptr);
    EXPECT_EQ(Named("SerialNumber")->Get<Text>()->text, "RS7Q2K");
}

TEST_F(StartMenuTest, ANewPlayerGoesStraightIntoLevelOne) {
    // Any value but 1 will do: the check for 1 further down then proves that the tap set the level
    // rather than finding it so.
    GlobalData::sCurLevel = 5;
    World::OpenSceneNow("Menu");
    Frames(3);
    ASSERT_TRUE(Tap("StartBtn"));
    RunFor(1.2f);
    ASSERT_EQ(prepared, std::vector<int>{1});
    EXPECT_EQ(GlobalData::sCurLevel, 1);
    // The level is prepared before the scene changes, so the new scene is looked for one frame
    // later.
    Frames(1);
    EXPECT_EQ(World::CurrentScene(), "Game");
}

TEST_F(StartMenuTest, APlayerWhoPassedALevelGoesToTheLevelPageAndBack) {
    Pass(2, 1);
    World::OpenSceneNow("Menu");
    Frames(3);
    ASSERT_TRUE(Tap("StartBtn"));
    RunFor(1.3f);
    EXPECT_EQ(State(), "Level");
    // Reaching the level page must not prepare a level; that would mean the tap had gone straight
    // into the game.
    EXPECT_TRUE(prepared.empty());
    EXPECT_NE(Named("LevelCanvas"), nullptr);
    EXPECT_EQ(Named("StartCanvas"), nullptr);
    RunFor(0.5f);
    ASSERT_TRUE(Tap("ReturnBtn"));
    RunFor(1.3f);
    EXPECT_EQ(State(), "Start");
}

TEST_F(StartMenuTest, TheLevelScenesFlagOpensTheLevelPageOnce) {
    Context::sJumpToLevelPageAtStartup = true;
    World::OpenSceneNow("Menu");
    Frames(3);
    EXPECT_EQ(State(), "Level");
    EXPECT_FALSE(Context::sJumpToLevelPageAtStartup);
    // The flag is not set again here, so this second opening shows that the first one used it up.
    World::OpenSceneNow("Menu");
    Frames(3);
    EXPECT_EQ(State(), "Start");
}

TEST_F(StartMenuTest, QuitAndEscapeSaveAndQuit) {
    World::OpenSceneNow("Menu");
    Frames(3);
    // The saving half of GlobalData (an object that never starts, so nothing is loaded over).
    SceneObject& data = World::Create("GlobalData");
    data.SetActive(false);
    data.Add<GlobalData>();
    GlobalData::sCurPassedLevel = 4;
    // The stored value is 0 while the static is 4, so reading back 4 can only come from a save on
    // the way out.
    Settings::SetInt(GlobalData::kCurPassedLevel, 0);
    // Escape first closes the settings panel.
    ASSERT_TRUE(Tap("SettingsBtn"));
    ASSERT_NE(Named("SettingsPanel"), nullptr);
    Input::KeyDown("Escape");
    Frames(1);
    // Released so that the next KeyDown counts as a new press; the first closes the panel, the
    // second quits.
    Input::KeyUp("Escape");
    EXPECT_EQ(Named("SettingsPanel"), nullptr);
    EXPECT_FALSE(Application::QuitRequested());
    Input::KeyDown("Escape");
    Frames(1);
    Input::KeyUp("Escape");
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(Settings::GetInt(GlobalData::kCurPassedLevel, 0), 4) << "saved before quitting";
    // Without this the quit request left by Escape would already satisfy the QuitBtn check, just
    // as a new level of 5 keeps the earlier save of 4 from passing for this one.
    Application::Reset();
    GlobalData::sCurPassedLevel = 5;
    ASSERT_TRUE(Tap("QuitBtn"));
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(Settings::GetInt(GlobalData::kCurPassedLevel, 0), 5);
}

}  // namespace
}  // namespace rs::test
