/*
 * Checks which interface element receives a pointer and what presses, drags and typed text then do
 * to it. Positions are in canvas units with y up, and the fixture's S turns them into screen
 * pixels. Buttons, scroll views and fields react when a frame processes the input, so the tests
 * run a Frame between an event and its check; Tap does this for both press and release. Counters
 * captured by the click handlers show whether a click got through.
 */
#include "UiFixture.h"

#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

using namespace rs;

namespace {
// A 200x100 button centred at (360, 640).
Button& MakeButton(SceneObject& canvas, int& clicks) {
    return UiFactory::CreateButton("B", canvas, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}), "Go",
                                   [&clicks] { ++clicks; });
}
}  // namespace

TEST_F(UiTest, TapOnButtonClicksOnce) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    int clicks = 0;
    MakeButton(canvas, clicks);
    // The button spans x 260 to 460 and y 590 to 690, so this tap hits its centre.
    Tap({360, 640});
    EXPECT_EQ(clicks, 1);
    Tap({100, 100});  // outside
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ReleasingOffTheButtonDoesNotClick) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    int clicks = 0;
    Button& b = MakeButton(canvas, clicks);
    Input::PointerDown(0, S({360, 640}));
    Frame();
    EXPECT_TRUE(b.Pressed());
    EXPECT_EQ(b.Object().Get<Image>()->tint, b.pressedColor);
    // y 900 is above the button's top edge at 690, and the pointer is still down.
    Input::PointerMove(0, S({360, 900}));
    Frame();
    EXPECT_FALSE(b.Pressed());  // the pressed look follows the pointer off
    Input::PointerUp(0, S({360, 900}));
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b.Object().Get<Image>()->tint, b.normalColor);
}

TEST_F(UiTest, DisabledAndHiddenButtonsDoNotClick) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    int clicks = 0;
    Button& b = MakeButton(canvas, clicks);
    b.interactable = false;
    Tap({360, 640});
    EXPECT_EQ(clicks, 0);
    b.interactable = true;
    b.Object().SetActive(false);
    Tap({360, 640});
    EXPECT_EQ(clicks, 0);
    // The bare canvas does not count as interface: with its one button hidden, nothing lies under
    // the pointer.
    EXPECT_FALSE(Input::IsPointerOverUI());
}

TEST_F(UiTest, WhatIsOnTopTakesTheTap) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    int clicks = 0;
    MakeButton(canvas, clicks);
    // A label over the button lets taps through; a panel over it does not.
    SceneObject& label = UiFactory::CreateText("T", canvas, RectLayout::Stretch(), "over", 30);
    Tap({360, 640});
    EXPECT_EQ(clicks, 1);
    SceneObject& cover = UiFactory::CreatePanel("P", canvas, RectLayout::Stretch(), Color{0, 0, 0, 0.5f});
    Tap({360, 640});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UiSystem::Raycast({360, 640}), cover.Get<Panel>());
    // A canvas with a higher order draws, and catches, above.
    cover.SetActive(false);
    // The 50x50 panel on this canvas covers x 335 to 385 and y 615 to 665, so it blocks the
    // button's centre but not x 440.
    SceneObject& top = UiFactory::CreateCanvas("Top", 5);
    UiFactory::CreatePanel("P2", top, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {50, 50}), Color::White());
    Tap({360, 640});
    EXPECT_EQ(clicks, 1);
    Tap({440, 640});  // beside the small panel, still on the button
    EXPECT_EQ(clicks, 2);
    (void)label;
}

TEST_F(UiTest, PointerOverUiAnswersForTheScreenPosition) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    UiFactory::CreatePanel("Bar", canvas, RectLayout::At({0.5f, 0}, {0.5f, 0}, {}, {720, 200}), Color::Black());
    // No frame runs in this test, so the answer has to come from the pointer's current position.
    // The bar covers y 0 to 200: y 100 is on it, y 700 is off it.
    Input::PointerDown(0, S({360, 100}));
    EXPECT_TRUE(Input::IsPointerOverUI());
    EXPECT_TRUE(Input::IsPointerOverUI(0));
    Input::PointerMove(0, S({360, 700}));
    EXPECT_FALSE(Input::IsPointerOverUI());
}

