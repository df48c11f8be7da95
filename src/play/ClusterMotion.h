#pragma once
// The turning of the cluster while the physics layer is not in the build: the centre's angular
// velocity about z, slowed by its angular drag, pushed by forces at points, and the contact
// begins of resting board balls with the walls (each reported once per contact).
#include <set>
#include <utility>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace rs {

class ClusterMotion : public Component {
public:
    // Moment of inertia of the centre's body about z.
    float inertia = 0.5f;
    float angularVelocity = 0;  // radians per second, counter-clockwise
    bool frozen = false;

    void AddForceAtPosition(Vec3 force, Vec3 worldPoint);
    void FixedUpdate(float dt) override;

private:
    Vec3 mPendingTorque{};
    std::set<std::pair<std::uint64_t, std::uint64_t>> mTouching;
    void ReportWallContacts();
};

}  // namespace rs
