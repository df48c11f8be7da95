/*
 * Drives the task menu as a player would and reads the result back from its buttons, texts and
 * pages. A test adds step rows, lets Start load the manager, moves tasks on with SendTaskEvent and
 * builds the screen, whose parts are kept in the fixture's ui. Rows have to be in the table before
 * Start, while the screen may be built before or after it. Opening, closing and collecting replace
 * the pages, so they are looked up again through Pages() after such a step. The time text and the
 * shipped step table are checked without a screen.
 */
#include <cstdio>
#include <cstdlib>

#include "data/StringMgr.h"
#include "platform/Paths.h"
#include "platform/scene/SceneObject.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "progress/GlobalData.h"
#include "progress/SerialNumber.h"
#include "tasks/TaskAnimation.h"
#include "tasks/TaskAwardPanel.h"
#include "tasks/TaskButtonGroup.h"
#include "tasks/TaskEvents.h"
#include "tasks/TaskFixture.h"
#include "tasks/TaskInfoPanel.h"
#include "tasks/TaskInputInviteCode.h"
#include "tasks/TaskMenuUi.h"

namespace rs::test {
namespace {

// Fractions of a second are cut off, not rounded: 59.99 gives 0:59. Up to and including 86400
// seconds the text is a clock, with minutes padded once there are hours. Above that it is whole
// days rounded up, so 86401 already gives 2 while exactly 3 * 86400 stays at 3.
TEST(TaskTimeText, BothLanguages) {
    struct Case {
        double seconds;
        const char* english;
        const char* chinese;
    } cases[] = {
        {59, "0:59", "0:59"},
        {59.99, "0:59", "0:59"},
        {0.4, "0:00", "0:00"},
        {61, "1:01", "1:01"},
        {3599, "59:59", "59:59"},
        {3600, "1:00:00", "1:00:00"},
        {36000 + 61, "10:01:01", "10:01:01"},
        {86400, "24:00:00", "24:00:00"},
        {86401, "2Day(s)", "2天"},
        {86400 + 3600 + 60, "2Day(s)", "2天"},
        {3 * 86400, "3Day(s)", "3天"},
        {3 * 86400 + 1, "4Day(s)", "4天"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TaskInfoPanel::FormatLeftTime(c.seconds, false), c.english) << c.seconds;
        EXPECT_EQ(TaskInfoPanel::FormatLeftTime(c.seconds, true), c.chinese) << c.seconds;
    }
}

class TaskPanelTest : public TaskTest {
protected:
    // The base SetUp has to run first because it adds item row 1, which gets its name and
    // description here. The serial number is set so that the invite code tests have a code of the
    // player's own to refuse.
    void SetUp() override {
        TaskTest::SetUp();
        AddString(30, "Invite a friend!");
        AddString(31, "Enter the code:");
        AddString(34, "Pass level 3.");
        // Find returns the row as const; the cast lets the test fill in the text ids of a row it
        // owns.
        auto& spin = const_cast<ItemData&>(*tables.mItemDataMap->Find(1));
        spin.mDispName = 40;
        spin.mDesc = 41;
        AddString(40, "Super Spin");
        AddString(41, "Whirls the cluster.");
        GlobalData::sSerialNumber = Own();
    }
    void BuildUi() {
        SceneObject& canvas = UiFactory::CreateCanvas("Canvas");
        ui = TaskMenuUi::Build(canvas, RectLayout::At({0, 1}, {0, 1}, {20, -20}, {160, 80}));
    }
    // Interleaves the digits of two numbers, a first: a = 123 and b = 456 give "142536". Smaller
    // numbers keep their leading zeros. Both must lie in 0 to 999, since 1000 / 100 would put two
    // digits in the first place and make the code too long.
    static std::string Code(int a, int b) {
        char s[32];  // room for any int the compiler can imagine; the codes are six digits
        std::snprintf(s, sizeof s, "%d%d%d%d%d%d", a / 100, b / 100, a / 10 % 10, b / 10 % 10, a % 10, b % 10);
        return s;
    }
    // Built from multiples within the accepted range, so this code can be refused only for being
    // the player's own.
    static std::string Own() { return Code(SerialNumber::kFactorA * 20, SerialNumber::kFactorB * 20); }
    // Lists the live pages in child order. A page marked for destruction can still be among the
    // children, so it is skipped; otherwise a count taken right after a rebuild or a close would
    // include the old pages.
    std::vector<TaskInfoPanel*> Pages() const {
        std::vector<TaskInfoPanel*> out;
        for (SceneObject* p : ui.group->m_ItemRootTrans->Children())
            if (!p->DestroyPending()) out.push_back(p->Get<TaskInfoPanel>());
        return out;
    }
    // Looks at the whole hierarchy, so a widget under a hidden parent counts as not shown. A null
    // pointer gives false too, which means EXPECT_FALSE(Shown(...)) also passes for a widget that
    // does not exist.
    static bool Shown(const Component* c) { return c && c->Object().ActiveInHierarchy(); }
    // Joins the names of the active sub-pages. Two pages left on together would give
    // "InviteInfoInviteCode" and fail a comparison with either name.
    static std::string ShownPage(const TaskInfoPanel& p) {
        std::string name;
        for (const auto& s : p.m_SubInfoPanels)
            if (s.m_Object->ActiveSelf()) name += s.m_Name;
        return name;
    }
    TaskUi ui;
};

TEST_F(TaskPanelTest, InviteCodes) {
    // Two rows with the same task name make one task with two pages, which is why a single panel
    // is expected below.
    AddStep("Invite", "GameStart", "", "InviteCodeChekedOk", "", 0, {1, 2}, {2, 2}, "InviteInfo");
    AddStep("Invite", "GameStart", "", "InviteCodeChekedOk", "", 0, {1, 2}, {2, 2}, "InviteCode");
    Start();
    const int fa = SerialNumber::kFactorA, fb = SerialNumber::kFactorB;
    // The multiples sit on both sides of the lower limits: 3 is refused and 4 accepted for A, 1 is
    // refused and 2 accepted for B.
    struct Case {
        std::string code;
        bool ok;
        const char* why;
    } cases[] = {
        {Own(), false, "the player's own code"},
        {"000000", false, "zeros are no universal code"},
        {Code(fa * 3, fb * 10), false, "A below the generator's range"},
        {Code(fa * 10, fb * 1), false, "B below the generator's range"},
        {Code(fa * 10 + 1, fb * 10), false, "A not a multiple"},
        {"12345", false, "five digits"},
        {"1234567", false, "seven digits"},
        {"12a456", false, "a letter"},
        {"", false, "nothing"},
        {"abcdef", false, "garbage"},
        {Code(fa * 4, fb * 2), true, "the smallest valid code"},
    };
    for (const Case& c : cases) EXPECT_EQ(TaskInputInviteCode::Accepts(c.code), c.ok) << c.why << ": " << c.code;

    // On the page: refused codes show the tip and send nothing; another player's code finishes the task.
    SendTaskEvent(TaskEvent::GameStart);
    BuildUi();
    ui.group->OnTaskButtonClicked();
    ASSERT_EQ(Pages().size(), 1u);
    // The reference is kept through the clicks below, which relies on the panel being updated in
    // place when its task changes state.
    TaskInfoPanel& page = *Pages()[0];
    EXPECT_EQ(ShownPage(page), "InviteInfo");
    EXPECT_TRUE(Shown(page.m_NextButton));
    EXPECT_FALSE(page.m_PreviousButton->interactable);
    page.m_NextButton->Click();
    EXPECT_EQ(ShownPage(page), "InviteCode");
    EXPECT_TRUE(page.m_PreviousButton->interactable);
    auto* invite = page.Object().FindChild("InviteCode")->Get<TaskInputInviteCode>();
    ASSERT_NE(invite, nullptr);
    // With this handler set, OK goes to the code check. Without one, OK on an accepted task closes
    // the menu.
    ASSERT_TRUE(page.m_TaskInfoPageOkButtonHandler);
    for (const char* bad : {"000000", "12a456"}) {
        invite->m_CodeInputField->text = bad;
        page.m_NextButton->Click();  // the last page's next acts as OK
        EXPECT_TRUE(invite->m_InvalideCodeTip->ActiveSelf()) << bad;
        EXPECT_EQ(TaskNamed("Invite").mState, ETaskState::Accepted) << bad;
    }
    // This code has a valid form, so the refusal has to come from the comparison with the player's
    // own serial number.
    invite->m_CodeInputField->text = Own();
    page.m_NextButton->Click();
    EXPECT_EQ(TaskNamed("Invite").mState, ETaskState::Accepted);
    invite->m_CodeInputField->text = Code(fa * 50, fb * 30);
    page.m_NextButton->Click();
    EXPECT_EQ(TaskNamed("Invite").mState, ETaskState::WaitingForAward);
    // The page follows the change: only the take-award button is left.
    EXPECT_TRUE(Shown(page.m_TakeAwardButton));
    EXPECT_FALSE(Shown(page.m_NextButton));
}

// One button speaks for the whole list, and the task listed last decides its animation. A waits
// for its award from the first LevelPassed on, yet the animation stops once B is accepted after
// it.
TEST_F(TaskPanelTest, TaskButtonFollowsTheLastListedTask) {
    AddStep("A", "GameStart", "", "LevelPassed", "3");
    AddStep("B", "LevelPassed", "1", "LevelPassed", "2");
    Start();
    BuildUi();
    SceneObject* button = ui.group->m_TaskButtonRootObj;
    TaskAnimation* anim = ui.group->m_ButtonAnimation;
    ui.group->UpdateTaskButton();  // an empty list changes nothing
    EXPECT_FALSE(button->ActiveSelf());
    SendTaskEvent(TaskEvent::GameStart);
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_EQ(anim->Playing(), "");  // accepted: shown, not animated
    SendTaskEvent(TaskEvent::LevelPassed, "3");
    EXPECT_EQ(anim->Playing(), "TaskButtonWaitForAward");
    SendTaskEvent(TaskEvent::LevelPassed, "1");  // B is listed last and runs
    EXPECT_EQ(anim->Playing(), "");
    SendTaskEvent(TaskEvent::LevelPassed, "2");
    EXPECT_EQ(anim->Playing(), "TaskButtonWaitForAward");
    // Paying both awards empties the list, and an empty list leaves the button as it was.
    ASSERT_TRUE(TaskNamed("A").GetTaskAward());
    ASSERT_TRUE(TaskNamed("B").GetTaskAward());
    // Nothing listed any more: the last state stays.
    EXPECT_TRUE(button->ActiveSelf());
}

TEST_F(TaskPanelTest, AScreenBuiltBeforeTheLoadShowsTheButtonOnceTasksAreLoaded) {
    AddStep("A", "GameStart", "", "LevelPassed", "3");
    // Written before the manager exists, so the task comes back from the store as accepted without
    // its trigger event being sent.
    Settings::SetInt("Task:mState:A", static_cast<int>(ETaskState::Accepted));
    BuildUi();  // the first menu opens before the manager's delayed load
    // Listening starts before Start because the load runs inside it. The count must stay 0:
    // loading shows the button without announcing a changed task.
    auto changed = Listen("TaskChanged");
    Start();
    EXPECT_TRUE(ui.group->m_TaskButtonRootObj->ActiveSelf());
    EXPECT_EQ(changed->count, 0);
}

TEST_F(TaskPanelTest, ATaskFailingOnTimeRefreshesTheOpenScreens) {
    AddStep("Quick", "GameStart", "", "LevelPassed", "3", 1);
    AddStep("Slow", "GameStart", "", "LevelPassed", "4", 2);
    Start();
    SendTaskEvent(TaskEvent::GameStart);
    BuildUi();
    ui.group->OnTaskButtonClicked();
    ASSERT_EQ(Pages().size(), 2u);
    // 60.5 seconds are 3630 frames, just past the one-minute limit of "Quick".
    RunSeconds(60.5);  // "Quick" fails while the menu and the button listen
    EXPECT_EQ(TaskNamed("Quick").mState, ETaskState::Failed);
    EXPECT_EQ(TaskNamed("Slow").mState, ETaskState::Accepted);
    EXPECT_NEAR(TaskNamed("Slow").mLeftTime, 120 - 60.5, 0.1);
    EXPECT_TRUE(Shown(Pages()[0]->m_OkButton));  // a failed task's page offers only OK
    EXPECT_FALSE(Pages()[0]->m_LeftTimeBgObj->ActiveSelf());
    // "Slow" has 120 - 60.5 = 59.5 seconds left, and the half second is cut off.
    EXPECT_EQ(Pages()[1]->m_LeftTimeText->text, "0:59");
}

TEST_F(TaskPanelTest, OpeningTheMenuAgainDoesNotDuplicatePages) {
    AddStep("A", "GameStart", "", "LevelPassed", "3", 0, {1, 2}, {1, 0});
    AddStep("B", "GameStart", "", "LaserUsed", "3");
    Start();
    SendTaskEvent(TaskEvent::GameStart);
    BuildUi();
    ui.group->OnTaskButtonClicked();
    ui.group->OnTaskButtonClicked();
    // The third opening comes by event instead of by the button, and must end with the same two
    // pages.
    EventMgr::FireEvent("PopupTaskMenu", std::string());
    ASSERT_EQ(Pages().size(), 2u);
    EXPECT_EQ(Pages()[0]->mSingleTask, &TaskNamed("A"));
    EXPECT_EQ(Pages()[1]->mSingleTask, &TaskNamed("B"));
    // Stacked from the top, the container as tall as the pages.
    auto* first = Pages()[0]->Object().Get<UiRect>();
    auto* second = Pages()[1]->Object().Get<UiRect>();
    const float h = first->sizeDelta.y;
    // Positions are page centres below the container's top. With h = 100 they would be -50 and
    // -150, in a container 200 high.
    EXPECT_FLOAT_EQ(first->anchoredPosition.y, -h * 0.5f);
    EXPECT_FLOAT_EQ(second->anchoredPosition.y, -h * 1.5f);
    EXPECT_FLOAT_EQ(ui.group->m_ItemRootTrans->Get<UiRect>()->sizeDelta.y, 2 * h);
    EXPECT_TRUE(ui.group->m_Closebtn->ActiveSelf());
    EXPECT_EQ(ui.group->m_MenuUpAnimation->Playing(), "TaskMenuUp");
    ui.group->OnCloseBtn();
    EXPECT_FALSE(ui.group->m_Closebtn->ActiveSelf());
    EXPECT_EQ(ui.group->m_MenuUpAnimation->Playing(), "TaskMenuDown");
    // The pages count as gone at once, although the closing animation has only just begun.
    EXPECT_TRUE(Pages().empty());
}

TEST_F(TaskPanelTest, OneStepPageShowsProgressTimeAndOk) {
    // 4320 minutes are 259200 seconds, exactly three days. Because days round up, a few frames off
    // the clock still read as 3.
    AddStep("Sprint", "LevelPassed", "3", "LevelPassed", "8", 4320, {1, 2}, {2, 1}, "TaskInfo").mDispText = 34;
    AddStep("Odd", "GameStart", "", "LevelPassed", "eight", 60).mProgressType = "level";
    tables.mTaskStepDataMap->Find(1);
    // AddStep numbers rows from 1, so this is the "Sprint" row.
    const_cast<TaskStepData&>(*tables.mTaskStepDataMap->Find(1)).mProgressType = "level";
    Start();
    // The passed level is the left number of the progress text and the step's finish parameter is
    // the right one: 5/8.
    GlobalData::sCurPassedLevel = 5;
    SendTaskEvent(TaskEvent::LevelPassed, "3");
    // Capturing starts before "Odd" is accepted and its page is built, so the error is caught at
    // whichever step logs it.
    LogCapture log;
    SendTaskEvent(TaskEvent::GameStart);
    BuildUi();
    ui.group->OnTaskButtonClicked();
    ASSERT_EQ(Pages().size(), 2u);
    TaskInfoPanel& sprint = *Pages()[0];
    EXPECT_EQ(ShownPage(sprint), "TaskInfo");
    EXPECT_EQ(sprint.m_SubInfoPanels[0].m_Object->Get<TaskInfoSubPage>()->m_TaskText->text, "Pass level 3.");
    EXPECT_TRUE(Shown(sprint.m_OkButton));
    EXPECT_FALSE(Shown(sprint.m_NextButton));
    EXPECT_FALSE(Shown(sprint.m_TakeAwardButton));
    EXPECT_TRUE(Shown(sprint.m_ProgressText));
    EXPECT_EQ(sprint.m_ProgressText->text, "5/8");
    EXPECT_EQ(sprint.m_LeftTimeText->text, "3Day(s)");
    // A progress parameter that is not a number hides the progress.
    TaskInfoPanel& odd = *Pages()[1];
    EXPECT_FALSE(Shown(odd.m_ProgressText));
    EXPECT_TRUE(log.Contains("\"eight\" is not a level number", LogLevel::Error));
    // The clock's text follows every frame while shown.
    RunSeconds(1.5);
    // 60 minutes less 1.5 seconds is 3598.5, cut to 3598, which is 59 minutes and 58 seconds.
    EXPECT_EQ(odd.m_LeftTimeText->text, "59:58");
    // OK on an accepted task without a handler closes the menu.
    sprint.m_OkButton->Click();
    EXPECT_EQ(ui.group->m_MenuUpAnimation->Playing(), "TaskMenuDown");
    EXPECT_FALSE(ui.group->m_Closebtn->ActiveSelf());
}

TEST_F(TaskPanelTest, CollectingShowsEachPaidItemInTurn) {
    AddStep("Pay", "GameStart", "", "LevelPassed", "3", 0, {1, 2}, {2, 3});
    // The second slot order and the count of 0 check that an empty slot in front does not stop the
    // one behind it from being shown.
    AddStep("Half", "GameStart", "", "LevelPassed", "4", 0, {2, 1}, {0, 1});
    Start();
    SendTaskEvent(TaskEvent::GameStart);
    SendTaskEvent(TaskEvent::LevelPassed, "3");
    BuildUi();
    ui.group->OnTaskButtonClicked();
    ASSERT_EQ(Pages().size(), 2u);
    TaskInfoPanel& pay = *Pages()[0];
    EXPECT_TRUE(Shown(pay.m_TakeAwardButton));
    EXPECT_FALSE(Shown(pay.m_OkButton));
    // Taken before the click, so the checks measure what was paid, whatever the stock started
    // with.
    const int spins = items->GetItemCnt(1), lasers = items->GetItemCnt(2);
    pay.m_TakeAwardButton->Click();
    // Both items are in the stock right after the click, before a popup is closed. The popups just
    // report what was paid.
    EXPECT_EQ(items->GetItemCnt(1), spins + 2);
    EXPECT_EQ(items->GetItemCnt(2), lasers + 3);
    // The pages are built anew: the collected task has gone.
    ASSERT_EQ(Pages().size(), 1u);
    // The earlier reference to the paid page is not used from here on, since the click replaced
    // the pages.
    EXPECT_EQ(Pages()[0]->mSingleTask, &TaskNamed("Half"));

    TaskAwardPanel& award = *ui.award;
    EXPECT_TRUE(award.m_UIObject->ActiveSelf());
    EXPECT_EQ(TaskAwardPanel::sSpriteButtonInputLayer, 105);
    EXPECT_EQ(award.m_ItemCont->text, "x2");
    EXPECT_EQ(award.m_Text->text, "<size=30><color=yellow>Super Spin</color></size>\nWhirls the cluster.");
    award.OnCloseBtn();
    EXPECT_TRUE(award.m_UIObject->ActiveSelf());
    EXPECT_EQ(award.m_ItemCont->text, "x3");
    award.OnCloseBtn();
    EXPECT_FALSE(award.m_UIObject->ActiveSelf());
    // The layer is static and outlives the panel, so it must be back at 0 once the last popup has
    // closed.
    EXPECT_EQ(TaskAwardPanel::sSpriteButtonInputLayer, 0);

    // A count of 0 is not shown: one popup for the task paying one item.
    SendTaskEvent(TaskEvent::LevelPassed, "4");
    Pages()[0]->OnTakeAwardBtn();
    EXPECT_EQ(award.m_ItemCont->text, "x1");
    award.OnCloseBtn();
    EXPECT_FALSE(award.m_UIObject->ActiveSelf());
}

TEST_F(TaskPanelTest, ShippedTasksUsePagesAndEventsTheGameHas) {
    // Without the variable the test is skipped, not failed, so the suite also runs where the
    // game's assets are absent.
    const char* assets = std::getenv("REEFSPIN_ASSETS");
    if (!assets) GTEST_SKIP() << "REEFSPIN_ASSETS not set";
    // The reset comes before the load so that the loop checks the loaded rows and not those added
    // by the fixture.
    StaticDataMgr::ResetForTests();
    Paths::SetAssetDir(assets);
    StaticDataMgr::Instance().LoadData();
    ASSERT_GE(StaticDataMgr::mInstance->mTaskStepDataMap->size(), 4u);
    for (const TaskStepData& step : *StaticDataMgr::mInstance->mTaskStepDataMap) {
        EXPECT_TRUE(TaskMenuUi::HasPage(step.mPageName)) << step.mID << " " << step.mPageName;
        EXPECT_TRUE(IsTaskEvent(step.mTriggerEventName)) << step.mID;
        EXPECT_TRUE(IsTaskEvent(step.mFinishEventName)) << step.mID;
        EXPECT_FALSE(StringMgr::GetText(step.mDispText).empty()) << step.mID;
        for (std::size_t i = 0; i < step.mAwardItemID.size(); ++i) {
            // An id of 0 marks an unused award slot, and its count is not checked.
            if (step.mAwardItemID[i] == 0) continue;
            EXPECT_NE(StaticDataMgr::mInstance->GetItemData(step.mAwardItemID[i]), nullptr) << step.mID;
            EXPECT_GE(step.mAwardItemCount[i], 1) << step.mID;
            EXPECT_LE(step.mAwardItemCount[i], 3) << step.mID << ": more than a few items";
        }
    }
}

}  // namespace
}  // namespace rs::test
