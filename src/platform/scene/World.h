#pragma once
// Every scene object lives in the world: created, found, destroyed, and driven frame by frame.
// Scenes are opened by name; a scene's builder makes its objects. Objects kept across scenes
// survive the change.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SceneObject.h"

namespace rs {

class World {
public:
    // Creates an active object in the current scene, optionally under a parent.
    static SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    // Destroys at once, subtree first, calling OnHide and OnDestroy. Prefer SceneObject::Destroy.
    static void DestroyImmediate(SceneObject& obj);

    static SceneObject* Get(ObjRef ref);
    // First active object with that name (or tag); nullptr when none.
    static SceneObject* Find(std::string_view name);
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindAllWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindAllInLayer(int layer);
    // Every live object, active or not, in creation-slot order.
    static std::vector<SceneObject*> AllObjects();
    static std::size_t ObjectCount();
    template <class T>
    static T* FindComponent() {
        for (SceneObject* o : AllObjects())
            if (o->ActiveInHierarchy())
                if (T* t = o->Get<T>()) return t;
        return nullptr;
    }

    // Scenes: a builder per name. OpenScene takes effect at the end of the frame (or at once
    // with OpenSceneNow, used by tools and tests).
    using SceneBuilder = std::function<void()>;
    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool HasScene(std::string_view name);
    static void OpenScene(std::string name);
    static void OpenSceneNow(const std::string& name);
    static const std::string& CurrentScene();
    // Called after a scene's builder ran (the game saves its progress on every scene change).
    static void SetSceneChangedHook(std::function<void(const std::string&)> hook);
    // More listeners of scene loads (after the hook), e.g. the scene music; returns an id for
    // removal. Called in the order they were added.
    static std::uint64_t AddSceneLoadedListener(std::function<void(const std::string&)> listener);
    static void RemoveSceneLoadedListener(std::uint64_t id);

    // Frame dispatch, called by the frame loop in its order.
    static void RunFixedUpdate(float dt);
    static void RunUpdate(float dt);
    static void RunLateUpdate(float dt);
    // End of frame: pending destroys, then a pending scene change.
    static void RunEndOfFrame();

    // Destroys every object and forgets scenes in progress; scene builders stay registered.
    static void Reset();

private:
    friend class SceneObject;
    static void SetObjectHidden(SceneObject& obj);
    static void Invalidate(SceneObject& obj);
    static void ForEachActiveComponent(const std::function<void(Component&)>& fn);
    template <class F>
    static void WalkActiveComponents(unsigned hooks, F&& fn);
    template <class F>
    static void VisitSlot(std::size_t slot, unsigned hooks, F& fn);
    // The object's components from `from` on; false once a hook hid or destroyed it.
    template <class F>
    static bool VisitComponents(std::size_t slot, SceneObject& obj, std::size_t from, unsigned hooks, F& fn);
    static bool StillOpen(std::size_t slot, const SceneObject& obj);
    // The walk of `hooks` has something to do with the component: run the hook, or start it.
    static bool Wants(const Component& c, unsigned hooks) { return c.mEnabled && (!c.mStarted || (c.mHooks & hooks)); }
    // An object or a component was made or destroyed: the per-hook lists are made again.
    static void StructureChanged();
};

}  // namespace rs
