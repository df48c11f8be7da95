// The frame walk skips hooks a component does not override, but never one it does: through an
// intermediate base, kept private, or alongside a Start that still has to run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

// Logs its object's name at each Update; runs `once` at the first Update it gets.
class UpdateLog : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void()> once;
    void Update(float) override {
        log->push_back(Object().Name());
        if (once) {
            auto f = std::move(once);
            once = nullptr;
            f();
        }
    }
};

// The walk visits only objects with something to run, in slot order as before: objects and
// components made during it take part when they land after the one running, objects destroyed
// during it are skipped and read as gone.
TEST_F(ComponentHooksTest, UpdatesKeepSlotOrderWhileObjectsComeAndGoMidWalk) {
    std::vector<std::string> log;
    auto logger = [&log](SceneObject& o) -> UpdateLog& {
        auto& u = o.Add<UpdateLog>();
        u.log = &log;
        return u;
    };
    SceneObject& a = World::Create("A");
    logger(a);
    Counts bCounts;
    World::Create("B").Add<StartOnly>().counts = &bCounts;  // nothing to update once started
    SceneObject& c = World::Create("C");
    UpdateLog& cLog = logger(c);
    SceneObject& d = World::Create("D");
    logger(d);
    SceneObject& g = World::Create("G");
    const ObjRef dRef = d.Ref(), aRef = a.Ref();
    FrameLoop::RunFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "D"}));

    log.clear();
    cLog.once = [&] {
        World::DestroyImmediate(*dRef.Get());  // after C, not run this frame
        World::DestroyImmediate(*aRef.Get());  // before C, already run
        logger(World::Create("E"));  // takes A's slot, before C: from the next frame on
        logger(World::Create("F"));  // takes D's slot, after C: this frame already
        logger(g);                   // a component for an object after C: this frame already
    };
    FrameLoop::RunFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "F", "G"}));
    EXPECT_EQ(dRef.Get(), nullptr);
    EXPECT_EQ(aRef.Get(), nullptr);

    log.clear();
    FrameLoop::RunFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"E", "C", "F", "G"}));
    // Hand the slots back lowest last, so that the next test is given them as a fresh world would.
    std::vector<SceneObject*> left = World::AllObjects();
    for (auto it = left.rbegin(); it != left.rend(); ++it) World::DestroyImmediate(**it);
}

}  // namespace
}  // namespace rs
