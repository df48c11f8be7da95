/*
 * Builds a modal popup out of ordinary interface objects and takes it down once it is answered.
 * Show creates a canvas that carries the MessagePopup component, with a full-size blocker under
 * the box and its buttons. Both buttons lead through Confirm or Close into Finish, which hides and
 * destroys the canvas and then runs the matching callback. The popups are found by searching the
 * world's objects, so no separate list of open ones has to be kept in step.
 */
#include "platform/ui/MessagePopup.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace rs {

MessagePopup& MessagePopup::Show(const std::string& title, const std::string& text, const std::string& confirmLabel,
                                 std::function<void()> onConfirm, std::function<void()> onClose) {
    // Each new popup goes above the ones already open.
    int order = kSortingOrder;
    // Popups waiting to be destroyed don't count. With popups open at 1000 and 1001, the new one
    // gets 1002; with none it gets kSortingOrder.
    for (SceneObject* o : World::AllObjects())
        if (o->Get<MessagePopup>() && !o->DestroyPending())
            if (auto* c = o->Get<Canvas>()) order = std::max(order, c->sortingOrder + 1);
    SceneObject& root = UiFactory::CreateCanvas("MessagePopup", order);
    MessagePopup& popup = root.Add<MessagePopup>();
    popup.mTitle = title;
    popup.mText = text;
    popup.mOnConfirm = std::move(onConfirm);
    popup.mOnClose = std::move(onClose);

    SceneObject& dim = UiFactory::CreatePanel("Blocker", root, RectLayout::Stretch(), Color{0, 0, 0, 0.6f});
    SceneObject& box = UiFactory::CreatePanel("Box", dim, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {600, 520}),
                                              Color::Rgb255(24, 70, 120));
    auto& boxPanel = *box.Get<Panel>();
    boxPanel.gradient = true;
    boxPanel.bottomColor = Color::Rgb255(12, 40, 80);
    UiFactory::CreateText("Title", box, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -24}, {540, 80}), title, 48,
                          Color::Rgb255(255, 230, 140));
    UiFactory::CreateText("Text", box, RectLayout::Stretch(40, 150, 40, 120), text, 34);
    MessagePopup* self = &popup;
    // The handlers hold a raw pointer to the popup, so they check this reference to its root
    // object before using it.
    const ObjRef ref = root.Ref();
    UiFactory::CreateButton("Confirm", box, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 36}, {300, 90}), confirmLabel,
                            [self, ref] { if (ref.Alive()) self->Confirm(); }, Color::Rgb255(60, 180, 90));
    UiFactory::CreateButton("Close", box, RectLayout::At({1, 1}, {0.5f, 0.5f}, {-10, -10}, {70, 70}), "X",
                            [self, ref] { if (ref.Alive()) self->Close(); }, Color::Rgb255(200, 70, 60));
    return popup;
}

MessagePopup* MessagePopup::Current() {
    MessagePopup* top = nullptr;
    // The highest sortingOrder wins, and between equal ones the first found stays. Hidden and
    // closing popups are passed over.
    int order = -1;
    for (SceneObject* o : World::AllObjects()) {
        if (!o->ActiveInHierarchy() || o->DestroyPending()) continue;
        auto* p = o->Get<MessagePopup>();
        auto* c = o->Get<Canvas>();
        if (p && !p->mClosing && c && c->sortingOrder > order) {
            top = p;
            order = c->sortingOrder;
        }
    }
    return top;
}

void MessagePopup::Finish(const std::function<void()>& action) {
    // Only the first answer counts: a second Confirm or Close, even from inside the callback, does
    // nothing.
    if (mClosing) return;
    mClosing = true;
    // `action` refers to a member of this popup, so it is copied before Destroy and the call
    // doesn't depend on the popup still existing.
    const auto run = action;
    // The popup is hidden before the callback runs, so Current no longer returns it there and the
    // callback can open another.
    Object().SetActive(false);
    Object().Destroy();
    if (run) run();
}

void MessagePopup::Confirm() { Finish(mOnConfirm); }
void MessagePopup::Close() { Finish(mOnClose); }

}  // namespace rs