TEST_F(UiTest, ClickHandlerMayDestroyItsButton) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    int clicks = 0;
    Button& b = MakeButton(canvas, clicks);
    SceneObject* obj = &b.Object();
    // Once the tap has run this handler, b and obj both dangle, so the check afterwards looks the
    // button up by name.
    b.AddListener([obj] { World::DestroyImmediate(*obj); });
    Tap({360, 640});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(World::Find("B"), nullptr);
}

TEST_F(UiTest, DragInScrollViewScrollsInsteadOfClicking) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    SceneObject& view = UiFactory::CreatePanel("View", canvas, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400}), Color::Black());
    view.Add<ScrollView>();
    // Content 1000 tall with its top at the view's top.
    SceneObject& content = UiFactory::CreateObject("Content", view, RectLayout::At({0.5f, 1}, {0.5f, 1}, {}, {400, 1000}));
    int clicks = 0;
    UiFactory::CreateButton("Item", content, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -50}, {300, 100}), "",
                            [&clicks] { ++clicks; });
    // The view spans y 440 to 840 and the content hangs from its top, so the item's top edge is at
    // 840 - 50 = 790.
    const Vec2 item{360, 790};
    Tap(item);
    EXPECT_EQ(clicks, 1);
    Input::PointerDown(0, S(item));
    Frame();
    // Ten steps of 20 units take the pointer from 790 to 990, and the content has to follow by the
    // same 200.
    for (int i = 1; i <= 10; ++i) {
        Input::PointerMove(0, S({360, 790 + 20.0f * static_cast<float>(i)}));
        Frame();
    }
    Input::PointerUp(0, S({360, 990}));
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(content.Get<UiRect>()->anchoredPosition.y, 200, 1e-3);
    // The item now lies above the view: cut off, so it takes no taps there.
    EXPECT_EQ(UiSystem::Raycast({360, 990}), nullptr);
    // Dragging far past the end stops with the content's bottom at the view's bottom.
    view.Get<ScrollView>()->ScrollBy({0, 5000});
    // The furthest scroll is the content's height less the view's, 1000 - 400 = 600.
    EXPECT_NEAR(content.Get<UiRect>()->anchoredPosition.y, 600, 1e-3);
    EXPECT_NEAR(view.Get<ScrollView>()->NormalizedPosition(), 1.0f, 1e-4);
}

TEST_F(UiTest, InputFieldTakesFocusAndTyping) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    SceneObject& fo = UiFactory::CreateObject("Field", canvas, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 80}));
    InputField& f = fo.Add<InputField>();
    f.characterLimit = 4;
    std::string ended;
    f.onEndEdit = [&](const std::string& t) { ended = t; };
    UiSystem::TextInput("ignored");
    EXPECT_EQ(f.text, "");
    Tap({360, 640});
    EXPECT_TRUE(f.Focused());
    UiSystem::TextInput("a中");
    // The limit counts characters, not bytes: 中 takes three bytes in UTF-8, yet "a中" leaves room
    // for two more, so b and c fit and d is dropped.
    UiSystem::TextInput("bcd");  // cut at four characters
    EXPECT_EQ(f.text, "a中bc");
    // This key press needs a frame to reach the field, while f.Backspace() below acts on it
    // directly.
    Input::KeyDown("Backspace");
    Frame();
    Input::KeyUp("Backspace");
    EXPECT_EQ(f.text, "a中b");
    f.Backspace();
    EXPECT_EQ(f.text, "a中");
    Tap({100, 100});  // a tap elsewhere ends the edit
    EXPECT_FALSE(f.Focused());
    EXPECT_EQ(ended, "a中");
}
