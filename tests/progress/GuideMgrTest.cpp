/*
 * Checks the guides shown to the player: named guides from a table, which can lead on to another
 * guide, and item cards that bring their own text. ShowGuide or ShowGuideItem opens one, and a tap
 * closes it once it has been up for more than a second. Closing a table guide counts it, saves the
 * count and then shows the next guide or, at the end of the chain, runs the finish action. The
 * static calls work through mInstance, so tests call Make first, except the one that checks what
 * happens without a manager.
 */
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/World.h"
#include "platform/settings/Settings.h"
#include "progress/GuideMgr.h"
#include "progress/ProgressFixture.h"

namespace rs::test {
namespace {

class GuideMgrTest : public ProgressTest {
protected:
    // Guide rows hold an id, a name, the name of the next guide, a text id and the show-once flag.
    // A leads to B; NoText points to string 99, which is not added, so it has no text to show.
    void SetUp() override {
        ProgressTest::SetUp();
        AddString(10, "Tap a level to play");
        AddString(11, "Collect stars to open zones");
        AddGuideRow(1, "A", "B", 10, false);
        AddGuideRow(2, "B", "", 11, false);
        AddGuideRow(3, "Once", "", 10, true);
        AddGuideRow(4, "NoText", "", 99, false);
        BindTables();
    }
    GuideMgr& Make() { return World::Create("Guide").Add<GuideMgr>(); }
    // A tap after the one-second guard.
    static void TapLater() {
        // The first tick only lets time pass; the second carries the tap and adds no time.
        GuideMgr::mInstance->Tick(1.1f, false);
        GuideMgr::mInstance->Tick(0.0f, true);
    }
};

TEST_F(GuideMgrTest, ChainKeepsTheFinishActionForTheLastGuide) {
    Make();
    int finished = 0;
    GuideMgr::ShowGuide("A", nullptr, [&] { ++finished; });
    ASSERT_TRUE(GuideMgr::IsShowing());
    EXPECT_EQ(GuideMgr::mInstance->m_Text, "Tap a level to play");
    // This tap closes A, which opens B and hands the finish action on to it, so the action has not
    // run yet.
    TapLater();
    ASSERT_TRUE(GuideMgr::IsShowing());
    EXPECT_EQ(GuideMgr::mInstance->m_Text, "Collect stars to open zones");
    EXPECT_EQ(finished, 0);
    TapLater();
    EXPECT_FALSE(GuideMgr::IsShowing());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(GuideMgr::FinishCount("A"), 1);
    EXPECT_EQ(GuideMgr::FinishCount("B"), 1);
    // Each count is saved under "guide:" followed by the name of the guide.
    EXPECT_EQ(Settings::GetInt("guide:A"), 1);
    EXPECT_EQ(Settings::GetInt("guide:B"), 1);
    GuideMgr::CloseGuide();  // nothing showing: nothing happens
    EXPECT_EQ(finished, 1);
}

TEST_F(GuideMgrTest, ShowOnceGuideIsShownOnce) {
    Make();
    int finished = 0;
    GuideMgr::ShowGuide("Once", nullptr, [&] { ++finished; });
    TapLater();
    EXPECT_EQ(finished, 1);
    // The first closing raised the count to 1, which is enough to keep a show-once guide from
    // opening again.
    GuideMgr::ShowGuide("Once", nullptr, [&] { ++finished; });
    EXPECT_FALSE(GuideMgr::IsShowing());
    EXPECT_EQ(finished, 1);  // a skipped guide does not finish
}

TEST_F(GuideMgrTest, SavedCountsAreReadWhenTheManagerStarts) {
    // Counts are read when the manager is made, so they must be in Settings before Make.
    Settings::SetInt("guide:Once", 2);
    Settings::SetInt("guide:Gone", 5);  // a guide no longer in the table
    Make();
    EXPECT_EQ(GuideMgr::FinishCount("Once"), 2);
    GuideMgr::ShowGuide("Once");
    EXPECT_FALSE(GuideMgr::IsShowing());
    // Closing A and B saves their counts; the counts of guides that were not shown, even of one
    // without a row, must come through unchanged.
    GuideMgr::ShowGuide("A");
    TapLater();  // shows B
    TapLater();
    EXPECT_EQ(Settings::GetInt("guide:Gone"), 5);
    EXPECT_EQ(Settings::GetInt("guide:Once"), 2);
}

TEST_F(GuideMgrTest, TapInTheFirstSecondDoesNotClose) {
    Make();
    GuideMgr::ShowGuide("B");
    GuideMgr::mInstance->Tick(0.5f, true);
    GuideMgr::mInstance->Tick(0.5f, true);  // exactly 1 s: still guarded
    EXPECT_TRUE(GuideMgr::IsShowing());
    // The tick adds its own time before it judges the tap, so 1.0 + 0.01 s is past the guard and
    // this tap closes the guide.
    GuideMgr::mInstance->Tick(0.01f, true);
    EXPECT_FALSE(GuideMgr::IsShowing());
}

// Both failures log an error, open nothing and drop the finish action without running it.
TEST_F(GuideMgrTest, UnknownOrTextlessGuidesShowNothing) {
    Make();
    int finished = 0;
    LogCapture log;
    GuideMgr::ShowGuide("Nope", nullptr, [&] { ++finished; });
    GuideMgr::ShowGuide("NoText", nullptr, [&] { ++finished; });
    EXPECT_FALSE(GuideMgr::IsShowing());
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(log.Contains("Guide name not exist:Nope", LogLevel::Error));
    EXPECT_TRUE(log.Contains("Guide text is null:NoText", LogLevel::Error));
}

TEST_F(GuideMgrTest, ItemGuidesLeaveTableGuidesAlone) {
    Make();
    int finished = 0;
    GuideMgr::ShowGuide("B", nullptr, [&] { ++finished; });
    TapLater();
    ASSERT_EQ(finished, 1);
    // A card is given its title, text and picture directly and has no row in the table, so there
    // is no count and no next guide for it.
    GuideMgr::ShowGuideItem("ITEM LASER", "Laser can help to aim. It would be easier for 3 stars", "Items/Laser");
    ASSERT_TRUE(GuideMgr::IsShowing());
    EXPECT_TRUE(GuideMgr::mInstance->mPanelGuideItemShown);
    EXPECT_FALSE(GuideMgr::mInstance->mPanelGuideShown);
    GuideMgr::mInstance->Tick(0.5f, true);  // its own one-second guard
    EXPECT_TRUE(GuideMgr::IsShowing());
    TapLater();
    EXPECT_FALSE(GuideMgr::IsShowing());
    EXPECT_EQ(finished, 1);                  // the earlier guide's action is not run again
    EXPECT_EQ(GuideMgr::FinishCount("B"), 1);  // nor counted again
}

// A card shown over a table guide lets that guide wait: closing the card brings it back, and
// closing it then runs its chain and finish action once.
TEST_F(GuideMgrTest, ACardOverATableGuideKeepsItsChainAndFinish) {
    Make();
    // One counter watches the whole run: the action must wait through the card, the return of A
    // and then B, and run exactly once.
    int finished = 0;
    GuideMgr::ShowGuide("A", nullptr, [&] { ++finished; });
    GuideMgr::ShowGuideItem("SUPER SPIN", "Spin the wheel and remove some outside balls.", "UI/RewardSpin");
    EXPECT_TRUE(GuideMgr::mInstance->mPanelGuideItemShown);
    TapLater();  // closes the card
    ASSERT_TRUE(GuideMgr::IsShowing()) << "the table guide comes back";
    EXPECT_TRUE(GuideMgr::mInstance->mPanelGuideShown);
    EXPECT_EQ(GuideMgr::mInstance->m_Text, "Tap a level to play");
    EXPECT_EQ(GuideMgr::FinishCount("A"), 0) << "the card is not counted for the guide";
    GuideMgr::mInstance->Tick(0.5f, true);  // a fresh one-second guard
    EXPECT_TRUE(GuideMgr::IsShowing());
    TapLater();  // A → B
    EXPECT_EQ(GuideMgr::mInstance->m_Text, "Collect stars to open zones");
    EXPECT_EQ(finished, 0);
    TapLater();
    EXPECT_FALSE(GuideMgr::IsShowing());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(GuideMgr::FinishCount("A"), 1);
    EXPECT_EQ(GuideMgr::FinishCount("B"), 1);
}

TEST_F(GuideMgrTest, DuplicateNamesStopTheList) {
    // Added before Make, since the manager reads the rows when it starts. Reading ends at the
    // second "A", so "Late" after it is unknown.
    AddGuideRow(5, "A", "", 10, false);
    AddGuideRow(6, "Late", "", 10, false);
    LogCapture log;
    Make();
    EXPECT_TRUE(log.Contains("\"A\" appears twice", LogLevel::Error));
    GuideMgr::ShowGuide("Late");
    EXPECT_FALSE(GuideMgr::IsShowing());
}

// With no manager these calls return quietly, so callers need not check for one.
TEST_F(GuideMgrTest, NoManagerNoGuide) {
    GuideMgr::ShowGuide("A");
    GuideMgr::ShowGuideItem("x", "y", "z");
    GuideMgr::CloseGuide();
    EXPECT_FALSE(GuideMgr::IsShowing());
}

}  // namespace
}  // namespace rs::test

namespace rs::test {
namespace {

TEST_F(GuideMgrTest, ATouchEndingAfterTheFirstSecondCloses) {
    Make();
    // Here the taps come from pointer events and the frame loop drives the ticks, instead of the
    // direct calls used above.
    GuideMgr::ShowGuide("B");
    Input::BeginFrame();
    Input::PointerDown(0, {10, 10});
    FrameLoop::RunFrames(30);  // half a second
    Input::PointerUp(0, {10, 10});
    FrameLoop::RunFrames(1);
    EXPECT_TRUE(GuideMgr::IsShowing());
    // 30 frames make half a second, so the guide has been up for 30 + 1 + 40 = 71 frames, about
    // 1.2 s, when the second touch begins.
    FrameLoop::RunFrames(40);
    Input::PointerDown(0, {10, 10});
    FrameLoop::RunFrames(1);
    Input::PointerUp(0, {10, 10});
    FrameLoop::RunFrames(1);
    EXPECT_FALSE(GuideMgr::IsShowing());
    EXPECT_EQ(GuideMgr::FinishCount("B"), 1);
}

}  // namespace
}  // namespace rs::test
