/*
 * Implements a scene object: a node in a parent/child tree that holds its components, its active
 * state and its transform. Only local transforms are stored; world values are computed on demand
 * by walking the parent chain, and world setters convert back to local through the parent.
 * Transform setters bump a version on the whole subtree, and active-state changes walk down it
 * calling component hooks. World owns the objects through its slots, so the parent and child
 * pointers here own nothing, while components are owned by their object.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/scene/Layers.h"
#include "platform/scene/World.h"

namespace rs {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

SceneObject::SceneObject(std::string name, std::uint32_t index, std::uint32_t generation)
    : mName(std::move(name)), mIndex(index), mGeneration(generation) {}

// Components go first, while the name and the rest still stand, whatever the order of the
// members (which is chosen for the frame's reads).
SceneObject::~SceneObject() { mComponents.clear(); }

std::string_view SceneObject::LayerName() const { return Layers::LayerToName(mLayer); }

void SceneObject::SetLayer(int layer) {
    // Counts real changes only, so setting the same layer again does not make caches that compare
    // the count look stale.
    if (layer != mLayer) ++sLayerChanges;
    mLayer = layer;
}

void SceneObject::SetLayer(std::string_view layerName) {
    int l = Layers::NameToLayer(layerName);
    if (l < 0) {
        Log::Error("SceneObject.SetLayer:unknown layer " + std::string(layerName) + " on " + mName);
        return;
    }
    SetLayer(l);
}

void SceneObject::SetActive(bool active) {
    if (mActiveSelf == active) return;
    mActiveSelf = active;
    // A root counts as having an active parent, so its own flag decides alone.
    PropagateActive(mParent ? mParent->mActiveInHierarchy : true);
}

// Hooks fire only where the effective state flips. Under a hidden parent, SetActive(true) on a
// child just stores the flag; the child gets OnShow when the parent is shown.
void SceneObject::PropagateActive(bool parentActive) {
    const bool now = parentActive && mActiveSelf;
    if (now != mActiveInHierarchy) {
        mActiveInHierarchy = now;
        // Parent hears it before its children. Each hook may change the object, so index loops.
        for (std::size_t i = 0; i < mComponents.size(); ++i) {
            Component* c = mComponents[i].get();
            if (!c->mEnabled) continue;
            if (now) c->OnShow(); else c->OnHide();
        }
        // Runs after the OnHide hooks, so routines they start on this object are stopped too.
        if (!now) World::SetObjectHidden(*this);
    }
    // Passes the field rather than the local, since a hook may have switched this object again in
    // the meantime.
    for (std::size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->PropagateActive(mActiveInHierarchy);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == mParent) return;
    // A cycle would leave every walk up the parent chain without an end.
    if (parent && (parent == this || parent->IsDescendantOf(*this))) {
        Log::Error("SceneObject.SetParent:would make a cycle at " + mName);
        return;
    }
    Vec3 worldPos{};
    float worldRot = 0;
    Vec3 worldScale{};
    // World values must be read before mParent changes, because they are computed through it.
    if (keepWorld) {
        worldPos = Position();
        worldRot = RotationZ();
        worldScale = LossyScale();
    }
    if (mParent) mParent->RemoveChild(this);
    mParent = parent;
    if (parent) parent->mChildren.push_back(this);
    if (keepWorld) {
        Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
        // An axis on which the parent's scale is practically zero is divided by 1 instead.
        // Otherwise a world scale of 6 under a parent scale of 2 gives a local 3.
        auto safe = [](float v) { return std::fabs(v) > 1e-12f ? v : 1.0f; };
        mLocalScale = {worldScale.x / safe(ps.x), worldScale.y / safe(ps.y), worldScale.z / safe(ps.z)};
        SetRotationZ(worldRot);
        SetPosition(worldPos);
    }
    MarkTransformChanged();
    // Hooks run once the new transform is in place, and before any OnShow or OnHide the new parent
    // causes. Disabled components and hidden objects hear this one too.
    TellParentChanged();
    PropagateActive(parent ? parent->mActiveInHierarchy : true);
}

void SceneObject::TellParentChanged() {
    // Index loops: a hook may change the object.
    for (std::size_t i = 0; i < mComponents.size(); ++i) mComponents[i]->OnParentChanged();
    for (std::size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->TellParentChanged();
}

void SceneObject::RemoveChild(SceneObject* child) {
    // Objects are mostly detached last-first (subtrees torn down, boards emptied), so the back is
    // tried before searching; the order of the others is kept.
    if (!mChildren.empty() && mChildren.back() == child) {
        mChildren.pop_back();
        return;
    }
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it != mChildren.end()) mChildren.erase(it);
}

// An empty path gives this object itself. For "a/b" the first live child named "a" is taken for
// good: if it has no "b", a second "a" is not tried.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : cur->mChildren)
            if (c->mName == part && !c->mDestroyPending) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* p = mParent; p; p = p->mParent)
        if (p == &ancestor) return true;
    return false;
}

SceneObject& SceneObject::Root() {
    SceneObject* r = this;
    while (r->mParent) r = r->mParent;
    return *r;
}

// World poses depend on every ancestor, so a change here counts as a change for each descendant.
void SceneObject::MarkTransformChanged() {
    ++mTransformVersion;
    for (SceneObject* c : mChildren) c->MarkTransformChanged();
}

void SceneObject::SetLocalPosition(Vec3 p) {
    mLocalPosition = p;
    MarkTransformChanged();
}
void SceneObject::SetLocalEuler(Vec3 e) {
    mLocalEuler = e;
    MarkTransformChanged();
}
void SceneObject::SetLocalScale(Vec3 s) {
    mLocalScale = s;
    MarkTransformChanged();
}

SceneObject::Affine SceneObject::LocalMatrix() const {
    const float r = mLocalEuler.z * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    // Scale applies first, then rotation, then translation. With z = 90 and scale (2, 3), a and d
    // are about 0, b = 2 and c = -3, so local (1, 0) turns to (0, 2) before the offset.
    return {c * mLocalScale.x, s * mLocalScale.x, -s * mLocalScale.y, c * mLocalScale.y, mLocalPosition.x,
            mLocalPosition.y};
}

SceneObject::Affine SceneObject::WorldMatrix() const {
    Affine m = LocalMatrix();
    for (const SceneObject* p = mParent; p; p = p->mParent) {
        const Affine q = p->LocalMatrix();
        // Each ancestor's matrix goes on the left, so the nearest parent applies first and the
        // root last.
        m = {q.a * m.a + q.c * m.b, q.b * m.a + q.d * m.b, q.a * m.c + q.c * m.d, q.b * m.c + q.d * m.d,
             q.a * m.tx + q.c * m.ty + q.tx, q.b * m.tx + q.d * m.ty + q.ty};
    }
    return m;
}

// Depth is a plain sum along the chain, untouched by scale or rotation: parent z 2 and child z 1
// give 3.
Vec3 SceneObject::Position() const {
    float z = mLocalPosition.z;
    for (const SceneObject* p = mParent; p; p = p->mParent) z += p->mLocalPosition.z;
    if (!mParent) return mLocalPosition;
    const Affine m = WorldMatrix();
    return {m.tx, m.ty, z};
}

void SceneObject::SetPosition(Vec3 p) {
    if (!mParent) {
        SetLocalPosition(p);
        return;
    }
    Vec3 local = mParent->InverseTransformPoint(p);
    float z = p.z;
    for (const SceneObject* q = mParent; q; q = q->mParent) z -= q->mLocalPosition.z;
    SetLocalPosition({local.x, local.y, z});
}

float SceneObject::RotationZ() const {
    float r = mLocalEuler.z;
    for (const SceneObject* p = mParent; p; p = p->mParent) r += p->mLocalEuler.z;
    // Not wrapped: 350 under a parent at 20 reads as 370.
    return r;
}

void SceneObject::SetRotationZ(float degrees) {
    float parentRot = mParent ? mParent->RotationZ() : 0.0f;
    SetLocalEuler({mLocalEuler.x, mLocalEuler.y, degrees - parentRot});
}

// Multiplies per axis and ignores rotation, so it is approximate under a rotated parent with
// uneven scale.
Vec3 SceneObject::LossyScale() const {
    Vec3 s = mLocalScale;
    for (const SceneObject* p = mParent; p; p = p->mParent)
        s = {s.x * p->mLocalScale.x, s.y * p->mLocalScale.y, s.z * p->mLocalScale.z};
    return s;
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
    const Affine m = WorldMatrix();
    return {m.a * local.x + m.c * local.y + m.tx, m.b * local.x + m.d * local.y + m.ty, Position().z + local.z};
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    const Affine m = WorldMatrix();
    const float det = m.a * m.d - m.b * m.c;
    // A scale of zero on x or y flattens the plane and has no inverse; a default vector is
    // returned instead of dividing by nearly zero.
    if (std::fabs(det) < 1e-20f) return {};
    const float x = world.x - m.tx, y = world.y - m.ty;
    return {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det, world.z - Position().z};
}

void SceneObject::SetWorldPoseFromPhysics(Vec2 position, float rotationZ) {
    // SetRotationZ then SetPosition, with one walk of the subtree instead of two: the parent's
    // inverse does not depend on this object's own turn.
    const float parentRot = mParent ? mParent->RotationZ() : 0.0f;
    mLocalEuler.z = rotationZ - parentRot;
    if (!mParent) {
        mLocalPosition = {position.x, position.y, mLocalPosition.z};
    } else {
        const Vec3 local = mParent->InverseTransformPoint({position.x, position.y, 0});
        // The depth goes out to the world and back, as SetPosition(Position()) would take it.
        float z = Position().z;
        for (const SceneObject* q = mParent; q; q = q->mParent) z -= q->mLocalPosition.z;
        mLocalPosition = {local.x, local.y, z};
    }
    // Children moved with the body: their versions are bumped, which they should ignore too, so
    // ours stays; a body's children are attached to it in the physics world.
    const std::uint32_t keep = mTransformVersion;
    MarkTransformChanged();
    mTransformVersion = keep;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->mObject = this;
    mComponents.push_back(std::move(component));
    // Tells World that its hook lists are out of date, and lets a walk in progress notice the
    // newcomer.
    World::StructureChanged();
    c->OnCreate();
    // Checked after OnCreate, which may have disabled the component or hidden the object. Start
    // comes later, from World's update passes.
    if (mActiveInHierarchy && c->mEnabled) c->OnShow();
}

void SceneObject::Detach(Component* component) {
    auto it = std::find_if(mComponents.begin(), mComponents.end(),
                           [&](const auto& p) { return p.get() == component; });
    if (it == mComponents.end()) return;
    // Keeps the component alive through its last hooks although the list no longer holds it; it is
    // freed on return.
    std::unique_ptr<Component> owned = std::move(*it);
    mComponents.erase(it);
    World::StructureChanged();
    if (mActiveInHierarchy && owned->mEnabled) owned->OnHide();
    owned->OnDestroy();
}

// The slot and this object move to a new generation together, so a Ref() taken afterwards works
// while older ones read as gone.
void SceneObject::Invalidate() { World::Invalidate(*this); }

void SceneObject::KeepAcrossScenes() {
    // A scene change looks at this flag on roots only and destroys subtrees with them, so it would
    // have no effect on a child.
    if (mParent) {
        Log::Warning("KeepAcrossScenes only works for root objects: " + mName);
        return;
    }
    mPersistent = true;
}

// Only marks the subtree: references read as gone at once, while OnHide, OnDestroy and the freeing
// wait for World::RunEndOfFrame.
void SceneObject::Destroy() {
    if (mDestroyPending) return;
    mDestroyPending = true;
    for (SceneObject* c : mChildren) c->Destroy();
}

void Component::SetEnabled(bool enabled) {
    if (mEnabled == enabled) return;
    mEnabled = enabled;
    // On a hidden object only the flag changes; PropagateActive reads it when the object is next
    // shown.
    if (mObject && mObject->ActiveInHierarchy()) {
        if (enabled) OnShow(); else OnHide();
    }
}

bool Component::IsActive() const { return mEnabled && mObject && mObject->ActiveInHierarchy(); }

SceneObject* ObjRef::Get() const { return World::Get(*this); }

}  // namespace rs
