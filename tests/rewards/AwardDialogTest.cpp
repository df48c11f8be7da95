// The daily award dialog, headless: take and the two popups, the task menu's call 2 s after it
// shows and never while it is up, a quit between take and close, Escape; what the level pages open when both rewards are
// due; the level page's gem count following every change.
#include <gtest/gtest.h>

#include "menus/GUIManager.h"
#include "menus/daily/AwardMgr.h"
#include "menus/daily/PanelDailyLoginController.h"
#include "menus/levelmap/LevelPageBars.h"
#include "menus/shop/PanelShopController.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "progress/DailyLogin.h"
#include "progress/GlobalData.h"
#include "progress/ItemMgr.h"
#include "progress/ProgressFixture.h"

namespace rs::test {
namespace {

using R = GameEnums::Reward;

// Plays the daily award dialog from opening to closing by clicking its buttons by name and
// stepping frames. SetUp loads the items and the saved progress and registers the panels before a
// test opens one, then notes the starting spins and lasers so that the tests can check
// differences. Taking the award pays spins at once, and leaving the first popup pays the lasers;
// the laser debt and the date of the last award outlive the dialog itself. The call to the task
// menu runs on its own two-second timer, counted from the moment the dialog shows.
class AwardDialogTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        std::vector<DailyLoginDay> days;
        for (int i = 0; i < 7; ++i) days.push_back({"Day " + std::to_string(i + 1), {{R::GEM, 10}}});
        DailyLogin::SetDays(days);
        items = &World::Create("Items").Add<ItemMgr>();
        items->LoadItemData();
        World::Create("GlobalObjs").Add<GlobalData>().Load();
        PanelShopController::RegisterPanels();
        AwardMgr::Register();
        // Read only after LoadItemData, since the later checks compare against these starting
        // stocks.
        spins = Spins();
        lasers = Lasers();
    }
    // The named object must exist and carry a Button, because the result is a reference.
    static Button& Btn(const char* name) {
        SceneObject* o = World::Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->Get<Button>();
    }
    // False both for a missing object and for one hidden by itself or by a parent.
    static bool Shown(const char* name) {
        SceneObject* o = World::Find(name);
        return o && o->ActiveInHierarchy();
    }
    static bool Open(std::string_view panel) {
        for (const std::string& p : GUIManager::OpenPanels())
            if (p == panel) return true;
        return false;
    }
    // The key is down for a single frame, so that one press closes one layer; the quit test needs
    // two presses, for the popup and then the dialog.
    static void PressEscape() {
        Input::KeyDown("Escape");
        FrameLoop::RunFrames(1);
        Input::KeyUp("Escape");
        Input::BeginFrame();
    }
    // Adding 0.5 rounds to the nearest whole frame instead of cutting off: 2.5 s becomes 150
    // frames and 0.2 s becomes 12.
    static void RunFor(float seconds) { FrameLoop::RunFrames(static_cast<int>(seconds * 60.0f + 0.5f), 1.0f / 60.0f); }
    int Spins() const { return items->GetItemCnt(ItemMgr::SpinItemID); }
    int Lasers() const { return items->GetItemCnt(ItemMgr::LaserItemID); }

    ItemMgr* items = nullptr;
    int spins = 0, lasers = 0;
};

TEST_F(AwardDialogTest, TakePaysTheSpinsClosingThePopupTheLasersAndTheTaskMenuWaitsForTheDialog) {
    auto tasks = Listen("PopupTaskMenu");
    AwardMgr* award = AwardMgr::Open();
    ASSERT_NE(award, nullptr);
    EXPECT_TRUE(Shown("TakeAwardBtn"));
    EXPECT_FALSE(Shown("Checkmark"));
    EXPECT_EQ(award->m_SpinCount->text, "x1");
    EXPECT_EQ(award->m_tomorrowLaserCount->text, "x2");
    // The task menu would open beneath the dialog: its call waits while the dialog is up.
    RunFor(2.5f);
    EXPECT_EQ(tasks->count, 0);
    EXPECT_TRUE(award->TaskMenuWaiting());

    Btn("TakeAwardBtn").Click();
    EXPECT_EQ(Spins(), spins + 1);
    // The lasers are held back until the spin popup is left.
    EXPECT_EQ(Lasers(), lasers);
    EXPECT_TRUE(award->PopupShown());
    EXPECT_EQ(award->m_ItemCont->text, "x1");
    EXPECT_FALSE(Shown("TakeAwardBtn"));
    // This one click closes the spin popup, pays the laser and puts up the laser popup.
    Btn("AwardOkBtn").Click();
    EXPECT_EQ(Lasers(), lasers + 1);
    EXPECT_TRUE(award->PopupShown());  // the laser popup
    // The second OK only closes; the laser was already paid when its popup appeared.
    Btn("AwardOkBtn").Click();
    EXPECT_FALSE(award->PopupShown());
    EXPECT_TRUE(Shown("Checkmark"));
    EXPECT_EQ(Lasers(), lasers + 1);
    EXPECT_EQ(tasks->count, 0);
    PressEscape();
    EXPECT_FALSE(Open(AwardMgr::kName));
    EXPECT_EQ(tasks->count, 1);  // as the dialog closed
    // The event's argument must be a std::string, even though it is empty; any_cast throws on
    // another type.
    EXPECT_EQ(std::any_cast<std::string>(tasks->last), "");
    RunFor(2.5f);
    EXPECT_EQ(tasks->count, 1);

    // Shown again the same day: taken, no call to the task menu, nothing more paid.
    AwardMgr::Open();
    EXPECT_FALSE(Shown("TakeAwardBtn"));
    EXPECT_TRUE(Shown("Checkmark"));
    // Runs past the two-second mark again, so a call started by this second showing would be
    // counted.
    RunFor(2.5f);
    EXPECT_EQ(tasks->count, 1);
    Btn("AwardCloseBtn").Click();
    EXPECT_FALSE(Open(AwardMgr::kName));
    EXPECT_EQ(Spins(), spins + 1);
    EXPECT_EQ(Lasers(), lasers + 1);
}

