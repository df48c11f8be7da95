// The keys' and pad's focus between interface buttons: the nearest button in an arrow's
// direction over a table of layouts, where a layer starts, and the focus driven through the
// interface's frame like the program does (reveal, move, press, a modal popup, Back, the pad).
#include "UiFixture.h"

#include <string>
#include <vector>

#include "platform/input/InputMap.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/MessagePopup.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiFocus.h"

using namespace rs;
using Dir = UiFocus::Dir;

namespace {

// A 100x60 rectangle centred at (x, y).
Rect At(float x, float y, float w = 100, float h = 60) { return {x - w / 2, y - h / 2, w, h}; }

// One question to UiFocus::Nearest: want is an index into rects, or -1 when nothing lies that way.
// The from rectangle may itself be in rects, as in the grid cases, and must then not be picked.
struct NearestCase {
    const char* what;
    Rect from;
    std::vector<Rect> rects;
    Dir dir;
    int want;
};

}  // namespace

TEST(FocusNearest, PicksTheNearestButtonThatWay) {
    // A 3x3 grid, 200 apart: index = row * 3 + column, row 0 at the top (y grows upwards).
    std::vector<Rect> grid;
    // Index 4 is row 1, column 1, centred at (360, 800). Up from it is index 1 at (360, 1000),
    // because a smaller row lies higher.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) grid.push_back(At(160.0f + 200.0f * col, 1000.0f - 200.0f * row));
    const Rect centre = grid[4];
    // Being near does not decide alone. From (360, 600), the button at (620, 700) is 100 up but
    // its left edge, 570, is 160 beyond the start's right edge, 410, so the one 400 straight up
    // wins. The button at (440, 720) starts at 390 and overlaps the start sideways, so being
    // nearer lets it win over the same far button.
    const std::vector<NearestCase> cases{
        {"grid centre, up", centre, grid, Dir::Up, 1},
        {"grid centre, down", centre, grid, Dir::Down, 7},
        {"grid centre, left", centre, grid, Dir::Left, 3},
        {"grid centre, right", centre, grid, Dir::Right, 5},
        {"top-left corner, up: nothing", grid[0], grid, Dir::Up, -1},
        {"top-left corner, left: nothing", grid[0], grid, Dir::Left, -1},
        {"bottom-right corner, right: nothing", grid[8], grid, Dir::Right, -1},
        {"top-left corner, down", grid[0], grid, Dir::Down, 3},
        // Straight ahead but far beats near but off to the side.
        {"straight ahead wins over a nearer one well off to the side", At(360, 600), {At(620, 700), At(360, 1000)}, Dir::Up, 1},
        {"slightly off to the side and near wins over far ahead", At(360, 600), {At(440, 720), At(360, 1000)}, Dir::Up, 0},
        // Overlapping sideways counts as straight ahead.
        {"a wide bar below overlaps: it is ahead", At(200, 600), {At(360, 300, 600, 80), At(150, 520, 40, 40)}, Dir::Down, 1},
        {"of two in a row below, the nearer one", At(360, 900), {At(360, 300), At(360, 600)}, Dir::Down, 1},
        // Only what lies beyond the centre counts: a button level with it is not "up".
        {"a neighbour in the same row is not up", At(360, 600), {At(560, 600)}, Dir::Up, -1},
        {"only a far-off button that way is still found", At(100, 100), {At(650, 1200)}, Dir::Right, 0},
        {"no buttons at all", At(360, 600), {}, Dir::Left, -1},
    };
    for (const NearestCase& c : cases) EXPECT_EQ(UiFocus::Nearest(c.from, c.rects, c.dir), c.want) << c.what;
}

// Each rule decides where the ones before it tie: the marked button, then size, then height, then
// the left side. The marks are matched to the rectangles by index and may be left out. An empty
// list gives -1.
TEST(FocusDefault, MarkedFirstThenLargestThenHighest) {
    EXPECT_EQ(UiFocus::Default({}), -1);
    EXPECT_EQ(UiFocus::Default({At(0, 0), At(0, 0, 300, 100), At(0, 0)}), 1) << "the largest";
    EXPECT_EQ(UiFocus::Default({At(100, 200), At(100, 900), At(100, 500)}), 1) << "equal sizes: the highest";
    EXPECT_EQ(UiFocus::Default({At(400, 500), At(100, 500)}), 1) << "level: the leftmost";
    EXPECT_EQ(UiFocus::Default({At(0, 0, 300, 100), At(0, 0)}, {false, true}), 1) << "a marked one beats size";
}

