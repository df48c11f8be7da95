/*
 * Checks the message popup from opening to removal: it blocks what lies beneath, reports one
 * outcome through its callbacks, and hands back to an earlier popup when closed. Buttons are found
 * by their path below the popup's object and tapped at their centre.
 */
#include "UiFixture.h"

#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/MessagePopup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

using namespace rs;

namespace {
// The result is in canvas units, as Tap expects. The path must exist, since the child is
// dereferenced unchecked.
Vec2 Centre(const char* path, SceneObject& root) {
    return root.FindChild(path)->Get<UiRect>()->CanvasRect().Center();
}
}  // namespace

TEST_F(UiTest, PopupIsModalAndConfirms) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    int under = 0, confirmed = 0, closed = 0;
    // Stretched over the whole canvas, so a tap anywhere that gets past the popup is counted.
    UiFactory::CreateButton("Under", canvas, RectLayout::Stretch(), "", [&] { ++under; });
    MessagePopup& p = MessagePopup::Show("Title", "Body", "Buy", [&] { ++confirmed; }, [&] { ++closed; });
    SceneObject& root = p.Object();
    EXPECT_EQ(MessagePopup::Current(), &p);
    EXPECT_EQ(root.FindChild("Blocker/Box/Confirm/Label")->Get<Text>()->text, "Buy");
    EXPECT_EQ(root.FindChild("Blocker/Box/Title")->Get<Text>()->text, "Title");
    Tap({20, 20});  // the dimmed screen takes it
    EXPECT_EQ(under, 0);
    EXPECT_NE(MessagePopup::Current(), nullptr);
    Tap(Centre("Blocker/Box/Confirm", root));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(MessagePopup::Current(), nullptr);
    // Current is already null after the tap; the object is looked for only after one more frame.
    Frame();
    EXPECT_EQ(World::Find("MessagePopup"), nullptr);
    Tap({20, 20});
    EXPECT_EQ(under, 1);
}

TEST_F(UiTest, PopupCloseButtonCallsOnCloseOnly) {
    int confirmed = 0, closed = 0;
    MessagePopup& p = MessagePopup::Show("T", "B", "OK", [&] { ++confirmed; }, [&] { ++closed; });
    Tap(Centre("Blocker/Box/Close", p.Object()));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(confirmed, 0);
    // Closing twice before the popup is gone (a double tap) calls onClose once.
    MessagePopup& q = MessagePopup::Show("T", "B", "OK", [&] { ++confirmed; }, [&] { ++closed; });
    // No frame runs between these calls, so the popup object still exists. The first Close raises
    // closed from 1 to 2, and the later Close and Confirm must do nothing.
    q.Close();
    q.Close();
    q.Confirm();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(confirmed, 0);
}

TEST_F(UiTest, SecondPopupOpensAboveTheFirst) {
    MessagePopup& a = MessagePopup::Show("A", "", "OK");
    MessagePopup& b = MessagePopup::Show("B", "", "OK");
    EXPECT_EQ(MessagePopup::Current(), &b);
    b.Close();
    EXPECT_EQ(MessagePopup::Current(), &a);
}
