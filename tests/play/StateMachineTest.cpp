/*
 * Drives a LogicStateMachine frame by frame and checks when its states are entered, left, shown
 * and hidden. The states are components on child objects of the machine; they are registered when
 * the machine starts, in the first frame, and the startup state is entered in the second. That is
 * why most tests add children, set the startup name, run two frames and clear the log before they
 * begin. Each state writes its callbacks to one shared log, so the order across states can be
 * compared as a single list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/World.h"
#include "events/LogicStateBase.h"
#include "events/LogicStateMachine.h"
#include "world/FreshWorld.h"

using namespace rs;

namespace {

// A state that records its enter and exit calls with their parameters and counts its updates. The
// log must be set before the first callback, which AddChild sees to.
struct RecState : LogicStateBase {
    std::vector<std::string>* log = nullptr;
    std::string id;
    void OnStateEnter(const std::string& p) override { log->push_back(id + ".enter(" + p + ")"); }
    void OnStateExit(const std::string& p) override { log->push_back(id + ".exit(" + p + ")"); }
    void Update(float) override {
        ++updates;
        // The member is emptied before the call, so the callback runs in one update only, and may
        // set a new one for the next.
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    int updates = 0;
    std::function<void()> onUpdate;
};

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshWorld();
        machineObj = &World::Create("Machine");
        machine = &machineObj->Add<LogicStateMachine>();
    }
    void TearDown() override { FreshWorld(); }

    // Only builds the child; the machine picks it up when it starts, so call this before the first
    // Frame. With an empty stateName the machine gives the state its object's name.
    RecState& AddChild(const std::string& objName, const std::string& stateName = {}) {
        SceneObject& o = World::Create(objName, machineObj);
        auto& s = o.Add<RecState>();
        s.log = &log;
        s.id = objName;
        s.mStateName = stateName;
        return s;
    }
    static void Frame() { FrameLoop::Frame(1.0f / 60.0f); }

    SceneObject* machineObj = nullptr;
    LogicStateMachine* machine = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(StateMachineTest, StartRegistersChildrenHidesThemAndEntersStartupOneFrameLater) {
    RecState& a = AddChild("Intro");             // named after its object
    RecState& b = AddChild("GameObj", "Game");   // keeps its own name
    World::Create("Decoration", machineObj);     // no state: skipped
    machine->mStartupStateName = "Intro";

    Frame();  // machine starts; the change is pending
    EXPECT_EQ(a.mStateName, "Intro");
    EXPECT_EQ(machine->GetState("Intro"), &a);
    EXPECT_EQ(machine->GetState("Game"), &b);
    // The decoration has no state component and takes no entry.
    EXPECT_EQ(machine->mStateMap.size(), 2u);
    EXPECT_EQ(a.mStateMachine, machine);
    EXPECT_FALSE(a.Object().ActiveSelf());
    EXPECT_FALSE(b.Object().ActiveSelf());
    EXPECT_EQ(machine->mCurState, nullptr);
    EXPECT_TRUE(log.empty());

    // Capturing starts after the machine's start, so the message found below belongs to the change
    // itself.
    LogCapture cap;
    Frame();
    EXPECT_EQ(machine->mCurState, &a);
    EXPECT_TRUE(a.Object().ActiveSelf());
    // No previous state: only the enter.
    EXPECT_EQ(log, (std::vector<std::string>{"Intro.enter()"}));
    EXPECT_TRUE(cap.Contains("Machine:ChangeState to Intro", LogLevel::Info));
}

TEST_F(StateMachineTest, ChangeHappensNextFrameAndExitGetsEmptyParam) {
    RecState& a = AddChild("A");
    RecState& b = AddChild("B");
    machine->mStartupStateName = "A";
    Frame();
    Frame();
    log.clear();

    // Asked for during a frame, as states and their routines do.
    a.onUpdate = [&] {
        // The parameter goes to the entered state alone; the one being left gets an empty string.
        machine->ChangeState("B", "UseSpinToContinue");
        EXPECT_EQ(machine->mCurState, &a);
    };
    Frame();
    // The old state is still current and shown for one more frame, and updates in it.
    EXPECT_EQ(machine->mCurState, &a);
    EXPECT_TRUE(a.Object().ActiveSelf());
    EXPECT_FALSE(b.Object().ActiveSelf());
    // Counted after the frame of the request. The next frame adds one more update of A before the
    // switch, and the frame after that adds none, so A has no update once it is hidden.
    const int updatesBefore = a.updates;
    Frame();
    EXPECT_EQ(a.updates, updatesBefore + 1);
    EXPECT_EQ(machine->mCurState, &b);
    EXPECT_FALSE(a.Object().ActiveSelf());
    EXPECT_TRUE(b.Object().ActiveSelf());
    Frame();
    EXPECT_EQ(a.updates, updatesBefore + 1);
    EXPECT_GT(b.updates, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"A.exit()", "B.enter(UseSpinToContinue)"}));
}

TEST_F(StateMachineTest, RequestForCurrentStateDoesNothing) {
    AddChild("A");
    machine->mStartupStateName = "A";
    Frame();
    Frame();
    log.clear();
    LogCapture cap;
    machine->ChangeState("A", "x");
    Frame();
    Frame();
    EXPECT_TRUE(log.empty());
    // A request for the current state is dropped without a log line of any level.
    EXPECT_TRUE(cap.Entries().empty());
}

TEST_F(StateMachineTest, EachRequestIsTestedAgainstTheStateCurrentWhenAsked) {
    AddChild("A");
    AddChild("B");
    AddChild("C");
    machine->mStartupStateName = "A";
    Frame();
    Frame();
    log.clear();
    // All asked while A is current: the request for A is dropped at once, the others run in turn.
    machine->ChangeState("B", "1");
    // The test is made when asking, not when the request's turn comes. Otherwise B would be
    // current by then, and A would be entered again with "2" before C.
    machine->ChangeState("A", "2");
    machine->ChangeState("C", "3");
    Frame();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"A.exit()", "B.enter(1)", "B.exit()", "C.enter(3)"}));
    EXPECT_EQ(machine->CurStateName(), "C");
}

TEST_F(StateMachineTest, UnknownStateLogsAndKeepsCurrent) {
    RecState& a = AddChild("A");
    machine->mStartupStateName = "A";
    Frame();
    Frame();
    log.clear();
    LogCapture cap;
    machine->ChangeState("Nope", "p");
    Frame();
    Frame();
    EXPECT_TRUE(cap.Contains("ChangeState:No state with name Nope", LogLevel::Error));
    EXPECT_EQ(machine->mCurState, &a);
    EXPECT_TRUE(a.Object().ActiveSelf());
    // A failed change must not run the exit of the state that stays.
    EXPECT_TRUE(log.empty());
}

TEST_F(StateMachineTest, DuplicateChildIsRefusedAndStaysInactive) {
    RecState& first = AddChild("Same");
    // The objects have different names; it is the state name that collides. The child added first
    // keeps the entry.
    RecState& second = AddChild("Other", "Same");
    machine->mStartupStateName = "Same";
    LogCapture cap;
    Frame();
    Frame();
    EXPECT_TRUE(cap.Contains("State with name Same already exist", LogLevel::Error));
    EXPECT_EQ(machine->GetState("Same"), &first);
    EXPECT_EQ(machine->mCurState, &first);
    // The refused state is hidden all the same, so it does not show or update beside the
    // registered one.
    EXPECT_FALSE(second.Object().ActiveSelf());
}

TEST_F(StateMachineTest, AddRemoveAndClearMisuse) {
    RecState& a = AddChild("A");
    RecState& b = AddChild("B");
    machine->mStartupStateName = "A";
    Frame();
    Frame();

    LogCapture cap;
    SceneObject& loose = World::Create("Loose");
    auto& nameless = loose.Add<RecState>();
    // Added directly, a state does not take its object's name as children do at the start, so an
    // empty name is refused and the state is left without a machine.
    machine->AddState(&nameless);
    EXPECT_TRUE(cap.Contains("State must have a name!", LogLevel::Error));
    EXPECT_EQ(nameless.mStateMachine, nullptr);

    // The current state cannot be removed, so mCurState keeps pointing at a registered state.
    machine->RemoveState("A");
    EXPECT_TRUE(cap.Contains("Can't remove current state [A] from state machine", LogLevel::Error));
    EXPECT_EQ(machine->GetState("A"), &a);

    // Emptied so that the check below proves both removals silent, the one that finds nothing and
    // the one that succeeds.
    cap.Clear();
    machine->RemoveState("Missing");  // ignored silently
    machine->RemoveState("B");
    EXPECT_EQ(machine->GetState("B"), nullptr);
    EXPECT_TRUE(cap.Entries().empty());
    (void)b;

    // Unlike RemoveState, this also drops the current state. The log still holds just the first
    // enter, and the object stays as it was.
    machine->ClearAllStates();
    EXPECT_TRUE(machine->mStateMap.empty());
    EXPECT_EQ(machine->mCurState, nullptr);
    // No exit and no hiding.
    EXPECT_TRUE(a.Object().ActiveSelf());
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter()"}));
}
