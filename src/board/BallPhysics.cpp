#include "board/BallPhysics.h"

#include "platform/scene/SceneObject.h"

// The physics world's implementation joins the library in its own branch; until it is merged
// here the board keeps only what its rules read back (the centre's drag).
#define RS_BOARD_USE_PHYSICS 1

#ifdef RS_BOARD_USE_PHYSICS
#include "platform/physics/Physics.h"
#endif

namespace rs::BallPhysics {

#ifdef RS_BOARD_USE_PHYSICS

void AddBallBody(SceneObject& ball, float radius) {
    auto& body = ball.Add<RigidBody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    body.SetConstraints(RigidBodyConstraints::FreezeAll);
    ball.Add<CircleCollider>(radius);
}

void AddCenterBody(SceneObject& centre, float radius) {
    auto& body = centre.Add<RigidBody>();
    body.SetUseGravity(false);
    body.SetConstraints(RigidBodyConstraints::FreezePosition | RigidBodyConstraints::FreezeRotationX |
                        RigidBodyConstraints::FreezeRotationY);
    centre.Add<CircleCollider>(radius);
}

void MakeClusterPart(SceneObject& ball, float radius) {
    if (auto* body = ball.Get<RigidBody>()) {
        body->SetUseGravity(false);
        body->SetKinematic(true);
        body->SetConstraints(RigidBodyConstraints::FreezeAll);
        body->SetVelocity({});
        body->SetAngularVelocityZ(0);
    }
    if (auto* collider = ball.Get<CircleCollider>()) {
        collider->SetTrigger(false);
        collider->SetRadius(radius);
    }
}

void MakeFalling(SceneObject& ball, Vec2 force) {
    if (auto* body = ball.Get<RigidBody>()) {
        body->SetUseGravity(true);
        body->SetKinematic(false);
        body->SetConstraints(RigidBodyConstraints::FreezePositionZ | RigidBodyConstraints::FreezeRotation);
        body->AddForce(force);
    }
    if (auto* collider = ball.Get<CircleCollider>()) collider->SetTrigger(true);
}

void SetAngularDrag(SceneObject& centre, float drag) {
    if (auto* body = centre.Get<RigidBody>()) {
        body->SetAngularDrag(drag);
        body->SetAngularVelocityZ(0);
    }
}

float GetAngularDrag(const SceneObject& centre) {
    if (auto* body = centre.Get<RigidBody>()) return body->AngularDrag();
    return -1;
}

#else

namespace {
struct DragNote : Component {
    float drag = 0;
};
}  // namespace

void AddBallBody(SceneObject&, float) {}
void AddCenterBody(SceneObject& centre, float) {
    if (!centre.Get<DragNote>()) centre.Add<DragNote>();
}
void MakeClusterPart(SceneObject&, float) {}
void MakeFalling(SceneObject&, Vec2) {}
void SetAngularDrag(SceneObject& centre, float drag) {
    if (auto* n = centre.Get<DragNote>()) n->drag = drag;
}
float GetAngularDrag(const SceneObject& centre) {
    if (auto* n = centre.Get<DragNote>()) return n->drag;
    return -1;
}

#endif

}  // namespace rs::BallPhysics
