#include "platform/ui/UiFocus.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/input/InputMap.h"
#include "platform/loop/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/LiveList.h"
#include "platform/scene/ObjRef.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace rs {
namespace {

// A held arrow moves once, then again after kRepeatDelay and every kRepeatEvery seconds.
constexpr float kRepeatDelay = 0.4f;
constexpr float kRepeatEvery = 0.12f;
// An axis past this reads as its direction (keys and the d-pad give ±1, the stick less).
constexpr float kAxisPress = 0.5f;
// Canvas units kept between a focused button and its scroll view's edge.
constexpr float kScrollMargin = 16.0f;

struct FocusState {
    ObjRef focus;
    // Buttons focused before, newest last: when a panel closes the focus goes back to the
    // button under it that had it.
    std::vector<ObjRef> history;
    bool ring = false;
    int heldDir = -1;
    double heldSince = 0;
    double lastMove = 0;
    long candidatesFrame = -1;
    std::vector<Button*> candidates;
};

FocusState& F() {
    static FocusState f;
    return f;
}

SceneObject* RootOf(SceneObject* o) {
    while (o && o->Parent()) o = o->Parent();
    return o;
}

int SortingOf(const SceneObject* root) {
    const Canvas* c = root ? root->Get<Canvas>() : nullptr;
    return c ? c->sortingOrder : 0;
}

template <class T>
T* Above(SceneObject* o) {
    for (; o; o = o->Parent())
        if (T* t = o->Get<T>(); t && t->IsActive()) return t;
    return nullptr;
}

bool Inside(const SceneObject* o, const SceneObject& ancestor) { return o && (o == &ancestor || o->IsDescendantOf(ancestor)); }

Rect RectOf(const Button& b) {
    const UiRect* r = b.Object().Get<UiRect>();
    return r ? r->CanvasRect() : Rect{};
}

bool IsInputFieldTyping() { return UiSystem::FocusedField() != nullptr; }

// −1, or the direction the arrows, the d-pad or the stick point this frame.
int HeldDirection() {
    const float h = InputMap::GetAxis("Horizontal");
    const float v = InputMap::GetAxis("Vertical");
    if (std::fabs(v) >= kAxisPress && std::fabs(v) >= std::fabs(h))
        return static_cast<int>(v > 0 ? UiFocus::Dir::Up : UiFocus::Dir::Down);
    if (std::fabs(h) >= kAxisPress) return static_cast<int>(h > 0 ? UiFocus::Dir::Right : UiFocus::Dir::Left);
    return -1;
}

// Takes the frame's presses of a named button from later readers.
void Consume(std::string_view name) {
    const auto& buttons = InputMap::Buttons();
    const auto it = buttons.find(name);
    if (it == buttons.end()) return Input::ConsumeKeyDown(name);
    for (const auto& k : it->second.keys) Input::ConsumeKeyDown(k);
    for (const auto& p : it->second.pad) Input::ConsumePadButtonDown(p);
}

void Remember(Button* b) {
    FocusState& f = F();
    if (SceneObject* old = f.focus.Get(); old && b && old == &b->Object()) return;
    if (f.focus.Alive()) f.history.push_back(f.focus);
    std::erase_if(f.history, [&](const ObjRef& r) { return !r.Alive() || (b && r.Get() == &b->Object()); });
    constexpr std::size_t kKeep = 16;
    if (f.history.size() > kKeep) f.history.erase(f.history.begin());
    f.focus = b ? b->Object().Ref() : ObjRef{};
}

void ScrollIntoView(Button& b) {
    ScrollView* sv = Above<ScrollView>(b.Object().Parent());
    if (!sv) return;
    const UiRect* view = sv->Object().Get<UiRect>();
    if (!view) return;
    const Rect v = view->CanvasRect();
    const Rect r = RectOf(b);
    // The content follows the offset: a positive y moves it (and the button) up.
    Vec2 by{0, 0};
    if (sv->vertical) {
        if (r.y < v.y + kScrollMargin) by.y = v.y + kScrollMargin - r.y;
        else if (r.y + r.h > v.y + v.h - kScrollMargin) by.y = (v.y + v.h - kScrollMargin) - (r.y + r.h);
    }
    if (sv->horizontal) {
        if (r.x < v.x + kScrollMargin) by.x = v.x + kScrollMargin - r.x;
        else if (r.x + r.w > v.x + v.w - kScrollMargin) by.x = (v.x + v.w - kScrollMargin) - (r.x + r.w);
    }
    if (by.x != 0 || by.y != 0) sv->ScrollBy(by);
}

// The deepest active BackHandler with an action in a layer (the canvas root's own counts).
BackHandler* ActiveHandler(SceneObject& root) {
    std::vector<BackHandler*> all;
    root.GetAllInChildren<BackHandler>(all);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->IsActive() && (*it)->onClose) return *it;
    return nullptr;
}

