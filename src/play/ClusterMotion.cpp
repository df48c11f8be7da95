/*
 * Turns the cluster about z without a physics engine and tells balls when they start touching a
 * wall. Forces add up as torque between fixed steps; FixedUpdate spends that torque, applies drag,
 * rotates the object and then looks for contacts at the new angle. The pairs touching in the last
 * step are remembered, so a lasting contact is reported at its start.
 */
#include "play/ClusterMotion.h"

#include <algorithm>
#include <cmath>

#include "board/Ball.h"
#include "board/BallPhysics.h"
#include "board/GameMap.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "play/PlayPhysics.h"

namespace rs {

namespace {
constexpr float kRadToDeg = 57.29578f;
// Packs both parts of the handle, so an object reusing an index under another generation counts as
// a different one.
std::uint64_t Key(const SceneObject& o) {
    const ObjRef r = o.Ref();
    return (static_cast<std::uint64_t>(r.index) << 32) | r.generation;
}
}  // namespace

void ClusterMotion::AddForceAtPosition(Vec3 force, Vec3 worldPoint) {
    // One infinite or NaN value would otherwise spread through the torque into the angle and stay
    // there.
    if (!IsFinite(force) || !IsFinite(worldPoint)) return;
    const Vec3 c = Object().Position();
    // The z part of arm × force: a force of (4, 0) one unit above the centre gives -4, a clockwise
    // push.
    const float torque = (worldPoint.x - c.x) * force.y - (worldPoint.y - c.y) * force.x;
    mPendingTorque.z += torque;
}

void ClusterMotion::FixedUpdate(float dt) {
    if (!frozen && inertia > 0) angularVelocity += mPendingTorque.z * dt / inertia;
    // Cleared even when frozen, so pushes received meanwhile don't burst out later.
    mPendingTorque = {};
    if (frozen) angularVelocity = 0;
    const float drag = BallPhysics::GetAngularDrag(Object());
    // Dividing can't reverse the spin, however large dt * drag gets: a product of 1 halves it.
    if (drag > 0) angularVelocity *= 1.0f / (1.0f + dt * drag);
    if (angularVelocity != 0) {
        Vec3 e = Object().LocalEuler();
        e.z = std::fmod(e.z + angularVelocity * dt * kRadToDeg, 360.0f);
        if (e.z < 0) e.z += 360.0f;
        Object().SetLocalEuler(e);
    }
    ReportWallContacts();
}

void ClusterMotion::ReportWallContacts() {
    const std::vector<SceneObject*> walls = World::FindAllInLayer(Layers::Wall);
    if (walls.empty()) return;
    std::set<std::pair<std::uint64_t, std::uint64_t>> now;
    std::vector<std::pair<Ball*, SceneObject*>> begun;
    // Only balls whose ring reaches the nearest wall can touch one.
    const Vec3 c = Object().Position();
    const float scale = std::fabs(Object().LossyScale().x);
    float nearest = 1e30f;
    // Distance from the centre to the nearest edge of each wall's box, taken as upright and as
    // large as its scale; zero when the centre is inside.
    for (SceneObject* wall : walls) {
        const Vec3 p = wall->Position(), s = wall->LossyScale();
        const float dx = std::max(0.0f, std::fabs(c.x - p.x) - std::fabs(s.x) / 2);
        const float dy = std::max(0.0f, std::fabs(c.y - p.y) - std::fabs(s.y) / 2);
        nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
    }
    const float ballRadius = GameMap::BallDiameter() * 0.5f * scale;
    for (SceneObject* child : Object().Children()) {
        if (!child->ActiveInHierarchy() || child->Layer() != Layers::Ball) continue;
        const Vec3 lp = child->LocalPosition();
        // Turning doesn't change a ball's distance from the centre, so its local position is
        // enough to rule it out cheaply.
        if (std::sqrt(lp.x * lp.x + lp.y * lp.y) * scale + ballRadius * std::fabs(child->LocalScale().x) < nearest) continue;
        Ball* ball = child->Get<Ball>();
        if (!ball || ball->mIsFlyBall) continue;
        const Vec3 p = child->Position();
        const float radius = PlayPhysics::ColliderRadius(*child) * child->LossyScale().x;
        for (SceneObject* wall : walls) {
            if (!PlayPhysics::CircleTouchesBox(p, radius, *wall)) continue;
            const auto key = std::make_pair(Key(*child), Key(*wall));
            now.insert(key);
            if (!mTouching.contains(key)) begun.emplace_back(ball, wall);
        }
    }
    // Pairs that have parted drop out here, so touching again counts as a new contact.
    mTouching = std::move(now);
    // Reported after the loops over children and walls have ended, since a receiver may change the
    // board.
    for (auto& [ball, wall] : begun) {
        const ObjRef br = ball->Object().Ref(), wr = wall->Ref();
        if (br.Alive() && wr.Alive()) ball->OnContactBegin(*wall);
    }
}

}  // namespace rs
