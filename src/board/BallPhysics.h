#pragma once
// The board's use of the physics layer, in one place: the parts of the turning cluster, falling
// balls, and the centre's body.
#include "platform/math/Vec.h"

namespace rs {

class SceneObject;

namespace BallPhysics {

// Adds the body and collider a ball template carries (radius in the ball's local units).
void AddBallBody(SceneObject& ball, float radius);
// Adds the centre's body: it turns freely about z and holds its place.
void AddCenterBody(SceneObject& centre, float radius);
// A resting board ball: no gravity, kinematic (it moves with the centre), every axis frozen,
// solid collider.
void MakeClusterPart(SceneObject& ball, float radius);
// A falling ball: gravity, not kinematic, only x-y movement, trigger collider, one push.
void MakeFalling(SceneObject& ball, Vec2 force);
void SetAngularDrag(SceneObject& centre, float drag);
// -1 when the object has no body.
float GetAngularDrag(const SceneObject& centre);

}  // namespace BallPhysics
}  // namespace rs
