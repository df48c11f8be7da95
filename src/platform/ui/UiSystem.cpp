/*
 * Draws the interface and routes the pointer, both through one depth-first Walk over the root
 * canvases, so what is drawn last is also what the pointer hits first. ProcessInput reads a press,
 * a hold and a release in that order and keeps what it must remember between frames in a single
 * PointerState. A press may hold a button and a scroll view at once, and the distance dragged
 * decides which of them gets it. Wheel, paging keys and UiFocus follow once the pointer has been
 * dealt with.
 */
#include "platform/ui/UiSystem.h"

#include "platform/scene/LiveList.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiRect.h"

namespace rs {
namespace {

// A drag further than this (canvas units) is a scroll, not a tap.
constexpr float kDragThreshold = 12.0f;
// Canvas units one wheel notch scrolls, and the share of the view a page key scrolls.
constexpr float kWheelStep = 120.0f;
constexpr float kPageShare = 0.8f;

// Lives across frames, so scene objects are kept as handles that can be checked for life. The
// focused field is a raw pointer and goes with focusObj: FocusedField drops it once that handle is
// dead, so read it through there.
struct PointerState {
    ObjRef pressed;    // object of the pressed button
    ObjRef scrolling;  // object of the scroll view being dragged
    Vec2 downAt;
    Vec2 last;
    bool down = false;
    bool dragging = false;
    InputField* focus = nullptr;
    ObjRef focusObj;
};

PointerState& P() {
    static PointerState p;
    return p;
}

// Takes active canvases without a parent; a canvas nested in another is reached by Walk from its
// root. The stable sort keeps the live list's order among equal sortingOrder values.
std::vector<SceneObject*> Canvases() {
    std::vector<Canvas*> live;
    for (Canvas* c : LiveList<Canvas>::Items())
        if (c->IsActive() && !c->Object().Parent()) live.push_back(c);
    std::stable_sort(live.begin(), live.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<SceneObject*> out;
    out.reserve(live.size());
    for (Canvas* c : live) out.push_back(&c->Object());
    return out;
}

// Depth-first walk in drawing order; `clip` is the canvas rectangle visible at that depth.
template <class Fn>
void Walk(SceneObject& o, const Rect& clip, Fn&& fn) {
    if (!o.ActiveInHierarchy()) return;
    // A scroll view narrows the clip for its children, while fn receives the clip from above for
    // the view itself. Objects without a UiRect are not passed to fn, but their children are still
    // walked.
    Rect inner = clip;
    const UiRect* r = o.Get<UiRect>();
    if (r) {
        const Rect rc = r->CanvasRect();
        fn(o, rc, clip);
        if (auto* sv = o.Get<ScrollView>(); sv && sv->Enabled()) inner = Rect::Intersect(clip, rc);
    }
    for (SceneObject* child : o.Children()) Walk(*child, inner, fn);
}

// Canvas y grows upward from the bottom and pixel y downward from the top, so the rectangle's
// upper edge becomes its y. With scale 2, no offset and a screen 1000 high, y 100 and height 50
// give a pixel y of 1000 - 300 = 700 and a height of 100.
Rect ToPixels(const Rect& c, Vec2 screen) {
    const float s = Canvas::ScaleFor(screen);
    const Vec2 off = Canvas::OffsetFor(screen);
    return {off.x + c.x * s, screen.y - (off.y + (c.y + c.h) * s), c.w * s, c.h * s};
}

template <class T>
T* InAncestors(SceneObject* o) {
    // Starts at o itself and looks at the canvas object too before stopping there.
    for (; o; o = o->Parent()) {
        if (T* t = o->Get<T>(); t && t->IsActive()) return t;
        if (o->Get<Canvas>()) break;
    }
    return nullptr;
}

bool OverUiTest(Vec2 screen) { return UiSystem::IsOverUi(screen); }

}  // namespace

void UiSystem::CollectDraws(std::vector<DrawCommand>& out) {
    const Vec2 screen = Camera::ScreenSize();
    const float scale = Canvas::ScaleFor(screen);
    for (SceneObject* canvas : Canvases()) {
        Rect currentClip = Canvas::Bounds();
        // Clips are closed when the walk leaves a scroll view's subtree; track by depth.
        struct Open {
            SceneObject* obj;
            Rect prev;
        };
        std::vector<Open> open;
        auto closeUntil = [&](SceneObject& o) {
            // Objects arrive depth first, so the first one outside the innermost open scroll view
            // means that view's subtree is finished. Several views can close at once, innermost
            // first.
            while (!open.empty() && !o.IsDescendantOf(*open.back().obj)) {
                currentClip = open.back().prev;
                open.pop_back();
                DrawCommand pop;
                pop.kind = DrawKind::ClipPop;
                out.push_back(pop);
            }
        };
        Walk(*canvas, Canvas::Bounds(), [&](SceneObject& o, const Rect& rc, const Rect&) {
            closeUntil(o);
            for (const auto& comp : o.Components())
                if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->Enabled()) g->Collect(ToPixels(rc, screen), scale, out);
            if (auto* sv = o.Get<ScrollView>(); sv && sv->Enabled()) {
                // Opened after the object's own graphics were collected, so a scroll view's
                // background is clipped by the outer views but not by itself.
                open.push_back({&o, currentClip});
                // Intersecting with the current clip keeps a nested view from drawing outside the
                // one around it; the pushed rectangle is already the combined one.
                currentClip = Rect::Intersect(currentClip, rc);
                DrawCommand push;
                push.kind = DrawKind::ClipPush;
                push.rect = ToPixels(currentClip, screen);
                out.push_back(push);
            }
        });
        // No later object closes the views at the end of the walk, so they are closed here to keep
        // pushes and pops paired before the next canvas.
        while (!open.empty()) {
            open.pop_back();
            DrawCommand pop;
            pop.kind = DrawKind::ClipPop;
            out.push_back(pop);
        }
    }
    UiFocus::CollectDraws(out);
}

std::vector<SceneObject*> UiSystem::DrawOrder() {
    std::vector<SceneObject*> out;
    for (SceneObject* canvas : Canvases())
        Walk(*canvas, Canvas::Bounds(), [&](SceneObject& o, const Rect&, const Rect&) { out.push_back(&o); });
    return out;
}

Graphic* UiSystem::Raycast(Vec2 p) {
    Graphic* hit = nullptr;
    // The last graphic drawn under the point is the one on top.
    for (SceneObject* canvas : Canvases())
        Walk(*canvas, Canvas::Bounds(), [&](SceneObject& o, const Rect& rc, const Rect& clip) {
            // The clip test keeps content scrolled out of its view from catching the pointer.
            if (!rc.Contains(p) || !clip.Contains(p)) return;
            for (const auto& comp : o.Components())
                if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->Enabled() && g->raycastTarget) hit = g;
        });
    return hit;
}

