#pragma once
// The board's use of the physics layer, in one place: the parts of the turning cluster, falling
// balls, and the centre's body.
#include "platform/math/Vec.h"

namespace rs {

class SceneObject;

namespace BallPhysics {

// Adds the body and collider a ball template carries (radius in the ball's local units).
void AddBallBody(SceneObject& ball, float radius);
// Moment of inertia of the centre's body about z: with the map's angular drag and the push of a
// hit it sets how far one shot turns the cluster.
inline constexpr float kCenterInertia = 0.5f;
// Adds the centre's body: it turns freely about z and holds its place.
void AddCenterBody(SceneObject& centre, float radius);
// A resting board ball: no gravity, kinematic (it moves with the centre), every axis frozen,
// solid collider.
void MakeClusterPart(SceneObject& ball, float radius);
// A ball that moves itself (a shot or punishment ball in flight): no gravity, kinematic, every
// axis frozen, solid collider. Pooled objects may have been falling balls before.
void MakeSelfMoving(SceneObject& ball, float radius);
// A falling ball: gravity, not kinematic, only x-y movement, trigger collider, one push.
void MakeFalling(SceneObject& ball, Vec2 force);
// The circle collider's radius in the object's own units; 0.5 (a unit ball) when it has none.
float ColliderRadius(const SceneObject& ball);
void SetAngularDrag(SceneObject& centre, float drag);
// -1 when the object has no body.
float GetAngularDrag(const SceneObject& centre);

}  // namespace BallPhysics
}  // namespace rs
