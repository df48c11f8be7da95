// The frame walk skips hooks a component does not override, but never one it does: through an
// intermediate base, kept private, or alongside a Start that still has to run.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rs {
namespace {

struct Counts {
    int start = 0, fixed = 0, update = 0, late = 0;
};

class Base : public Component {
public:
    Counts* counts = nullptr;
    void Update(float) override { ++counts->update; }
};
class Derived : public Base {};  // inherits Base's Update

class PrivateHooks : public Component {
public:
    Counts* counts = nullptr;

private:
    void FixedUpdate(float) override { ++counts->fixed; }
    void LateUpdate(float) override { ++counts->late; }
};

class StartOnly : public Component {
public:
    Counts* counts = nullptr;
    void Start() override { ++counts->start; }
};

static_assert(Component::HooksOf<StartOnly>() == 0);
static_assert(Component::HooksOf<Derived>() == Component::kUpdate);
static_assert(Component::HooksOf<PrivateHooks>() == (Component::kFixedUpdate | Component::kLateUpdate));

using ComponentHooksTest = EngineTest;

TEST_F(ComponentHooksTest, OverriddenHooksRunAndStartRunsOnce) {
    Counts derived, priv, start;
    SceneObject& obj = World::Create("Hooks");
    obj.Add<Derived>().counts = &derived;
    obj.Add<PrivateHooks>().counts = &priv;
    obj.Add<StartOnly>().counts = &start;

    FrameLoop::RunFrames(3, 1.0f / 60.0f);

    EXPECT_EQ(derived.update, 3);
    EXPECT_GE(priv.fixed, 2);
    EXPECT_EQ(priv.late, 3);
    EXPECT_EQ(start.start, 1);
}

}  // namespace
}  // namespace rs
