/*
 * Builds small physics scenes and resets the world before and after each test. The builders create
 * an object, place it and set its layer before attaching the collider. A body is added afterwards
 * to the object they return, either one free to turn about z or one that is held still.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/scene/Layers.h"
#include "platform/scene/World.h"
#include "world/FreshWorld.h"

namespace rs::test {

constexpr float kStep = 0.02f;

// Remembers every contact begin its object hears.
struct ContactLog : Component {
    std::vector<std::string> others;
    void OnContactBegin(SceneObject& other) override { others.push_back(other.Name()); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { FreshWorld(); }
    void TearDown() override { FreshWorld(); }

    // With a parent, pos is local to it, so the parent's position, turn and scale all shape the
    // final circle; without one, pos is in world space.
    static SceneObject& Circle(const std::string& name, Vec2 pos, float radius, int layer = Layers::Default,
                               SceneObject* parent = nullptr) {
        SceneObject& o = World::Create(name, parent);
        if (parent) o.SetLocalPosition({pos, 0});
        else o.SetPosition({pos, 0});
        o.SetLayer(layer);
        o.Add<CircleCollider>(radius);
        return o;
    }
    static SceneObject& Box(const std::string& name, Vec2 pos, Vec2 size, float rotation = 0,
                            int layer = Layers::Wall) {
        SceneObject& o = World::Create(name);
        o.SetPosition({pos, 0});
        o.SetRotationZ(rotation);
        o.SetLayer(layer);
        o.Add<BoxCollider>(size);
        return o;
    }
    // A centre that turns about z only, like the board's.
    static RigidBody& Centre(SceneObject& o, float mass, float inertia, float angularDrag) {
        auto& rb = o.Add<RigidBody>();
        rb.SetUseGravity(false);
        // Z rotation is the one freedom left out of this mask, so the body spins in place.
        rb.SetConstraints(RigidBodyConstraints::FreezePosition | RigidBodyConstraints::FreezeRotationX |
                          RigidBodyConstraints::FreezeRotationY);
        rb.SetMass(mass);
        rb.SetInertia(inertia);
        rb.SetAngularDrag(angularDrag);
        return rb;
    }
    // A board ball's body: kinematic, no gravity, everything frozen.
    static RigidBody& HeldBall(SceneObject& o) {
        auto& rb = o.Add<RigidBody>();
        rb.SetKinematic(true);
        rb.SetUseGravity(false);
        rb.SetConstraints(RigidBodyConstraints::FreezeAll);
        return rb;
    }
};

// Each axis is checked alone, so a diagonal error may reach about 1.4 times tol and still pass.
inline void ExpectNear(Vec2 a, Vec2 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

}  // namespace rs::test