TEST_F(AwardDialogTest, ADialogClosedAtOnceStillCallsTheTaskMenuTwoSecondsAfterItShowed) {
    auto tasks = Listen("PopupTaskMenu");
    AwardMgr::Open();
    RunFor(0.5f);
    Btn("AwardCloseBtn").Click();
    EXPECT_FALSE(Open(AwardMgr::kName));
    // Reaches 1.9 s after showing, still too early; the next 0.2 s pass the two-second mark. Had
    // the delay counted from the close at 0.5 s, the call would not come before 2.5 s.
    RunFor(1.4f);
    EXPECT_EQ(tasks->count, 0);
    RunFor(0.2f);
    EXPECT_EQ(tasks->count, 1);
    RunFor(3.0f);
    EXPECT_EQ(tasks->count, 1);
}

TEST_F(AwardDialogTest, AQuitBetweenTakeAndCloseLosesNothing) {
    AwardMgr::Open();
    Btn("TakeAwardBtn").Click();
    // The game ends with the spin popup up: the dialog and its scene are gone.
    World::DestroyImmediate(*GUIManager::GetPanel(AwardMgr::kName));
    // Destroying the dialog does not itself pay the lasers, so they are still owed when it opens
    // again.
    EXPECT_EQ(Lasers(), lasers);
    AwardMgr* again = AwardMgr::Open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Lasers(), lasers + 1);  // paid at once, in its popup
    EXPECT_TRUE(again->PopupShown());
    EXPECT_FALSE(Shown("TakeAwardBtn"));
    PressEscape();  // the popup first
    EXPECT_FALSE(again->PopupShown());
    EXPECT_TRUE(Open(AwardMgr::kName));
    PressEscape();
    EXPECT_FALSE(Open(AwardMgr::kName));
    // The spins were paid before the quit and must not be paid a second time on reopening.
    EXPECT_EQ(Spins(), spins + 1);
    EXPECT_EQ(Lasers(), lasers + 1);

    // Closing the dialog over the spin popup pays the lasers too.
    Settings::SetInt("LastAward_Year", 2000);
    // With the stored year moved back to 2000 the award is due again, although the clock has not
    // changed.
    AwardMgr::Open();
    Btn("TakeAwardBtn").Click();
    Btn("AwardCloseBtn").Click();
    EXPECT_EQ(Lasers(), lasers + 2);
    // The default of -1 tells a debt written back as 0 from a key that was never stored.
    EXPECT_EQ(Settings::GetInt("LastAwardLasersOwed", -1), 0);
}

TEST_F(AwardDialogTest, TheLevelPageOpensTheDailyPanelThenTheAward) {
    struct Case {
        const char* name;
        bool dailyDue;
        int passed;
        bool awardDue;
        // dailyFirst is what must be open right after the call; awardAfter is whether the award is
        // open in the end, after the daily panel, if there was one, is closed.
        bool dailyFirst, awardAfter;
    };
    // With 3 levels passed a due award opens; with 2 it does not, even when it is due.
    const Case cases[] = {
        {"both due", true, 3, true, true, true},
        {"only the award", false, 3, true, false, true},
        {"only the daily reward", true, 3, false, true, false},
        {"a new player: the daily panel alone", true, 2, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test body, so the fixture is torn down and built again by hand to
        // keep a date or an open panel from leaking into the next case.
        Clean();
        SetUp();
        GlobalData::sCurPassedLevel = c.passed;
        // The award is made not due by storing today's date, taken from CheatResistantClock, as
        // the date of the last one; otherwise SetUp's state leaves it due.
        if (!c.awardDue) {
            const DateTime today = CheatResistantClock::Now();
            Settings::SetInt("LastAward_Year", today.year);
            Settings::SetInt("LastAward_Month", today.month);
            Settings::SetInt("LastAward_Day", today.day);
        }
        LevelPageBars::OpenDueRewards(c.dailyDue);
        EXPECT_EQ(Open(PanelDailyLoginController::kName), c.dailyFirst);
        // The two panels must never be open together: when both are due, the award is expected
        // closed here and open only after the click below.
        EXPECT_EQ(Open(AwardMgr::kName), c.awardAfter && !c.dailyFirst);
        if (c.dailyFirst) {
            Btn("CloseBtn").Click();
            EXPECT_FALSE(Open(PanelDailyLoginController::kName));
            EXPECT_EQ(Open(AwardMgr::kName), c.awardAfter);
        }
    }
}

TEST_F(AwardDialogTest, TheLevelPagesGemCountFollowsEveryChange) {
    SceneObject& canvas = UiFactory::CreateCanvas("LevelCanvas", 10);
    LevelPageBars bars = LevelPageBars::Build(canvas, [] {});
    bars.UpdateCounts();
    EXPECT_EQ(bars.gems->text, "0");
    // No second UpdateCounts is called, so the text can only have changed in response to AddGem.
    GlobalData::AddGem(25);
    EXPECT_EQ(bars.gems->text, "25");
    ASSERT_TRUE(GlobalData::SpendGemsFor(20, {R::SPIN, 1}));
    EXPECT_EQ(bars.gems->text, "5");
    canvas.SetActive(false);
    GlobalData::AddGem(1);  // hidden: no longer listening
    canvas.SetActive(true);
    // The gem added while hidden is picked up on reactivation, again without UpdateCounts: 5 + 1.
    EXPECT_EQ(bars.gems->text, "6");
}

}  // namespace
}  // namespace rs::test
