#include "board/BallPhysics.h"

#if __has_include("platform/physics/Physics.h")
#include "platform/physics/Physics.h"
#define RS_HAS_PHYSICS 1
#endif

#include "platform/scene/SceneObject.h"

namespace rs::BallPhysics {

namespace {
// Stand-in until the physics layer lands: remembers the centre's drag for the rules that read it.
struct DragNote : Component {
    float drag = 0;
};
}  // namespace

void AddBallBody(SceneObject&, float) {}
void AddCenterBody(SceneObject& centre, float) {
    if (!centre.Get<DragNote>()) centre.Add<DragNote>();
}
void MakeClusterPart(SceneObject&) {}
void MakeFalling(SceneObject&, Vec2) {}
void SetAngularDrag(SceneObject& centre, float drag) {
    if (auto* n = centre.Get<DragNote>()) n->drag = drag;
}
float GetAngularDrag(const SceneObject& centre) {
    if (auto* n = centre.Get<DragNote>()) return n->drag;
    return -1;
}

}  // namespace rs::BallPhysics
