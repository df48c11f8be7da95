#pragma once
// The few physics calls the play loop makes, in the game's terms. Kept in one place so that the
// shooter, the flying ball, the punishment balls and the playing state share one reading of
// casts, hits and the centre's turn.
#include <cstdint>
#include <vector>

#include "platform/math/Vec.h"

namespace rs {

class SceneObject;

namespace PlayPhysics {

struct Hit {
    SceneObject* object = nullptr;
    Vec3 point;       // contact point
    Vec3 centroid;    // the swept sphere's centre at contact (the origin plus the distance for rays)
    float distance = 0;
};

// First hit of a ray within maxDistance, or false.
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, Hit& hit);
// Every hit of a sphere swept along direction over maxDistance, nearest first.
std::vector<Hit> SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance, std::uint32_t layerMask);

// The centre's turn.
void AddForceAtPosition(SceneObject& body, Vec3 force, Vec3 worldPoint);
Vec3 GetAngularVelocity(SceneObject& body);
void SetAngularVelocity(SceneObject& body, Vec3 angularVelocity);
void FreezeRotation(SceneObject& body, bool frozen);
bool IsRotationFrozen(SceneObject& body);

// A ball that moves itself: no gravity, kinematic, every axis frozen, a solid sphere.
void MakeSelfMovingBall(SceneObject& ball);
// A circle touching a wall box (the walls are boxes of their scale).
bool CircleTouchesBox(Vec3 centre, float radius, const SceneObject& wall);
// The sphere collider's radius in the object's own scale (0.5 when it has none).
float ColliderRadius(const SceneObject& ball);

}  // namespace PlayPhysics
}  // namespace rs