// The canvas root of the layer on top: the highest canvas holding a focusable button or an
// active BackHandler.
SceneObject* TopLayer(const std::vector<Button*>& candidates) {
    SceneObject* top = nullptr;
    auto consider = [&](SceneObject* root) {
        if (root && (!top || SortingOf(root) >= SortingOf(top))) top = root;
    };
    for (Button* b : candidates) consider(RootOf(&b->Object()));
    for (Canvas* c : LiveList<Canvas>::Items())
        if (c->IsActive() && !c->Object().Parent() && ActiveHandler(c->Object())) consider(&c->Object());
    return top;
}

bool NameSays(const SceneObject& o, std::string_view word) {
    std::string n = o.Name();
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n.find(word) != std::string::npos;
}

bool DoBack() {
    const auto& cands = UiFocus::Candidates();
    SceneObject* top = TopLayer(cands);
    if (!top) return false;
    if (BackHandler* handler = ActiveHandler(*top)) {
        const auto run = handler->onClose;
        run();
        return true;
    }
    for (std::string_view word : {"close", "back", "return", "cancel"})
        for (Button* b : cands)
            if (Inside(&b->Object(), *top) && NameSays(b->Object(), word)) {
                b->Click();
                return true;
            }
    return false;
}

// Focuses the button a layer starts on, or the last one that had the focus and still can.
Button* PickStart(const std::vector<Button*>& cands) {
    if (cands.empty()) return nullptr;
    FocusState& f = F();
    for (auto it = f.history.rbegin(); it != f.history.rend(); ++it)
        if (SceneObject* o = it->Get())
            if (Button* b = o->Get<Button>(); b && std::find(cands.begin(), cands.end(), b) != cands.end()) return b;
    SceneObject* top = TopLayer(cands);
    std::vector<Button*> layer;
    std::vector<Rect> rects;
    std::vector<bool> first;
    for (Button* b : cands)
        if (!top || Inside(&b->Object(), *top)) {
            layer.push_back(b);
            rects.push_back(RectOf(*b));
            first.push_back(b->focusFirst);
        }
    const int i = UiFocus::Default(rects, first);
    return i < 0 ? nullptr : layer[static_cast<std::size_t>(i)];
}

}  // namespace

int UiFocus::Nearest(const Rect& from, const std::vector<Rect>& rects, Dir dir) {
    const Vec2 c0 = from.Center();
    const bool across = dir == Dir::Left || dir == Dir::Right;
    const float sign = (dir == Dir::Right || dir == Dir::Up) ? 1.0f : -1.0f;
    int best = -1;
    float bestScore = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        const Vec2 c1 = r.Center();
        const float along = sign * (across ? c1.x - c0.x : c1.y - c0.y);
        if (along < 1.0f) continue;
        // The gap between the two rectangles across the direction (0 when they overlap).
        const float lo0 = across ? from.y : from.x, hi0 = lo0 + (across ? from.h : from.w);
        const float lo1 = across ? r.y : r.x, hi1 = lo1 + (across ? r.h : r.w);
        const float gap = std::max(0.0f, std::max(lo1 - hi0, lo0 - hi1));
        const float side = std::fabs(across ? c1.y - c0.y : c1.x - c0.x);
        const float score = along + 2.0f * gap + 0.1f * side;
        if (best < 0 || score < bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best;
}

int UiFocus::Default(const std::vector<Rect>& rects, const std::vector<bool>& first) {
    auto marked = [&](std::size_t i) { return i < first.size() && first[i]; };
    int best = -1;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const std::size_t bi = static_cast<std::size_t>(best);
        if (marked(i) != marked(bi)) {
            if (marked(i)) best = static_cast<int>(i);
            continue;
        }
        const Rect& a = rects[i];
        const Rect& b = rects[bi];
        const float areaA = a.w * a.h, areaB = b.w * b.h;
        if (areaA != areaB ? areaA > areaB : a.Center().y != b.Center().y ? a.Center().y > b.Center().y : a.x < b.x)
            best = static_cast<int>(i);
    }
    return best;
}

