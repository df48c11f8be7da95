// The score bar's marks and fish, the three-stars tip's limits, the item tip's show count.
#include <any>

#include "platform/Log.h"
#include "events/EventMgr.h"
#include "play/GameLogic.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRect.h"
#include "play/ui/ScoreBar.h"
#include "play/ui/TipOf3Stars.h"
#include "play/ui/UseItemTip.h"
#include "result/ResultFixture.h"

namespace rs::test {
namespace {

// Runs the ball-count bar in a small scene whose numbers are chosen for easy fractions. SetUp has
// to create EventMgr before it registers the "AddStar" handler, and it gives GameLogic the
// thresholds 30, 20 and 10 before a test calls SetMaxBallCount. The tests then drive the bar
// through ScoreBar's static calls and read the result from its fields and from addStars, which
// counts the events raised. The tips further down are checked the same way, through their public
// fields after a set amount of time.
class ScoreBarTest : public ResultUiTest {
protected:
    ScoreBar* bar = nullptr;
    int addStars = 0;
    void SetUp() override {
        ResultUiTest::SetUp();
        World::Create("EventMgr").Add<EventMgr>();
        auto& logic = World::Create("GameLogic").Add<GameLogic>();
        logic.mStarBallCount = {30, 20, 10};
        SceneObject& canvas = UiFactory::CreateCanvas("C");
        SceneObject& barObj = UiFactory::CreatePanel("Bar", canvas, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}), Color::White());
        std::array<SceneObject*, 3> marks{};
        for (int i = 0; i < 3; ++i)
            marks[static_cast<std::size_t>(i)] =
                &UiFactory::CreatePanel("Mark" + std::to_string(i), barObj, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}), Color::White());
        bar = &barObj.Add<ScoreBar>();
        // The component's references are wired by hand, in place of the links a scene would give
        // it, so they must be set before the first SetMaxBallCount.
        bar->m_Bar = barObj.Get<Image>();
        bar->m_StarMarks = marks;
        EventMgr::AddEventHandler("AddStar", EventCallBack::Of(this, "count", [this](const std::any&) { ++addStars; }));
    }
};

// A mark sits where the bar will stand when the count has dropped to its threshold: (40 - 30) / 40
// = 0.25, then 0.5 and 0.75. On the canvas the centres are therefore at x 260, 360 and 460.
TEST_F(ScoreBarTest, MarksSitAtTheirThresholdsAlongTheBar) {
    ScoreBar::SetMaxBallCount(40);
    const float expect[3] = {0.25f, 0.5f, 0.75f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(bar->MarkFraction(i), expect[i]);
        SceneObject* m = bar->m_StarMarks[static_cast<std::size_t>(i)];
        EXPECT_TRUE(m->ActiveSelf());
        // The mark's centre on the canvas: the bar spans x 160..560.
        const Rect rc = m->Get<UiRect>()->CanvasRect();
        EXPECT_NEAR(rc.x + rc.w / 2, 160 + 400 * expect[i], 1e-3f);
    }
    // Setting the maximum places the marks but reaches no threshold, so no star is announced and
    // the fish of marks 1 and 2 stay caged.
    EXPECT_EQ(addStars, 0);
    EXPECT_TRUE(bar->mCaged[1]);
    EXPECT_TRUE(bar->mCaged[2]);
}

TEST_F(ScoreBarTest, FallingToAThresholdFreesTheFishOnceAndUndoCagesItSilently) {
    ScoreBar::SetMaxBallCount(40);
    ScoreBar::SetBallCount(30);
    EXPECT_TRUE(bar->mCaged[1]);
    EXPECT_EQ(addStars, 0) << "mark 0 never fires";
    // Equality counts as reached: 20 frees the fish of mark 1, while mark 2 waits for 10.
    ScoreBar::SetBallCount(20);
    EXPECT_FALSE(bar->mCaged[1]);
    EXPECT_TRUE(bar->mCaged[2]);
    EXPECT_EQ(addStars, 1);
    ScoreBar::SetBallCount(19);
    EXPECT_EQ(addStars, 1) << "already free";
    // Going back above 20, as an undo does, cages the fish again without raising an event, so the
    // total stays at 1.
    ScoreBar::SetBallCount(25);
    EXPECT_TRUE(bar->mCaged[1]);
    EXPECT_EQ(addStars, 1);
}

TEST_F(ScoreBarTest, TheBarRisesAtOneUnitASecondAndNeverFalls) {
    ScoreBar::SetMaxBallCount(40);
    ScoreBar::SetBallCount(20);  // target 0.5
    RunFor(0.25f);
    // At one unit a second, a quarter of a second gives 0.25; the tolerance allows for 0.02 s of
    // frame rounding.
    EXPECT_NEAR(bar->mValue, 0.25f, 0.02f);
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(bar->mValue, 0.5f);
    // A count of 30 would put the target back at 0.25, yet the value must hold at 0.5.
    ScoreBar::SetBallCount(30);
    Frames(10);
    EXPECT_FLOAT_EQ(bar->mValue, 0.5f);
}

