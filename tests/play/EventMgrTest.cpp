/*
 * Checks the event bus, its delayed actions, the task scheduler and the async task, in a world
 * rebuilt around each test. Handlers append to a shared vector, so a test can compare the exact
 * order in which an event reached them. FireEvent calls handlers at once, in registration order,
 * while delayed, scheduled and async work moves only when the test runs frames by hand. Several
 * tests change the handler list during a walk and fix which handlers are still called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/Time.h"
#include "platform/scene/World.h"
#include "events/AsyncTask.h"
#include "events/EventMgr.h"
#include "events/TaskScheduler.h"
#include "world/FreshWorld.h"

using namespace rs;

namespace {

// A receiver that records its calls in a log it does not own. Its address is part of the
// callback's identity, so it must stay in place while registered.
struct Listener {
    std::vector<std::string>* log;
    std::string id;
    // Logs "a=x" for the payload "x" and plain "a" for an empty one. The payload must hold a
    // std::string exactly; any_cast throws for another type, a string literal included.
    void OnEvent(const std::any& p) {
        log->push_back(id + (p.has_value() ? "=" + std::any_cast<std::string>(p) : ""));
    }
    void Other() { log->push_back(id + ":other"); }
};

class EventMgrTest : public ::testing::Test {
protected:
    // Handlers keep addresses of a test's locals, so the world is rebuilt on both sides and not
    // shared between tests.
    void SetUp() override { FreshWorld(); }
    void TearDown() override { FreshWorld(); }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(EventMgrTest, SameReceiverAndMethodRegisterOnceAndRemoveByEquality) {
    Listener a{&log, "a"};
    EventMgr::AddEventHandler("E", EventCallBack::Of(&a, &Listener::OnEvent));
    // Each Of() call builds a new callback object, so this is recognised as a repeat by receiver
    // and method. The log below holds "a=x" once.
    EventMgr::AddEventHandler("E", EventCallBack::Of(&a, &Listener::OnEvent));
    EventMgr::AddEventHandler("E", EventCallBack::Of(&a, &Listener::Other));  // another method
    EventMgr::FireEvent("E", std::string("x"));
    EXPECT_EQ(log, (std::vector<std::string>{"a=x", "a:other"}));

    EventMgr::RemoveEventHandler("E", EventCallBack::Of(&a, &Listener::OnEvent));
    EventMgr::RemoveEventHandler("E", EventCallBack::Of(&a, &Listener::Other));
    EXPECT_FALSE(EventMgr::HasEvent("E"));
    // The event went away with its last handler; removing from it again or firing it must both be
    // harmless.
    EventMgr::RemoveEventHandler("E", EventCallBack::Of(&a, &Listener::Other));  // nothing to remove
    EventMgr::FireEvent("E");  // no handlers: nothing happens
    EventMgr::AddEventHandler("E", EventCallBack::Of(&a, &Listener::Other));
    EXPECT_EQ(EventMgr::HandlerCount("E"), 1u);
}

TEST_F(EventMgrTest, TheWalkRereadsTheListLengthAtEveryStep) {
    Listener b{&log, "b"}, c{&log, "c"};
    // a adds c during the walk: c is called in the same walk.
    EventMgr::AddEventHandler("E", EventCallBack::Of(&log, "adder", [&](const std::any&) {
        log.push_back("adder");
        EventMgr::AddEventHandler("E", EventCallBack::Of(&c, &Listener::Other));
    }));
    EventMgr::AddEventHandler("E", EventCallBack::Of(&b, &Listener::Other));
    // The list holds adder and b when the walk starts. Adder appends c at index 2, and the walk
    // gets there because it reads the length again.
    EventMgr::FireEvent("E");
    EXPECT_EQ(log, (std::vector<std::string>{"adder", "b:other", "c:other"}));

    // A handler that removes itself makes the walk skip the one that moves into its place.
    log.clear();
    FreshWorld();
    Listener d{&log, "d"};
    // A lambda cannot be compared, so this form is identified by receiver and name. That is why
    // the removal inside can pass nullptr as the function and still match.
    auto self = EventCallBack::Of(&log, "self", [&](const std::any&) {
        log.push_back("self");
        EventMgr::RemoveEventHandler("F", EventCallBack::Of(&log, "self", nullptr));
    });
    EventMgr::AddEventHandler("F", self);
    EventMgr::AddEventHandler("F", EventCallBack::Of(&b, &Listener::Other));
    EventMgr::AddEventHandler("F", EventCallBack::Of(&d, &Listener::Other));
    // The walk starts on {self, b, d}. Index 0 runs self, which leaves {b, d}; index 1 is now d,
    // so b is never called.
    EventMgr::FireEvent("F");
    EXPECT_EQ(log, (std::vector<std::string>{"self", "d:other"}));
}

TEST_F(EventMgrTest, TheWalkGoesOnOverAListThatWasEmptiedAndDropped) {
    Listener b{&log, "b"};
    EventMgr::AddEventHandler("G", EventCallBack::Of(&log, "clear", [&](const std::any&) {
        log.push_back("clear");
        EventMgr::RemoveEventHandler("G", EventCallBack::Of(&log, "clear", nullptr));
        EventMgr::RemoveEventHandler("G", EventCallBack::Of(&b, &Listener::Other));
        EventMgr::AddEventHandler("G", EventCallBack::Of(&b, &Listener::OnEvent));  // a new list
    }));
    EventMgr::AddEventHandler("G", EventCallBack::Of(&b, &Listener::Other));
    // The two removals empty the list being walked, so the walk ends after "clear". The handler
    // added afterwards lands in a new list: it is counted below but not called by this fire.
    EventMgr::FireEvent("G", std::string("p"));
    EXPECT_EQ(log, (std::vector<std::string>{"clear"}));
    EXPECT_EQ(EventMgr::HandlerCount("G"), 1u);
}

TEST_F(EventMgrTest, HandlerExceptionsReachTheCaller) {
    // FireEvent lets a handler's exception through to whoever fired the event, unlike the
    // scheduler further down, which logs it and goes on.
    EventMgr::AddEventHandler("H", EventCallBack::Of(&log, "t", [](const std::any&) { throw std::runtime_error("x"); }));
    EXPECT_THROW(EventMgr::FireEvent("H"), std::runtime_error);
}

TEST_F(EventMgrTest, MessagesSplitAtEveryAmpersand) {
    Listener a{&log, "a"};
    EventMgr::AddEventHandler("IsInEurope", EventCallBack::Of(&a, &Listener::OnEvent));
    LogCapture cap;
    // The expectations fix the format: the payload is the third piece, and fewer than three pieces
    // is an error. "IsInEurope&&yes" splits into "IsInEurope", "" and "yes"; "IsInEurope&x&" ends
    // in an empty third piece, hence "a="; "IsInEurope&" has only two.
    struct Case { std::string msg; std::vector<std::string> expected; bool error; };
    for (const Case& c : {Case{"IsInEurope&&yes", {"a=yes"}, false}, Case{"IsInEurope", {}, true},
                          Case{"IsInEurope&&yes&no", {"a=yes"}, false}, Case{"IsInEurope&x&", {"a="}, false},
                          Case{"IsInEurope&", {}, true}}) {
        log.clear();
        cap.Clear();
        EventMgr::mInstance->FireEventFromMessage(c.msg);
        EXPECT_EQ(log, c.expected) << c.msg;
        EXPECT_TRUE(cap.Contains("!!!!!!!!!!!!!EventMgr.FireEventFromMessage:" + c.msg, LogLevel::Info));
        EXPECT_EQ(cap.Count(LogLevel::Error) > 0, c.error) << c.msg;
    }
}

TEST_F(EventMgrTest, TheBusSurvivesSceneLoadsAndDelayActionWaitsGameTime) {
    World::RegisterScene("A", [] {});
    World::OpenSceneNow("A");
    int fired = 0;
    // Scheduled before the second scene load, so the wait itself has to survive the load along
    // with the bus.
    EventMgr::DelayAction([&] { ++fired; }, 0.5f);
    World::OpenSceneNow("A");
    ASSERT_NE(EventMgr::mInstance, nullptr);
    // With the scale at 0, frames pass but game time stands still; a delay counted in real time
    // would run out during these 60 frames.
    Time::SetTimeScale(0);
    FrameLoop::RunFrames(60);
    EXPECT_EQ(fired, 0);
    Time::SetTimeScale(1);
    FrameLoop::RunFrames(31);
    EXPECT_EQ(fired, 1);
    EventMgr::DelayAction(nullptr, 0);  // a none action is skipped
    FrameLoop::RunFrames(2);
}

TEST_F(EventMgrTest, SchedulerCountsDownRunsDueTasksAndSurvivesAThrow) {
    LogCapture cap;
    // With no scheduler in the world, the static call logs an error and returns without throwing.
    TaskScheduler::Schedule([] {}, 0);
    EXPECT_TRUE(cap.Contains("not initialised", LogLevel::Error));

    SceneObject& g = World::Create("GlobalObjs");
    g.Add<TaskScheduler>();
    std::vector<std::string> ran;
    TaskScheduler::Schedule([&] { ran.push_back("zero"); }, 0);
    TaskScheduler::Schedule([&] { ran.push_back("neg"); }, -1);
    // The throwing task sits in the middle of the queue, so the tasks behind it show that the
    // frame went on. Its 0.01 s is less than one 1/60 s frame, so it is due at once.
    TaskScheduler::Schedule([&] {
        ran.push_back("throw");
        throw std::runtime_error("bad task");
    }, 0.01f);
    TaskScheduler::Schedule([&] {
        ran.push_back("chain");
        TaskScheduler::Schedule([&] { ran.push_back("chained"); }, 0);  // counted down this frame
    }, 0.01f);
    // In fixed steps 0.04 falls to 0.02 and then to 0, due on the second frame. Counted by frame
    // time, two frames give only about 0.033 s and it would still be waiting.
    TaskScheduler::Schedule([&] { ran.push_back("fixed"); }, 0.04f, true);  // 0.02 a frame
    FrameLoop::Frame(1 / 60.f);
    EXPECT_EQ(ran, (std::vector<std::string>{"zero", "neg", "throw", "chain", "chained"}));
    EXPECT_TRUE(cap.Contains("bad task", LogLevel::Error));
    FrameLoop::Frame(1 / 60.f);
    EXPECT_EQ(ran.back(), "fixed");
}

TEST_F(EventMgrTest, AsyncTaskHandsItsResultBackOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    std::thread::id callbackThread;
    int result = 0;
    // The callback captures locals by reference, so it has to run before the test returns.
    AsyncTask::Start(20, [](std::any in) -> std::any { return std::any_cast<int>(in) + 22; },
                     [&](std::any out) {
                         result = std::any_cast<int>(out);
                         callbackThread = std::this_thread::get_id();
                     });
    // 0 means "no result yet", so the work must give something else: 20 + 22 = 42. The sleep gives
    // the worker time, and the 2000 rounds keep a lost result from hanging the test.
    for (int i = 0; i < 2000 && result == 0; ++i) {
        FrameLoop::Frame(1 / 60.f);
        if (result == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(result, 42);
    EXPECT_EQ(callbackThread, mainThread);
    // One more frame lets the helper object leave the world after delivering its result.
    FrameLoop::Frame(1 / 60.f);
    EXPECT_EQ(World::Find("AsyncTask"), nullptr);
}