bool UiSystem::IsOverUi(Vec2 screen) { return Raycast(Canvas::ScreenToCanvas(screen)) != nullptr; }

void UiSystem::InstallPointerTest() { Input::SetOverUiTest(&OverUiTest); }

InputField* UiSystem::FocusedField() {
    PointerState& s = P();
    if (s.focus && !s.focusObj.Alive()) s.focus = nullptr;
    return s.focus;
}

void UiSystem::SetFocus(InputField* field) {
    P().focus = field;
    P().focusObj = field ? field->Object().Ref() : ObjRef{};
}

void UiSystem::TextInput(std::string_view utf8) {
    if (InputField* f = FocusedField()) f->Insert(utf8);
}

void UiSystem::ProcessInput() {
    InstallPointerTest();
    PointerState& s = P();
    const Vec2 p = Canvas::ScreenToCanvas(Input::MousePosition());
    // Looked up through the handle at each use, so a button destroyed while held reads as null.
    auto pressedButton = [&]() -> Button* {
        SceneObject* o = s.pressed.Get();
        return o ? o->Get<Button>() : nullptr;
    };
    if (Input::GetMouseButtonDown(0)) {
        s.down = true;
        s.dragging = false;
        s.downAt = s.last = p;
        s.pressed = {};
        s.scrolling = {};
        Graphic* g = Raycast(p);
        SceneObject* hitObj = g ? &g->Object() : nullptr;
        // The search stops at the nearest active button: if that one is not interactable, nothing
        // is pressed, even with another button further up.
        if (Button* b = InAncestors<Button>(hitObj); b && b->interactable) {
            s.pressed = b->Object().Ref();
            b->SetPressed(true);
        }
        if (ScrollView* sv = InAncestors<ScrollView>(hitObj)) s.scrolling = sv->Object().Ref();
        InputField* field = InAncestors<InputField>(hitObj);
        // A press anywhere but on the focused field ends its edit, including a press on nothing,
        // where field is null.
        if (FocusedField() && FocusedField() != field) FocusedField()->EndEdit();
        if (field) SetFocus(field);
    }
    if (s.down && Input::GetMouseButton(0)) {
        if (SceneObject* svo = s.scrolling.Get()) {
            // Once past the threshold the press belongs to the scroll view until the next press.
            // Forgetting the button here is what stops the release from clicking it. Exactly 12
            // units still counts as a tap.
            if (!s.dragging && Vec2::Distance(p, s.downAt) > kDragThreshold) {
                s.dragging = true;
                if (Button* b = pressedButton()) b->SetPressed(false);
                s.pressed = {};
            }
            // Moves by this frame's motion alone, so the content doesn't jump by the distance
            // covered before the threshold.
            if (s.dragging) svo->Get<ScrollView>()->ScrollBy(p - s.last);
        }
        if (Button* b = pressedButton()) {
            // The pressed look follows the pointer on and off the button, as on a phone.
            Graphic* g = Raycast(p);
            b->SetPressed(g && InAncestors<Button>(&g->Object()) == b);
        }
        s.last = p;
    }
    if (s.down && Input::GetMouseButtonUp(0)) {
        s.down = false;
        // Fetched before the handle is cleared on the next line.
        Button* b = pressedButton();
        s.pressed = {};
        s.scrolling = {};
        if (b) {
            b->SetPressed(false);
            // The release must land on the same button as the press; sliding off before letting go
            // cancels the click.
            Graphic* g = Raycast(p);
            if (g && InAncestors<Button>(&g->Object()) == b) {
                UiFocus::Clicked(*b);
                b->Click();
            }
        }
    }
    if (InputField* f = FocusedField()) {
        if (Input::GetKeyDown("Backspace")) f->Backspace();
        if (Input::GetKeyDown("Return")) f->EndEdit();
    }
    ScrollByWheelAndKeys(p);
    UiFocus::Update();
}