TEST_F(ScoreBarTest, AStarIndexOutOfRangeIsAnError) {
    LogCapture log;
    // Three marks make 2 the last valid index, so 3 is the first bad one; it yields a zero vector
    // and a log line.
    EXPECT_EQ(ScoreBar::GetStarWorldPos(3), (Vec3{}));
    EXPECT_TRUE(log.Contains("GetStarWorldPos:idx error"));
}

// --- three-stars tip --------------------------------------------------------------------------

class TipTest : public ResultUiTest {
protected:
    TipOf3Stars* tip = nullptr;
    // The mask and the tap label are built first because the tip needs pointers to both before
    // Show is called.
    void SetUp() override {
        ResultUiTest::SetUp();
        SceneObject& canvas = UiFactory::CreateCanvas("C");
        SceneObject& o = UiFactory::CreateObject("Tip", canvas, RectLayout::Stretch());
        SceneObject& mask = UiFactory::CreatePanel("Mask", o, RectLayout::Stretch(), Color::Black());
        SceneObject& tap = UiFactory::CreateObject("Tap", o, RectLayout::Stretch());
        tip = &o.Add<TipOf3Stars>();
        tip->mBlackMask = mask.Get<Image>();
        tip->mTapToContinue = &tap;
    }
};

TEST_F(TipTest, ClosingIsIgnoredForTwoSecondsThenRunsTheActionOnce) {
    int closed = 0;
    ASSERT_TRUE(TipOf3Stars::ShouldShow());
    TipOf3Stars::Show([&] { ++closed; });
    EXPECT_FALSE(TipOf3Stars::ShouldShow()) << "once per run";
    RunFor(1.5f);
    // Only 1.5 s have passed, so this press must neither close the tip nor be remembered for
    // later.
    tip->OnCloseBtn();
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(tip->IsOpen());
    EXPECT_NEAR(tip->mBlackMask->color.a, 0.5f, 1e-4f) << "the mask reaches half opacity";
    EXPECT_FALSE(tip->mTapToContinue->ActiveSelf());
    // Brings the total to 2.05 s, just past the two-second limit, when the tap label appears and
    // closing starts to work.
    RunFor(0.55f);
    EXPECT_TRUE(tip->mTapToContinue->ActiveSelf());
    tip->OnCloseBtn();
    // The second press arrives after the tip has closed and must not run the action again.
    tip->OnCloseBtn();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(tip->Object().ActiveSelf());
}

TEST_F(TipTest, AtMostTwiceInAll) {
    EXPECT_EQ(Settings::GetInt("TipOf3StarsShowCount", 0), 0);
    TipOf3Stars::Show({});
    EXPECT_EQ(Settings::GetInt("TipOf3StarsShowCount", 0), 1);
    // Clears the once-per-run mark but leaves the count kept in Settings, which is how a restart
    // is imitated.
    TipOf3Stars::ResetStatics();  // a new run
    EXPECT_TRUE(TipOf3Stars::ShouldShow());
    TipOf3Stars::Show({});
    // Without this reset the per-run mark alone would make ShouldShow false, and the stored limit
    // of two would go untested.
    TipOf3Stars::ResetStatics();
    EXPECT_FALSE(TipOf3Stars::ShouldShow());
}

// --- item tip ---------------------------------------------------------------------------------

TEST_F(ResultUiTest, AnItemTipFadesInOnlyForItsFirstRequestsAndThenOnlyChangesItsText) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    SceneObject& o = UiFactory::CreateObject("Tip", canvas, RectLayout::Stretch());
    SceneObject& bg = UiFactory::CreatePanel("Bg", o, RectLayout::Stretch(), Color::Black());
    SceneObject& text = UiFactory::CreateText("T", o, RectLayout::Stretch(), "", 20);
    auto& tip = o.Add<UseItemTip>();
    tip.m_TipBg = bg.Get<Image>();
    tip.m_TipText = text.Get<Text>();
    // With a limit of 2, requests A and B fade in and C is the first one over.
    tip.m_MaxShowCount = 2;
    tip.Show("A");
    EXPECT_TRUE(tip.Fading());
    EXPECT_TRUE(tip.m_TipBg->Enabled());
    RunFor(0.25f);
    EXPECT_NEAR(tip.m_TipBg->color.a, 0.5f, 0.05f);
    // Long enough for the rest of the fade in, the hold and the fade out to finish.
    RunFor(3.0f);
    EXPECT_FALSE(tip.Fading());
    EXPECT_FLOAT_EQ(tip.m_TipBg->color.a, 0.0f) << "faded out, still enabled";
    EXPECT_TRUE(tip.m_TipBg->Enabled());
    tip.Show("B");
    EXPECT_TRUE(tip.Fading());
    RunFor(3.5f);
    tip.Show("C");
    EXPECT_FALSE(tip.Fading()) << "the third request does not fade in";
    // The refused request is not counted, so the counter stops at the limit.
    EXPECT_EQ(tip.mShowedCount, 2);
}

}  // namespace
}  // namespace rs::test