bool UiFocus::Reachable(const Button& b) {
    if (!b.IsActive() || !b.interactable || !b.Object().ActiveInHierarchy() || b.Object().DestroyPending()) return false;
    const Rect r = RectOf(b);
    if (r.w <= 0 || r.h <= 0) return false;
    SceneObject& obj = const_cast<SceneObject&>(b.Object());
    const Vec2 c = r.Center();
    auto hitsButton = [&](Vec2 p) {
        const Graphic* g = UiSystem::Raycast(p);
        return g && Above<Button>(&const_cast<Graphic*>(g)->Object()) == &b;
    };
    // A button of a scroll view that lies outside the view counts while the view is reached.
    if (ScrollView* sv = Above<ScrollView>(obj.Parent())) {
        const UiRect* view = sv->Object().Get<UiRect>();
        const Rect v = Rect::Intersect(view ? view->CanvasRect() : Canvas::Bounds(), Canvas::Bounds());
        if (v.w <= 2 || v.h <= 2) return false;
        if (v.Contains(c)) return hitsButton(c);
        const Graphic* g = UiSystem::Raycast({std::clamp(c.x, v.x + 1, v.x + v.w - 1), std::clamp(c.y, v.y + 1, v.y + v.h - 1)});
        return g && Inside(&g->Object(), sv->Object());
    }
    return Canvas::Bounds().Contains(c) && hitsButton(c);
}

const std::vector<Button*>& UiFocus::Candidates() {
    FocusState& f = F();
    if (f.candidatesFrame == Time::FrameCount()) return f.candidates;
    f.candidatesFrame = Time::FrameCount();
    f.candidates.clear();
    for (SceneObject* o : UiSystem::DrawOrder())
        if (Button* b = o->Get<Button>(); b && b->keyFocus && Reachable(*b)) f.candidates.push_back(b);
    return f.candidates;
}

Button* UiFocus::Focused() {
    SceneObject* o = F().focus.Get();
    return o && !o->DestroyPending() ? o->Get<Button>() : nullptr;
}

bool UiFocus::ShowRing() { return F().ring; }

std::string UiFocus::ShownName() {
    Button* b = Focused();
    return b && ShowRing() && Reachable(*b) ? b->Object().Name() : std::string();
}

void UiFocus::SetFocus(Button* b, bool show) {
    Remember(b);
    if (show) F().ring = true;
    if (b) ScrollIntoView(*b);
}

void UiFocus::Clicked(Button& b) { Remember(&b); }

void UiFocus::Update() {
    FocusState& f = F();
    // Forget the frame's list: this frame's input may have opened or closed a panel.
    f.candidatesFrame = -1;
    if (IsInputFieldTyping()) {
        f.heldDir = -1;
        return;
    }
    const int dir = HeldDirection();
    const double now = Time::RealTime();
    bool step = false;
    if (dir != f.heldDir) {
        f.heldDir = dir;
        f.heldSince = f.lastMove = now;
        step = dir >= 0;
    } else if (dir >= 0 && now - f.heldSince >= kRepeatDelay && now - f.lastMove >= kRepeatEvery) {
        f.lastMove = now;
        step = true;
    }
    const bool submit = InputMap::GetButtonDown("Submit");
    const bool back = InputMap::GetButtonDown("Back");
    if (!step && !submit && !back) {
        // A closed panel took the focused button: the ring moves to the layer now on top.
        Button* cur = Focused();
        if (f.ring && (!cur || !Reachable(*cur)) && Input::LastDevice() != InputDevice::Pointer) {
            if (Button* start = PickStart(Candidates())) Remember(start);
        }
        return;
    }
    const auto& cands = Candidates();
    if (cands.empty()) {
        // Keys used where nothing takes the focus (a level's aiming) still show the ring on the
        // next panel that opens.
        if (Input::LastDevice() != InputDevice::Pointer) f.ring = true;
        return;
    }
    Button* cur = Focused();
    if (cur && std::find(cands.begin(), cands.end(), cur) == cands.end()) cur = nullptr;
    if (back) {
        if (DoBack()) Consume("Back");
        return;
    }
    if (!cur || !f.ring) {
        // The first key shows where the focus is before it does anything.
        SetFocus(cur ? cur : PickStart(cands), true);
        if (submit) Consume("Submit");
        return;
    }
    if (submit) {
        Consume("Submit");
        cur->Click();
        return;
    }
    std::vector<Rect> rects;
    rects.reserve(cands.size());
    for (Button* b : cands) rects.push_back(b == cur ? Rect{-1e9f, -1e9f, 0, 0} : RectOf(*b));
    const int next = Nearest(RectOf(*cur), rects, static_cast<Dir>(f.heldDir));
    if (next >= 0) SetFocus(cands[static_cast<std::size_t>(next)], true);
}

