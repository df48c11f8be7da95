/*
 * Keeps hidden objects in one list per template name and hands them out again before building new
 * ones. A tag component added on creation records the template name, so Return can find the right
 * list and destroys an object that has no tag. The lists hold references that don't keep objects
 * alive, so Take and PooledCount skip entries whose object is gone.
 */
#include "platform/pool/Pool.h"

#include <map>
#include <vector>

#include "platform/pool/Templates.h"
#include "platform/routine/Routine.h"
#include "platform/scene/World.h"
#include "platform/tween/Tween.h"

namespace rs {
namespace {

// Marks an object as made by a pool and remembers its template.
class PooledTag : public Component {
public:
    explicit PooledTag(std::string t) : templateName(std::move(t)) {}
    std::string templateName;
    // True while the object sits in a free list. A second Return then does nothing, so one object
    // can't be listed twice and handed to two takers.
    bool inPool = false;
    RoutineHandle delayedReturn;
};

std::map<std::string, std::vector<ObjRef>, std::less<>>& Free() {
    static std::map<std::string, std::vector<ObjRef>, std::less<>> f;
    return f;
}

Routine ReturnLater(ObjRef ref, float seconds) {
    co_await WaitSeconds(seconds);
    if (SceneObject* o = ref.Get()) Pool::Return(*o);
}

Routine DestroyLater(ObjRef ref, float seconds) {
    co_await WaitSeconds(seconds);
    if (SceneObject* o = ref.Get()) o->Destroy();
}

}  // namespace

SceneObject* Pool::Take(std::string_view templateName, SceneObject* parent) {
    auto it = Free().find(templateName);
    if (it != Free().end()) {
        auto& list = it->second;
        // Works from the back, so the object returned last is reused first.
        while (!list.empty()) {
            ObjRef ref = list.back();
            list.pop_back();
            SceneObject* o = ref.Get();
            if (!o) continue;  // destroyed while pooled (a scene change)
            o->Get<PooledTag>()->inPool = false;
            if (o->Parent() != parent) o->SetParent(parent);
            o->SetActive(true);
            return o;
        }
    }
    SceneObject* o = Templates::Instantiate(templateName, parent);
    if (o) o->Add<PooledTag>(std::string(templateName));
    return o;
}

void Pool::Return(SceneObject& obj) {
    auto* tag = obj.Get<PooledTag>();
    if (!tag) {
        obj.Destroy();
        return;
    }
    if (tag->inPool) return;
    tag->delayedReturn.Stop();
    tag->inPool = true;
    Tween::KillAll(obj);
    obj.SetActive(false);
    // Must come before Ref below: references handed out earlier go stale here, while the one
    // stored in the list is made afterwards and still resolves in Take.
    obj.Invalidate();
    Free()[tag->templateName].push_back(obj.Ref());
}

void Pool::ReturnAfter(SceneObject& obj, float seconds) {
    auto* tag = obj.Get<PooledTag>();
    if (!tag) {
        // Not pooled: destroy after the delay.
        StartRoutine(DestroyLater(obj.Ref(), seconds));
        return;
    }
    // A new delay replaces the pending one: with 5 seconds running, a call with 2 returns the
    // object after 2.
    tag->delayedReturn.Stop();
    // Not owned by the object: a hidden object still goes back when its time is up.
    tag->delayedReturn = StartRoutine(ReturnLater(obj.Ref(), seconds));
}

std::size_t Pool::PooledCount(std::string_view templateName) {
    auto it = Free().find(templateName);
    if (it == Free().end()) return 0;
    std::size_t n = 0;
    for (const ObjRef& r : it->second)
        if (r.Alive()) ++n;
    return n;
}

void Pool::Clear() {
    for (auto& [name, list] : Free())
        for (const ObjRef& r : list)
            if (SceneObject* o = r.Get()) World::DestroyImmediate(*o);
    Free().clear();
}

}  // namespace rs
