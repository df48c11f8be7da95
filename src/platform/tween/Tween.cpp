/*
 * Keeps the running tweens in one shared list and advances them at each UpdateAll() call. The
 * starters hand the first and last values to Add(), which retires a clashing tween and appends the
 * new one without changing the object yet. Killing only sets `dead`; UpdateAll() skips such
 * entries, sweeps them out at its end and then runs the completions of the tweens that finished.
 * The list has no lock, so calls must not overlap between threads.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <vector>

#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"

namespace rs {
namespace {

struct Running {
    std::uint64_t id;
    ObjRef target;
    // Only compared, never dereferenced, because the object may be gone; `target` is what reaches
    // it.
    const SceneObject* obj;
    TweenProperty property;
    Vec3 from, to;
    float elapsed = 0, duration = 0;
    Ease ease;
    bool relative = false;  // MoveBy starts when first updated
    bool started = false;
    bool ignoreTimeScale = false;
    bool dead = false;
    std::function<void(float)> setter;
    Tween::Done done;
};

struct TweenState {
    std::vector<Running> list;
    // Starts at 1 so that a default TweenHandle, whose id is 0, matches no tween.
    std::uint64_t nextId = 1;
};

TweenState& T() {
    static TweenState t;
    return t;
}

// The first fadeable component speaks for the whole object, while SetAlphaOf() writes to all of
// them: with alphas 0.2 and 0.8, a fade starts both from 0.2.
float AlphaOf(const SceneObject& o) {
    for (const auto& c : o.Components())
        if (auto* f = dynamic_cast<IFadeable*>(c.get())) return f->GetAlpha();
    return 1;
}

void SetAlphaOf(SceneObject& o, float a) {
    for (const auto& c : o.Components())
        if (auto* f = dynamic_cast<IFadeable*>(c.get())) f->SetAlpha(a);
}

Vec3 Current(SceneObject& o, TweenProperty p) {
    switch (p) {
        case TweenProperty::Position: return o.Position();
        case TweenProperty::LocalPosition: return o.LocalPosition();
        case TweenProperty::Scale: return o.LocalScale();
        case TweenProperty::Alpha: return {AlphaOf(o), 0, 0};
        case TweenProperty::Value: return {};
    }
    return {};
}

// `k` is eased progress and may lie outside 0 to 1: from 0 to 10, a k of 1.1 gives 11. Alpha and
// Value carry their number in x.
void Apply(SceneObject& o, const Running& r, float k) {
    const Vec3 v = r.from + (r.to - r.from) * k;
    switch (r.property) {
        case TweenProperty::Position: o.SetPosition(v); break;
        case TweenProperty::LocalPosition: o.SetLocalPosition(v); break;
        case TweenProperty::Scale: o.SetLocalScale(v); break;
        case TweenProperty::Alpha: SetAlphaOf(o, v.x); break;
        case TweenProperty::Value: if (r.setter) r.setter(v.x); break;
    }
}

TweenHandle Add(SceneObject& obj, TweenProperty p, Vec3 from, Vec3 to, float duration, Ease ease, Tween::Done done,
                std::function<void(float)> setter = {}, bool relative = false) {
    TweenState& t = T();
    // Position and LocalPosition move the same thing; a new move replaces either.
    auto same = [&](TweenProperty q) {
        auto group = [](TweenProperty x) { return x == TweenProperty::LocalPosition ? TweenProperty::Position : x; };
        // Value tweens are left out, so several can run on one object at once.
        return p != TweenProperty::Value && group(q) == group(p);
    };
    // Has to come before the new entry is appended, which would otherwise retire itself.
    for (Running& r : t.list)
        if (r.obj == &obj && same(r.property)) r.dead = true;
    // A negative duration becomes 0, which finishes at the tween's first update.
    Running r{t.nextId++, obj.Ref(), &obj, p, from, to, 0, std::max(0.0f, duration), ease, relative, false, false,
              false, std::move(setter), std::move(done)};
    t.list.push_back(std::move(r));
    return {t.list.back().id};
}

}  // namespace

TweenHandle Tween::Move(SceneObject& obj, Vec3 to, float duration, Ease ease, Done done) {
    return Add(obj, TweenProperty::Position, obj.Position(), to, duration, ease, std::move(done));
}
// The end is fixed at the call: at x = 10, moving by 5 ends at 15. Called during another move, it
// counts from the position reached so far.
TweenHandle Tween::MoveBy(SceneObject& obj, Vec3 by, float duration, Ease ease, Done done) {
    return Add(obj, TweenProperty::Position, obj.Position(), obj.Position() + by, duration, ease, std::move(done));
}
TweenHandle Tween::LocalMove(SceneObject& obj, Vec3 to, float duration, Ease ease, Done done) {
    return Add(obj, TweenProperty::LocalPosition, obj.LocalPosition(), to, duration, ease, std::move(done));
}
TweenHandle Tween::Scale(SceneObject& obj, Vec3 to, float duration, Ease ease, Done done) {
    return Add(obj, TweenProperty::Scale, obj.LocalScale(), to, duration, ease, std::move(done));
}
TweenHandle Tween::Fade(SceneObject& obj, float toAlpha, float duration, Ease ease, Done done) {
    return Add(obj, TweenProperty::Alpha, {AlphaOf(obj), 0, 0}, {toAlpha, 0, 0}, duration, ease, std::move(done));
}
TweenHandle Tween::Value(SceneObject& obj, float from, float to, float duration, std::function<void(float)> set,
                         Ease ease, Done done) {
    return Add(obj, TweenProperty::Value, {from, 0, 0}, {to, 0, 0}, duration, ease, std::move(done), std::move(set));
}

void Tween::SetIgnoreTimeScale(TweenHandle h, bool ignore) {
    for (Running& r : T().list)
        if (r.id == h.id) r.ignoreTimeScale = ignore;
}

// A swept entry is no longer found, so finished and killed tweens both give false.
bool TweenHandle::Running() const {
    for (const auto& r : T().list)
        if (r.id == id) return !r.dead;
    return false;
}

void TweenHandle::Kill() const {
    for (auto& r : T().list)
        if (r.id == id) r.dead = true;
}

void Tween::KillAll(const SceneObject& obj) {
    for (auto& r : T().list)
        if (r.obj == &obj) r.dead = true;
}

void Tween::KillAll() {
    for (auto& r : T().list) r.dead = true;
}

// A tween whose object is gone still counts until the next UpdateAll() notices.
std::size_t Tween::RunningCount() {
    return static_cast<std::size_t>(
        std::count_if(T().list.begin(), T().list.end(), [](const auto& r) { return !r.dead; }));
}

void Tween::UpdateAll(float dt) {
    TweenState& t = T();
    // Completion calls may start new tweens; those wait for the next frame.
    const std::size_t count = t.list.size();
    std::vector<Done> finished;
    for (std::size_t i = 0; i < count; ++i) {
        Running& r = t.list[i];
        if (r.dead) continue;
        SceneObject* o = r.target.Get();
        if (!o) {
            // A tween that loses its object ends without its completion.
            r.dead = true;
            continue;
        }
        if (!r.started) {
            r.started = true;
            r.from = r.property == TweenProperty::Value ? r.from : (r.relative ? Current(*o, r.property) : r.from);
        }
        r.elapsed += r.ignoreTimeScale ? Time::UnscaledDeltaTime() : dt;
        // The test avoids dividing by zero, and the cap makes a long frame stop at the end value.
        // After 0.25 of 0.5 seconds k is 0.5, which OutQuad turns into 0.75.
        const float k = r.duration <= 0 ? 1.0f : std::min(1.0f, r.elapsed / r.duration);
        Apply(*o, r, Evaluate(r.ease, k));
        if (k >= 1.0f) {
            r.dead = true;
            // Moved out because the entry is erased before the completion runs.
            if (r.done) finished.push_back(std::move(r.done));
        }
    }
    t.list.erase(std::remove_if(t.list.begin(), t.list.end(), [](const auto& r) { return r.dead; }), t.list.end());
    // Run after the sweep, so completions see the finished tweens as no longer running and can
    // append new ones without disturbing the loop above.
    for (auto& d : finished) d();
}

}  // namespace rs