std::string UiFocus::MenuHint(InputDevice device) {
    std::string move;
    if (device == InputDevice::Gamepad) {
        move = InputMap::AxisHint("Vertical", device);
        if (move.starts_with("D-pad")) move = "D-pad";
    } else {
        const auto& axes = InputMap::Axes();
        for (const char* name : {"Vertical", "Horizontal"})
            if (auto it = axes.find(name); it != axes.end() && !it->second.positive.empty() && !it->second.negative.empty())
                move += name[0] == 'V' ? InputMap::KeyGlyph(it->second.positive.front()) + InputMap::KeyGlyph(it->second.negative.front())
                                       : InputMap::KeyGlyph(it->second.negative.front()) + InputMap::KeyGlyph(it->second.positive.front());
    }
    std::string out;
    auto add = [&](const std::string& key, const char* what) { InputMap::AppendHint(out, key, what); };
    add(move, "move");
    add(InputMap::ButtonHint("Submit", device), "press");
    add(InputMap::ButtonHint("Back", device), "back");
    return out;
}

void UiFocus::CollectDraws(std::vector<DrawCommand>& out) {
    const Vec2 screen = Camera::ScreenSize();
    const float s = Canvas::ScaleFor(screen);
    const Vec2 off = Canvas::OffsetFor(screen);
    // Canvas rectangle (y up) to pixels (y down).
    auto px = [&](const Rect& c) { return Rect{off.x + c.x * s, screen.y - (off.y + (c.y + c.h) * s), c.w * s, c.h * s}; };
    auto fill = [](DrawCommand& d, const Rect& r, Color col) {
        const int base = static_cast<int>(d.vertices.size());
        for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x + r.w, r.y + r.h}, Vec2{r.x, r.y + r.h}})
            d.vertices.push_back({corner, col, {}});
        for (int k : {0, 1, 2, 0, 2, 3}) d.indices.push_back(base + k);
    };
    // A frame of thickness t just outside r.
    auto frame = [&](DrawCommand& d, const Rect& r, float t, Color col) {
        fill(d, {r.x - t, r.y - t, r.w + 2 * t, t}, col);
        fill(d, {r.x - t, r.y + r.h, r.w + 2 * t, t}, col);
        fill(d, {r.x - t, r.y, t, r.h}, col);
        fill(d, {r.x + r.w, r.y, t, r.h}, col);
    };
    if (Button* b = Focused(); b && ShowRing() && Reachable(*b)) {
        Rect r = RectOf(*b);
        if (ScrollView* sv = Above<ScrollView>(b->Object().Parent()))
            if (const UiRect* v = sv->Object().Get<UiRect>()) r = Rect::Intersect(r, v->CanvasRect());
        if (r.w > 0 && r.h > 0) {
            const Rect p = px(r);
            // Steady, not pulsing: a still screen with a ring stays still and costs no drawing.
            constexpr float pulse = 1.0f;
            DrawCommand ring;
            ring.kind = DrawKind::Geometry;
            // Dark edges around a bright band, so that it reads on light and dark plates alike,
            // and a faint glow outside it.
            const float gap = 4 * s, thick = 7 * s, edge = 2 * s, glow = 8 * s;
            const Rect in{p.x - gap, p.y - gap, p.w + 2 * gap, p.h + 2 * gap};
            const Rect outer{in.x - thick, in.y - thick, in.w + 2 * thick, in.h + 2 * thick};
            frame(ring, {outer.x - edge, outer.y - edge, outer.w + 2 * edge, outer.h + 2 * edge}, glow, Color{1.0f, 0.9f, 0.4f, 0.25f * pulse});
            frame(ring, outer, edge, Color{0.05f, 0.1f, 0.2f, 0.9f});
            frame(ring, in, thick, Color{1.0f, 0.85f, 0.2f, pulse});
            frame(ring, {in.x + edge, in.y + edge, in.w - 2 * edge, in.h - 2 * edge}, edge, Color{0.05f, 0.1f, 0.2f, 0.7f});
            out.push_back(std::move(ring));
        }
    }
    const InputDevice device = Input::LastDevice();
    if (device == InputDevice::Pointer || !HasCandidates()) return;
    const std::string hint = MenuHint(device);
    if (hint.empty()) return;
    // A thin strip along the very top, above the screens' top bars (the foot may hold a banner).
    constexpr float kStrip = 26;
    const Rect strip = px({0, Canvas::kHeight - kStrip, Canvas::kWidth, kStrip});
    DrawCommand back;
    back.kind = DrawKind::Geometry;
    fill(back, strip, Color{0.02f, 0.06f, 0.14f, 0.65f});
    out.push_back(std::move(back));
    DrawCommand text;
    text.kind = DrawKind::Text;
    text.rect = strip;
    text.runs.push_back({hint, Color{0.92f, 0.96f, 1.0f, 0.95f}, 18 * s, false});
    text.align = TextAlign::MiddleCenter;
    text.wrap = false;
    out.push_back(std::move(text));
}

void UiFocus::Reset() { F() = FocusState{}; }

}  // namespace rs
