#include "platform/scene/World.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/Log.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Tween.h"

namespace rs {
namespace {

struct Slot {
    std::unique_ptr<SceneObject> obj;
    std::uint32_t generation = 1;
};

struct WorldState {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::map<std::string, World::SceneBuilder, std::less<>> builders;
    std::string currentScene;
    std::string pendingScene;
    bool hasPendingScene = false;
    bool anyDestroyPending = false;
    std::function<void(const std::string&)> sceneChanged;
    std::vector<std::pair<std::uint64_t, std::function<void(const std::string&)>>> sceneListeners;
    std::uint64_t nextListenerId = 1;
    // For each per-step hook, the components, in slot and then component order, that have it (or
    // are not yet started, for the two passes that start components). A frame walks only these:
    // most objects of a big cluster update nothing, and most components of an object that
    // updates have nothing to run either. Made again after objects or components came or went;
    // a component that has started since stays listed, which only costs a look.
    struct HookEntry {
        std::uint32_t slot;
        std::uint32_t index;  // in its object's component list
        Component* component;
    };
    std::vector<HookEntry> hookSlots[3];
    bool hookSlotsDirty = true;
    std::uint64_t structureChanges = 0;  // objects or components made or destroyed
};

WorldState& W() {
    static WorldState w;
    return w;
}

}  // namespace


SceneObject& World::Create(std::string name, SceneObject* parent) {
    WorldState& w = W();
    std::uint32_t index;
    if (!w.freeSlots.empty()) {
        index = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(w.slots.size());
        w.slots.push_back({});
    }
    Slot& slot = w.slots[index];
    slot.obj = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), index, slot.generation));
    StructureChanged();
    SceneObject& obj = *slot.obj;
    obj.mScene = w.currentScene;
    if (parent) obj.SetParent(parent);
    return obj;
}

void World::DestroyImmediate(SceneObject& obj) {
    // Children first, so a parent's OnDestroy sees a consistent subtree gone.
    while (!obj.mChildren.empty()) DestroyImmediate(*obj.mChildren.back());
    if (obj.mActiveInHierarchy) {
        for (std::size_t i = 0; i < obj.mComponents.size(); ++i)
            if (obj.mComponents[i]->mEnabled) obj.mComponents[i]->OnHide();
        SetObjectHidden(obj);
    }
    for (std::size_t i = 0; i < obj.mComponents.size(); ++i) obj.mComponents[i]->OnDestroy();
    Tween::KillAll(obj);
    Routines::StopAllOwnedBy(obj);
    if (obj.mParent) {
        obj.mParent->RemoveChild(&obj);
        obj.mParent = nullptr;
    }
    WorldState& w = W();
    const std::uint32_t index = obj.mIndex;
    Slot& slot = w.slots[index];
    std::unique_ptr<SceneObject> dying = std::move(slot.obj);
    ++slot.generation;
    StructureChanged();
    w.freeSlots.push_back(index);
    dying.reset();
}

void World::SetObjectHidden(SceneObject& obj) { Routines::StopAllOwnedBy(obj); }

void World::StructureChanged() {
    WorldState& w = W();
    ++w.structureChanges;
    w.hookSlotsDirty = true;
}

void World::Invalidate(SceneObject& obj) {
    Slot& slot = W().slots[obj.mIndex];
    ++slot.generation;
    obj.mGeneration = slot.generation;
}

SceneObject* World::Get(ObjRef ref) {
    WorldState& w = W();
    if (ref.index >= w.slots.size()) return nullptr;
    Slot& slot = w.slots[ref.index];
    if (!slot.obj || slot.generation != ref.generation || slot.obj->mDestroyPending) return nullptr;
    return slot.obj.get();
}

SceneObject* World::Find(std::string_view name) {
    for (auto& s : W().slots)
        if (s.obj && !s.obj->mDestroyPending && s.obj->mActiveInHierarchy && s.obj->mName == name) return s.obj.get();
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) {
    for (auto& s : W().slots)
        if (s.obj && !s.obj->mDestroyPending && s.obj->mActiveInHierarchy && s.obj->mTag == tag) return s.obj.get();
    return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    for (auto& s : W().slots)
        if (s.obj && !s.obj->mDestroyPending && s.obj->mActiveInHierarchy && s.obj->mTag == tag)
            out.push_back(s.obj.get());
    return out;
}