namespace {

class FocusTest : public UiTest {
protected:
    // A test may load its own key mapping, which is kept outside the fixture. The reset keeps it
    // from reaching the next test.
    void SetUp() override {
        UiTest::SetUp();
        InputMap::Reset();
    }
    // One full press: a frame with the key down and a frame after its release. The second frame
    // lets the same key count as a new press in the next call.
    void Key(const char* name) {
        Input::KeyDown(name);
        Frame();
        Input::KeyUp(name);
        Frame();
    }
    void Pad(const char* name) {
        Input::PadButtonDown(name);
        Frame();
        Input::PadButtonUp(name);
        Frame();
    }
    // Gives an empty name both when no button has the focus and when the focus is there but its
    // ring is hidden.
    static std::string FocusName() {
        Button* b = UiFocus::Focused();
        return UiFocus::Shown() && b ? b->Object().Name() : "";
    }
    // A column of three buttons (Top, Middle large, Bottom) and one to the right of Middle.
    void BuildMenu(SceneObject& canvas) {
        // The click handler keeps the name pointer after this call has returned, which works
        // because the names are string literals.
        auto make = [&](const char* name, Vec2 at, Vec2 size) {
            UiFactory::CreateButton(name, canvas, RectLayout::At({0, 0}, {0.5f, 0.5f}, at, size), name,
                                    [this, name] { clicked.push_back(name); });
        };
        // Middle is the largest, so the focus starts there when nothing else decides. Side shares
        // its height of 700 and is reached by Right; the other two lie straight above and below
        // it.
        make("Top", {360, 900}, {200, 80});
        make("Middle", {360, 700}, {300, 100});
        make("Bottom", {360, 500}, {200, 80});
        make("Side", {620, 700}, {120, 80});
    }
    std::vector<std::string> clicked;
};

}  // namespace

TEST_F(FocusTest, ArrowsRevealThenMoveAndReturnPressesOnlyTheFocusedButton) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    BuildMenu(canvas);
    Frame();
    EXPECT_EQ(FocusName(), "") << "no ring before a key is used";
    Key("Down");
    EXPECT_EQ(FocusName(), "Middle") << "the first key shows where the focus starts (the largest)";
    // The moves start from Middle. The second Down finds nothing below Bottom, so the focus stays
    // there instead of wrapping round to the top.
    const std::vector<std::pair<const char*, const char*>> moves{
        {"Down", "Bottom"}, {"Down", "Bottom"}, {"Up", "Middle"}, {"Right", "Side"}, {"Left", "Middle"}, {"Up", "Top"}};
    for (const auto& [key, want] : moves) {
        Key(key);
        EXPECT_EQ(FocusName(), want) << "after " << key;
    }
    // Return presses the focused button once, and nothing later in the frame sees the key.
    Input::KeyDown("Return");
    // The frame and BeginFrame are run apart here, so the key state can still be read after the
    // interface has handled it and before it is cleared.
    FrameLoop::Frame(1.0f / 60);
    EXPECT_FALSE(Input::GetKeyDown("Return")) << "the key was taken by the focus";
    EXPECT_FALSE(InputMap::GetButtonDown("Fire"));
    Input::BeginFrame();
    Input::KeyUp("Return");
    Frame();
    // Exactly one entry, so neither the release nor the frame after it pressed the button again.
    EXPECT_EQ(clicked, std::vector<std::string>{"Top"});
    // A mouse click moves the focus and hides no ring.
    Tap({360, 500});
    EXPECT_EQ(FocusName(), "Bottom");
    EXPECT_EQ(clicked.back(), "Bottom");
}

TEST_F(FocusTest, AModalPopupKeepsTheFocusAndBackClosesItAndReturnsTheFocus) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    BuildMenu(canvas);
    Key("Down");
    // The second press takes the focus off Middle, the default. Finding Bottom again after the
    // popup then proves that the focus was remembered and not chosen anew.
    Key("Down");
    ASSERT_EQ(FocusName(), "Bottom");
    bool closed = false;
    MessagePopup::Show("Notice", "Text", "OK", {}, [&closed] { closed = true; });
    Frame();
    ASSERT_NE(MessagePopup::Current(), nullptr);
    const SceneObject& popup = MessagePopup::Current()->Object();
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(UiFocus::Candidates().empty());
    for (Button* b : UiFocus::Candidates()) EXPECT_TRUE(b->Object().IsDescendantOf(popup)) << b->Object().Name();
    EXPECT_EQ(FocusName(), "Confirm") << "the popup's largest button";
    Key("Left");
    EXPECT_EQ(FocusName(), "Confirm") << "nothing under the dim can be reached";
    Key("Escape");
    EXPECT_TRUE(closed) << "Back pressed the popup's close button";
    EXPECT_TRUE(clicked.empty());
    Frame();
    EXPECT_EQ(FocusName(), "Bottom") << "back where it was before the popup";
}