void UiSystem::ScrollByWheelAndKeys(Vec2 p) {
    const float wheel = Input::MouseScrollDelta();
    const bool page = Input::GetKeyDown("PageUp") || Input::GetKeyDown("PageDown") || Input::GetKeyDown("Home") ||
                      Input::GetKeyDown("End");
    if (wheel == 0 && !page) return;
    // The scroll view under the pointer; for keys, else the topmost one shown.
    Graphic* g = Raycast(p);
    ScrollView* sv = InAncestors<ScrollView>(g ? &g->Object() : nullptr);
    // Later objects in drawing order overwrite earlier ones, which leaves the topmost view. The
    // wheel has no such fallback and does nothing away from a scroll view.
    if (!sv && page)
        for (SceneObject* o : DrawOrder())
            if (auto* v = o->Get<ScrollView>(); v && v->IsActive()) sv = v;
    if (!sv) return;
    // Up (wheel away, Page Up) shows what lies above: the content moves down.
    if (wheel != 0) sv->ScrollBy({0, -wheel * kWheelStep});
    const UiRect* view = sv->Object().Get<UiRect>();
    // A view 500 units high pages by 400, which keeps a fifth of the old content in sight.
    const float pageStep = view ? view->CanvasRect().h * kPageShare : 600.0f;
    if (Input::GetKeyDown("PageUp")) sv->ScrollBy({0, -pageStep});
    if (Input::GetKeyDown("PageDown")) sv->ScrollBy({0, pageStep});
    if (Input::GetKeyDown("Home")) sv->SetNormalizedPosition(0);
    if (Input::GetKeyDown("End")) sv->SetNormalizedPosition(1);
}

void UiSystem::Reset() {
    P() = PointerState{};
    UiFocus::Reset();
}

}  // namespace rs