std::vector<SceneObject*> World::FindAllInLayer(int layer) {
    std::vector<SceneObject*> out;
    for (auto& s : W().slots)
        if (s.obj && !s.obj->mDestroyPending && s.obj->mActiveInHierarchy && s.obj->mLayer == layer)
            out.push_back(s.obj.get());
    return out;
}

std::vector<SceneObject*> World::AllObjects() {
    std::vector<SceneObject*> out;
    for (auto& s : W().slots)
        if (s.obj && !s.obj->mDestroyPending) out.push_back(s.obj.get());
    return out;
}

std::size_t World::ObjectCount() {
    std::size_t n = 0;
    for (auto& s : W().slots)
        if (s.obj && !s.obj->mDestroyPending) ++n;
    return n;
}

void World::RegisterScene(std::string name, SceneBuilder builder) { W().builders[std::move(name)] = std::move(builder); }

bool World::HasScene(std::string_view name) { return W().builders.find(name) != W().builders.end(); }

void World::OpenScene(std::string name) {
    W().pendingScene = std::move(name);
    W().hasPendingScene = true;
}

void World::OpenSceneNow(const std::string& name) {
    WorldState& w = W();
    auto it = w.builders.find(name);
    if (it == w.builders.end()) {
        Log::Error("OpenScene:No scene named " + name);
        return;
    }
    // Everything not kept across scenes goes, roots first so subtrees go with them.
    for (std::size_t i = 0; i < w.slots.size(); ++i) {
        SceneObject* o = w.slots[i].obj.get();
        if (o && !o->mParent && !o->mPersistent) DestroyImmediate(*o);
    }
    w.currentScene = name;
    SceneBuilder builder = it->second;
    builder();
    if (w.sceneChanged) w.sceneChanged(name);
    // Copied: a listener may remove itself.
    auto listeners = w.sceneListeners;
    for (auto& [id, fn] : listeners)
        if (fn) fn(name);
}

const std::string& World::CurrentScene() { return W().currentScene; }

void World::SetSceneChangedHook(std::function<void(const std::string&)> hook) { W().sceneChanged = std::move(hook); }

std::uint64_t World::AddSceneLoadedListener(std::function<void(const std::string&)> listener) {
    WorldState& w = W();
    const std::uint64_t id = w.nextListenerId++;
    w.sceneListeners.emplace_back(id, std::move(listener));
    return id;
}

void World::RemoveSceneLoadedListener(std::uint64_t id) {
    auto& l = W().sceneListeners;
    std::erase_if(l, [id](const auto& e) { return e.first == id; });
}

void World::ForEachActiveComponent(const std::function<void(Component&)>& fn) {
    WalkActiveComponents(Component::kAllHooks, [&fn](Component& c) { fn(c); });
}

namespace {

// Which of the hook lists a pass uses.
int HookList(unsigned hooks) { return hooks == Component::kFixedUpdate ? 0 : hooks == Component::kUpdate ? 1 : 2; }

void BuildHookSlots(WorldState& w) {
    for (auto& list : w.hookSlots) list.clear();
    for (std::size_t i = 0; i < w.slots.size(); ++i) {
        const SceneObject* o = w.slots[i].obj.get();
        if (!o) continue;
        const auto slot = static_cast<std::uint32_t>(i);
        for (std::size_t k = 0; k < o->Components().size(); ++k) {
            Component* c = o->Components()[k].get();
            // The fixed and the frame pass start components; the late pass only runs LateUpdate.
            unsigned wanted = c->HookBits() & (Component::kFixedUpdate | Component::kUpdate | Component::kLateUpdate);
            if (!c->Started()) wanted |= Component::kFixedUpdate | Component::kUpdate;
            const WorldState::HookEntry e{slot, static_cast<std::uint32_t>(k), c};
            if (wanted & Component::kFixedUpdate) w.hookSlots[0].push_back(e);
            if (wanted & Component::kUpdate) w.hookSlots[1].push_back(e);
            if (wanted & Component::kLateUpdate) w.hookSlots[2].push_back(e);
        }
    }
    w.hookSlotsDirty = false;
}

}  // namespace

template <class F>
void World::VisitSlot(std::size_t i, unsigned hooks, F& fn) {
    SceneObject* o = W().slots[i].obj.get();
    if (!o || o->mDestroyPending || !o->mActiveInHierarchy) return;
    VisitComponents(i, *o, 0, hooks, fn);
}