TEST_F(FocusTest, BackRunsTheTopLayersHandlerAndButtonsMarkedOffTakeNoFocus) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    BuildMenu(canvas);
    World::Find("Middle")->Get<Button>()->keyFocus = false;
    int backs = 0;
    canvas.Add<BackHandler>().onClose = [&backs] { ++backs; };
    // The first key reveals the starting focus and does not move it. Top and Bottom are equally
    // large at 200x80, both larger than Side, so the higher one is chosen.
    Key("Up");
    EXPECT_EQ(FocusName(), "Top") << "Middle is marked off: Top is the largest left";
    Key("Down");
    EXPECT_EQ(FocusName(), "Bottom") << "Down skips the marked-off button";
    Key("Escape");
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(clicked.empty());
    // A layer with no handler and no close button leaves Escape to the scene.
    canvas.Remove<BackHandler>();
    Input::KeyDown("Escape");
    FrameLoop::Frame(1.0f / 60);
    // The key is still visible after the interface's frame, the opposite of Return above: a key
    // that no layer handles must not be swallowed.
    EXPECT_TRUE(Input::GetKeyDown("Escape"));
    Input::BeginFrame();
    Input::KeyUp("Escape");
}

TEST_F(FocusTest, ThePadMovesAndPressesAndTheHintNamesItsButtons) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    BuildMenu(canvas);
    EXPECT_EQ(Input::LastDevice(), InputDevice::Pointer);
    // As with the keyboard, the first press only reveals the focus; the next one moves it.
    Pad("dpdown");
    EXPECT_EQ(Input::LastDevice(), InputDevice::Gamepad);
    EXPECT_EQ(FocusName(), "Middle");
    Pad("dpright");
    EXPECT_EQ(FocusName(), "Side");
    // The stick pushed left moves once, however long it is held within the repeat delay.
    Input::PadAxis("leftx", -1.0f);
    Frame();
    Frame();
    // The stick goes back to rest before the next push, as a released key does.
    Input::PadAxis("leftx", 0.0f);
    Frame();
    EXPECT_EQ(FocusName(), "Middle");
    Input::PadAxis("lefty", -1.0f);  // up on the stick
    Frame();
    Input::PadAxis("lefty", 0.0f);
    Frame();
    EXPECT_EQ(FocusName(), "Top");
    Pad("a");
    EXPECT_EQ(clicked, std::vector<std::string>{"Top"});
    EXPECT_EQ(UiFocus::MenuHint(InputDevice::Gamepad), "D-pad move  \u00b7  A press  \u00b7  B back");
    EXPECT_EQ(UiFocus::MenuHint(InputDevice::Keyboard), "\u2191\u2193\u2190\u2192 move  \u00b7  Return press  \u00b7  Esc back");
    // The hint follows the mapping.
    std::string error;
    // The text names Submit alone. The hint then shows E for it while the arrows and Esc stay, so
    // buttons that are not named keep their mapping.
    ASSERT_TRUE(InputMap::LoadText(R"({"buttons":{"Submit":{"keys":["E"],"pad":["x"]}}})", "test", error)) << error;
    EXPECT_EQ(UiFocus::MenuHint(InputDevice::Keyboard), "\u2191\u2193\u2190\u2192 move  \u00b7  E press  \u00b7  Esc back");
    Key("E");
    EXPECT_EQ(clicked.size(), 2u) << "E presses now";
}

TEST_F(FocusTest, AButtonOutsideItsScrollViewIsReachedAndScrolledIntoView) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    SceneObject& view = UiFactory::CreatePanel("View", canvas, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 400}), Color::Black());
    view.Add<ScrollView>();
    SceneObject& content = UiFactory::CreateObject("Content", view, RectLayout::At({0.5f, 1}, {0.5f, 1}, {}, {400, 1000}));
    // The items hang 200 apart from the top of the content, from -50 down to -850, while the view
    // is 400 high, so the last ones start outside it.
    for (int i = 0; i < 5; ++i)
        UiFactory::CreateButton("Item" + std::to_string(i), content, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -50.0f - 200.0f * i}, {300, 100}),
                                "", [] {});
    Frame();
    EXPECT_EQ(UiFocus::Candidates().size(), 5u) << "the items below the view count too";
    Key("Down");
    // All items are equally large, so the highest one gets the starting focus.
    ASSERT_EQ(FocusName(), "Item0");
    // Four presses walk from Item0 to Item4. The focus must move on to items that are still
    // outside the view and bring them in.
    for (int i = 1; i < 5; ++i) Key("Down");
    EXPECT_EQ(FocusName(), "Item4");
    const Rect item = World::Find("Item4")->Get<UiRect>()->CanvasRect();
    const Rect v = view.Get<UiRect>()->CanvasRect();
    // Both rectangles are in canvas coordinates. Checking the lower and the upper edge makes sure
    // the whole item is inside the view, not just a part of it.
    EXPECT_GE(item.y, v.y) << "scrolled up into the view";
    EXPECT_LE(item.y + item.h, v.y + v.h);
}
