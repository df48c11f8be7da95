// The screen transition's timing and dropping, the folding in-level menu, gem payments.
#include "menus/Context.h"
#include "menus/GUIManager.h"
#include "menus/GameMenuBtn.h"
#include "menus/ScreenSwitchBlackout.h"
#include "platform/scene/World.h"
#include "platform/ui/MessagePopup.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRect.h"
#include "progress/GlobalData.h"
#include "result/ResultFixture.h"

namespace rs::test {
namespace {

using BlackoutTest = ResultUiTest;

TEST(BlackoutTiming, FadeIsAThirdCappedAtFourTenths) {
    // The fade is the smaller of time / 3 and 0.4, and the hold is what two fades leave. For 1.5 s
    // a third is 0.5, capped to 0.4, so the hold is 1.5 - 0.8 = 0.7. For 0.9 s all three parts are
    // 0.3.
    struct Case {
        float time, fade, hold;
    } cases[] = {{1.5f, 0.4f, 0.7f}, {0.9f, 0.3f, 0.3f}, {0.3f, 0.1f, 0.1f}, {3.0f, 0.4f, 2.2f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(ScreenSwitchBlackout::FadeTime(c.time), c.fade, 1e-5f) << c.time;
        EXPECT_NEAR(ScreenSwitchBlackout::HoldTime(c.time), c.hold, 1e-5f) << c.time;
    }
}

TEST_F(BlackoutTest, ActionRunsOnceWhenDarkAfterOnePointOneSeconds) {
    int runs = 0;
    // With 1.5 s the mask fades in until 0.4 s, stays dark until 1.1 s, when the action runs, and
    // fades out until 1.5 s. The checks below fall on either side of these moments.
    ASSERT_TRUE(ScreenSwitchBlackout::Show(1.5f, [&] { ++runs; }));
    RunFor(0.2f);
    EXPECT_NEAR(ScreenSwitchBlackout::MaskAlpha(), 0.5f, 0.05f) << "half way through the fade-in";
    RunFor(0.85f);  // 1.05 s
    EXPECT_EQ(runs, 0);
    EXPECT_FLOAT_EQ(ScreenSwitchBlackout::MaskAlpha(), 1.0f);
    RunFor(0.1f);  // 1.15 s
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ScreenSwitchBlackout::IsRunning());
    RunFor(0.3f);  // 1.45 s
    EXPECT_TRUE(ScreenSwitchBlackout::IsRunning());
    // 0.05 s of the 0.4 s fade-out is left, so the alpha is about 0.125.
    EXPECT_LT(ScreenSwitchBlackout::MaskAlpha(), 0.2f);
    RunFor(0.1f);  // 1.55 s
    EXPECT_FALSE(ScreenSwitchBlackout::IsRunning());
    EXPECT_EQ(runs, 1);
}

TEST_F(BlackoutTest, ASecondRequestDuringATransitionIsDroppedWithItsAction) {
    int first = 0, second = 0;
    ASSERT_TRUE(ScreenSwitchBlackout::Show(1.5f, [&] { ++first; }));
    RunFor(0.5f);
    // A refused request returns false and its action is thrown away, not queued behind the running
    // one.
    EXPECT_FALSE(ScreenSwitchBlackout::Show(1.5f, [&] { ++second; }));
    // Brings the clock to 1.7 s, past the end of the first transition, so the next request can be
    // accepted.
    RunFor(1.2f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Once it has ended, a new one runs.
    EXPECT_TRUE(ScreenSwitchBlackout::Show(1.5f, [&] { ++second; }));
    RunFor(1.6f);
    EXPECT_EQ(second, 1);
}

TEST_F(BlackoutTest, TheTransitionSurvivesTheSceneItsActionOpens) {
    World::RegisterScene("Other", [] { World::Create("OtherRoot"); });
    int runs = 0;
    // The action runs in the dark at 1.1 s and replaces the scene, with the 0.4 s fade-out still
    // to come. The transition therefore must not depend on an object of the old scene.
    ScreenSwitchBlackout::Show(1.5f, [&] {
        ++runs;
        World::OpenScene("Other");
    });
    RunFor(1.6f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(World::CurrentScene(), "Other");
    EXPECT_FALSE(ScreenSwitchBlackout::IsRunning()) << "the fade-out finished over the new scene";
}

// --- folding menu ---------------------------------------------------------------------------

class MenuTest : public ResultUiTest {
protected:
    GameMenuBtn* menu = nullptr;
    SceneObject* b[3] = {};
    void SetUp() override {
        // The base class comes first because it makes the fresh world that the canvas below is
        // built in.
        ResultUiTest::SetUp();
        SceneObject& canvas = UiFactory::CreateCanvas("C");
        SceneObject& root = UiFactory::CreateObject("Menu", canvas, RectLayout::Stretch());
        menu = &root.Add<GameMenuBtn>();
        const float ys[3] = {300, 200, 100};  // the anchor (last) at 100
        for (int i = 0; i < 3; ++i) {
            b[i] = &UiFactory::CreateObject("Sub" + std::to_string(i), root, RectLayout::At({0, 0}, {0.5f, 0.5f}, {50, ys[i]}, {40, 40}));
            // The order in the list matters: the last button is the anchor, and the others fold
            // out from its place.
            menu->m_SubMenuBtns.push_back(b[i]);
        }
        // Seven frames are 0.117 s, just past the moment of recording; toggling earlier would have
        // no positions to unfold to.
        Frames(7);  // the positions are recorded 0.1 s after start
        ASSERT_TRUE(menu->Ready());
    }
    float Y(int i) const { return b[i]->Get<UiRect>()->anchoredPosition.y; }
};

TEST_F(MenuTest, StartsFoldedAndHidden) {
    for (SceneObject* s : b) EXPECT_FALSE(s->ActiveSelf());
    EXPECT_FALSE(menu->mSubMenuVisible);
    // The recorded place is the laid-out one, whatever the button's place while folded.
    EXPECT_FLOAT_EQ(menu->mSubMenuBtnInitPosList[0].y, 300);
}

TEST_F(MenuTest, FoldOutStartsTheButtonNearestTheAnchorFirstAndNeverMovesTheAnchor) {
    menu->ToggleSubmenu();
    EXPECT_TRUE(menu->mSubMenuVisible);
    for (SceneObject* s : b) EXPECT_TRUE(s->ActiveSelf());
    // On the toggle every button appears at the anchor's height of 100; only afterwards do they
    // move apart, one 0.05 s after the other.
    EXPECT_FLOAT_EQ(Y(0), 100);
    EXPECT_FLOAT_EQ(Y(1), 100);
    Frames(3);  // 0.05 s: button 1 starts now, button 0 waits until 0.1 s
    EXPECT_FLOAT_EQ(Y(0), 100);
    // Five frames are 0.083 s, between the two starts. Four more make 0.15 s, when button 0 is
    // moving too.
    Frames(2);
    EXPECT_NE(Y(1), 100) << "button 1 has started";
    EXPECT_FLOAT_EQ(Y(0), 100) << "button 0 starts at 0.1 s";
    Frames(4);
    EXPECT_NE(Y(0), 100);
    // At 29 frames, 0.483 s, both moves are over and the buttons rest at their recorded heights.
    Frames(20);
    EXPECT_NEAR(Y(0), 300, 1e-3f);
    EXPECT_NEAR(Y(1), 200, 1e-3f);
    EXPECT_FLOAT_EQ(Y(2), 100);
}

TEST_F(MenuTest, FoldInHidesAllThreeAfterAQuarterSecond) {
    menu->ToggleSubmenu();
    // Half a second lets the fold-out finish, so this test sees a fold-in from rest.
    Frames(30);
    menu->ToggleSubmenu();
    EXPECT_FALSE(menu->mSubMenuVisible);
    // The buttons are hidden at 0.25 s, which is frame 15, so the checks sit one frame before it
    // and one after.
    Frames(14);  // 0.233 s
    EXPECT_TRUE(b[2]->ActiveSelf());
    Frames(2);  // 0.267 s
    for (SceneObject* s : b) EXPECT_FALSE(s->ActiveSelf());
}

TEST_F(MenuTest, TwoQuickTogglesEndFoldedInAndHidden) {
    menu->ToggleSubmenu();
    // The second toggle comes at 0.033 s, before button 1 is due to start at 0.05 s. The delayed
    // starts of the fold-out must not bring the buttons back.
    Frames(2);
    menu->ToggleSubmenu();
    Frames(30);
    EXPECT_FALSE(menu->mSubMenuVisible);
    for (SceneObject* s : b) EXPECT_FALSE(s->ActiveSelf());
    EXPECT_FALSE(menu->Folding());
}

// --- gems -------------------------------------------------------------------------------------

using GemTest = ResultUiTest;

TEST_F(GemTest, ExactlyThePriceBuysAndLeavesNothing) {
    GlobalData::sGem = 20;
    int done = 0;
    // The callback runs inside the call, so its count can be checked without running a frame.
    EXPECT_TRUE(Context::BuyWithGem(20, [&] { ++done; }));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(GlobalData::sGem, 0);
    EXPECT_EQ(MessagePopup::Current(), nullptr);
}

TEST_F(GemTest, OneGemShortTakesNothingAndOffersTheShopAtItsGems) {
    GlobalData::sGem = 19;
    int done = 0;
    EXPECT_FALSE(Context::BuyWithGem(20, [&] { ++done; }));
    EXPECT_EQ(done, 0);
    EXPECT_EQ(GlobalData::sGem, 19);
    MessagePopup* popup = MessagePopup::Current();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Title(), "Not enough gems!");
    EXPECT_EQ(popup->Message(), "You're out of gems. Visit the Shop to get some more!");
    // The shop opens only when the player confirms; a frame then passes before the panel is looked
    // up.
    popup->Confirm();
    Frames(1);
    ShopPanel* shop = GUIManager::Shop();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->Object().ActiveSelf());
    EXPECT_EQ(shop->mSection, ShopPanel::Section::Gems);
}

TEST_F(GemTest, ThePanelHolderReturnsTheSamePanel) {
    SceneObject* a = GUIManager::GetPanel(GUIManager::kShop);
    SceneObject* b = GUIManager::GetPanel(GUIManager::kShop);
    EXPECT_EQ(a, b);
    // An unknown name gives null, so callers must check the result.
    EXPECT_EQ(GUIManager::GetPanel("NoSuchPanel"), nullptr);
}

}  // namespace
}  // namespace rs::test
