/*
 * Sets the rigid body and circle collider of balls and of the centre for each role they play. The
 * two Add functions attach the components when an object is built; the others look them up later
 * and change nothing when they are absent. Because the same object passes between roles, each
 * switch writes all the flags it depends on instead of assuming the previous state.
 */
#include "board/BallPhysics.h"

#include "platform/scene/SceneObject.h"

#include "platform/physics/Physics.h"

namespace rs::BallPhysics {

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
    body.SetInertia(kCenterInertia);
    centre.Add<CircleCollider>(radius);
}

void MakeClusterPart(SceneObject& ball, float radius) {
    if (auto* body = ball.Get<RigidBody>()) {
        body->SetUseGravity(false);
        body->SetKinematic(true);
        body->SetConstraints(RigidBodyConstraints::FreezeAll);
        // A ball that was falling still carries its speed, so both velocities are zeroed along
        // with the flags.
        body->SetVelocity({});
        body->SetAngularVelocityZ(0);
    }
    if (auto* collider = ball.Get<CircleCollider>()) {
        collider->SetTrigger(false);
        collider->SetRadius(radius);
    }
}

// The same body as a cluster part: at the top of the scene it is a kinematic body of its own, and
// it moves only when game code moves it.
void MakeSelfMoving(SceneObject& ball, float radius) { MakeClusterPart(ball, radius); }

void MakeFalling(SceneObject& ball, Vec2 force) {
    if (auto* body = ball.Get<RigidBody>()) {
        // The body is made dynamic and its x-y axes are released before the push, since a
        // kinematic body is not driven by forces.
        body->SetUseGravity(true);
        body->SetKinematic(false);
        body->SetConstraints(RigidBodyConstraints::FreezePositionZ | RigidBodyConstraints::FreezeRotation);
        body->AddForce(force);
    }
    // As a trigger the ball reports overlaps but no longer pushes the balls it drops past.
    if (auto* collider = ball.Get<CircleCollider>()) collider->SetTrigger(true);
}

float ColliderRadius(const SceneObject& ball) {
    if (const auto* collider = ball.Get<CircleCollider>()) return collider->Radius();
    return 0.5f;
}

void SetAngularDrag(SceneObject& centre, float drag) {
    if (auto* body = centre.Get<RigidBody>()) {
        body->SetAngularDrag(drag);
        // Any spin still running is stopped too, so the new drag applies from rest.
        body->SetAngularVelocityZ(0);
    }
}

float GetAngularDrag(const SceneObject& centre) {
    if (auto* body = centre.Get<RigidBody>()) return body->AngularDrag();
    return -1;
}

}  // namespace rs::BallPhysics