template <class F>
bool World::VisitComponents(std::size_t i, SceneObject& o, std::size_t from, unsigned hooks, F& fn) {
    for (std::size_t k = from; k < o.mComponents.size(); ++k) {
        Component* c = o.mComponents[k].get();
        // A component without this hook is visited only to start it.
        if (!Wants(*c, hooks)) continue;
        fn(*c);
        // The hook may have hidden or destroyed the object.
        if (!StillOpen(i, o)) return false;
    }
    return true;
}

bool World::StillOpen(std::size_t i, const SceneObject& o) {
    const Slot& slot = W().slots[i];
    return slot.obj && slot.obj.get() == &o && o.mActiveInHierarchy;
}

template <class F>
void World::WalkActiveComponents(unsigned hooks, F&& fn) {
    WorldState& w = W();
    if (hooks == Component::kAllHooks) {
        for (std::size_t i = 0; i < w.slots.size(); ++i) VisitSlot(i, hooks, fn);
        return;
    }
    if (w.hookSlotsDirty) BuildHookSlots(w);
    const std::vector<WorldState::HookEntry>& list = w.hookSlots[HookList(hooks)];
    const std::uint64_t before = w.structureChanges;
    std::uint32_t current = UINT32_MAX;
    SceneObject* o = nullptr;
    bool open = false;  // the current object is still to be visited
    for (const WorldState::HookEntry& e : list) {
        if (e.slot != current) {
            current = e.slot;
            o = w.slots[current].obj.get();
            open = o && !o->mDestroyPending && o->mActiveInHierarchy;
        }
        if (!open) continue;
        Component* c = e.component;
        if (!Wants(*c, hooks)) continue;
        fn(*c);
        open = StillOpen(current, *o);
        if (w.structureChanges != before) {
            // Objects or components came or went: the rest of this object, then the rest of the
            // walk, go slot by slot. Re-read the size: objects made during the walk take part from
            // the next frame on, unless they land in a later slot.
            if (open) VisitComponents(current, *o, e.index + 1, hooks, fn);
            for (std::size_t j = current + 1; j < w.slots.size(); ++j) VisitSlot(j, hooks, fn);
            return;
        }
    }
}

void World::RunFixedUpdate(float dt) {
    WalkActiveComponents(Component::kFixedUpdate, [dt](Component& c) {
        if (!c.mStarted) {
            c.mStarted = true;
            c.Start();
            if (!c.IsActive()) return;
        }
        if (c.mHooks & Component::kFixedUpdate) c.FixedUpdate(dt);
    });
}

void World::RunUpdate(float dt) {
    WalkActiveComponents(Component::kUpdate, [dt](Component& c) {
        if (!c.mStarted) {
            c.mStarted = true;
            c.Start();
            if (!c.IsActive()) return;
        }
        if (c.mHooks & Component::kUpdate) c.Update(dt);
    });
}

void World::RunLateUpdate(float dt) {
    WalkActiveComponents(Component::kLateUpdate, [dt](Component& c) {
        if (c.mStarted) c.LateUpdate(dt);
    });
}

void World::RunEndOfFrame() {
    WorldState& w = W();
    for (std::size_t i = 0; i < w.slots.size(); ++i) {
        SceneObject* o = w.slots[i].obj.get();
        if (o && o->mDestroyPending && (!o->mParent || !o->mParent->mDestroyPending)) DestroyImmediate(*o);
    }
    if (w.hasPendingScene) {
        w.hasPendingScene = false;
        std::string name = std::move(w.pendingScene);
        OpenSceneNow(name);
    }
}

void World::Reset() {
    WorldState& w = W();
    for (std::size_t i = 0; i < w.slots.size(); ++i) {
        SceneObject* o = w.slots[i].obj.get();
        if (o && !o->mParent) DestroyImmediate(*o);
    }
    // Hand the slots out lowest first again, as to a world never used: what runs next (a test,
    // a fresh level) meets the same slot order whatever ran before. Generations are kept, so
    // old references still read as gone.
    w.freeSlots.clear();
    for (std::size_t i = w.slots.size(); i-- > 0;)
        if (!w.slots[i].obj) w.freeSlots.push_back(static_cast<std::uint32_t>(i));
    w.currentScene.clear();
    w.pendingScene.clear();
    w.hasPendingScene = false;
    w.sceneChanged = nullptr;
    w.sceneListeners.clear();
}

}  // namespace rs
