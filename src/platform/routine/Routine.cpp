/*
 * Runs coroutines as tasks in one shared list. Starting one steps it to its first wait; each wait
 * records in the task what it waits for and which coroutine to resume, and the two phase runs
 * resume the tasks whose wait is over. A finished or stopped task is removed and its coroutine
 * destroyed, but one that is executing when stopped is only marked, and goes once control comes
 * back from it. The list has no locking, so all calls belong on one thread.
 */
#include "platform/routine/Routine.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"

namespace rs {

enum class WaitKind { None, GameTime, RealTime, Frame, EndOfFrame, Condition };

// Held by unique_ptr because promises keep raw pointers to it, which must survive the list growing
// or shifting.
struct RoutineTask {
    std::uint64_t id = 0;
    // The coroutine that was started; the task owns it and Finish destroys it.
    Routine::Handle root;
    // The coroutine that waits now: root itself, or the innermost sub-routine it is awaiting.
    std::coroutine_handle<> leaf;
    // Only compared as an address, never dereferenced; null when nobody owns the routine.
    const SceneObject* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;
    long sinceFrame = 0;
    std::function<bool()> condition;
    bool running = false;
    bool stopped = false;
};

namespace {

struct RoutineState {
    std::vector<std::unique_ptr<RoutineTask>> tasks;
    std::uint64_t nextId = 1;
};

RoutineState& R() {
    static RoutineState r;
    return r;
}

// Must come first in each await_suspend, since it clears the condition. A sub-routine becomes the
// leaf here and is resumed directly; when it ends, its final awaiter hands control to its parent.
void Suspend(Routine::Handle h, WaitKind kind) {
    RoutineTask* t = h.promise().task;
    t->leaf = h;
    t->wait = kind;
    t->sinceFrame = Time::FrameCount();
    t->condition = nullptr;
}

// Resumes a task's current step; true when the task is over (finished or stopped).
bool Step(RoutineTask& t) {
    t.running = true;
    t.wait = WaitKind::None;
    t.leaf.resume();
    t.running = false;
    if (t.root.done()) {
        // Exceptions don't leave resume(): the promise stores them. A sub-routine's is rethrown in
        // its parent, so only one that nobody caught on the way up to the root is logged here.
        if (auto err = t.root.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                Log::Error(std::string("Routine failed: ") + e.what());
            } catch (...) {
                Log::Error("Routine failed");
            }
        }
        return true;
    }
    return t.stopped;
}

// Takes the task off the list before destroying the coroutine, because that runs the destructors
// of its locals, which may themselves start or stop routines.
void Finish(std::size_t index) {
    auto& tasks = R().tasks;
    std::unique_ptr<RoutineTask> t = std::move(tasks[index]);
    tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(index));
    if (t->root) t->root.destroy();
}

bool Ready(const RoutineTask& t, bool endOfFrame) {
    if (t.stopped) return false;
    if (endOfFrame) return t.wait == WaitKind::EndOfFrame;
    // A wait begun in frame 10 is ready in frame 11 at the earliest, even with zero seconds.
    // End-of-frame waits have returned above and skip this test.
    if (t.sinceFrame >= Time::FrameCount()) return false;
    switch (t.wait) {
        // The small tolerance keeps rounding in the clock sums from delaying a due wait by a
        // frame.
        case WaitKind::GameTime: return Time::GameTime() >= t.until - 1e-7;
        case WaitKind::RealTime: return Time::RealTime() >= t.until - 1e-7;
        case WaitKind::Frame: return true;
        case WaitKind::Condition: return !t.condition || t.condition();
        default: return false;
    }
}

void RunPhase(bool endOfFrame) {
    auto& tasks = R().tasks;
    // Tasks started during the walk are appended; they already ran to their first wait.
    const std::size_t count = tasks.size();
    // Ids rather than indices, since a step may stop other tasks and shift the list; each id is
    // looked up again and passed over if gone.
    std::vector<std::uint64_t> ids;
    ids.reserve(count);
    for (std::size_t i = 0; i < count; ++i) ids.push_back(tasks[i]->id);
    for (std::uint64_t id : ids) {
        std::size_t i = 0;
        while (i < tasks.size() && tasks[i]->id != id) ++i;
        if (i == tasks.size()) continue;
        RoutineTask& t = *tasks[i];
        if (t.stopped) {
            Finish(i);
            continue;
        }
        if (!Ready(t, endOfFrame)) continue;
        if (Step(t)) {
            // The step may have moved this task, so its index is searched anew.
            std::size_t j = 0;
            while (j < tasks.size() && tasks[j]->id != id) ++j;
            if (j < tasks.size()) Finish(j);
        }
    }
}

}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const {
    Suspend(h, WaitKind::GameTime);
    h.promise().task->until = Time::GameTime() + seconds;
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    Suspend(h, WaitKind::RealTime);
    h.promise().task->until = Time::RealTime() + seconds;
}
void NextFrame::await_suspend(Routine::Handle h) const { Suspend(h, WaitKind::Frame); }
void WaitEndOfFrame::await_suspend(Routine::Handle h) const { Suspend(h, WaitKind::EndOfFrame); }
void WaitUntil::await_suspend(Routine::Handle h) const {
    Suspend(h, WaitKind::Condition);
    h.promise().task->condition = condition;
}

static RoutineHandle StartOwned(const SceneObject* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    // An empty routine gives id 0, which matches no task because ids start at 1.
    if (!h) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = R().nextId++;
    task->root = h;
    task->leaf = h;
    task->owner = owner;
    // Needed before the first step: waits and sub-routines reach the task through the promise.
    h.promise().task = task.get();
    RoutineTask* t = task.get();
    R().tasks.push_back(std::move(task));
    const std::uint64_t id = t->id;
    if (Step(*t)) {
        auto& tasks = R().tasks;
        for (std::size_t i = 0; i < tasks.size(); ++i)
            if (tasks[i]->id == id) { Finish(i); break; }
    }
    return {id};
}

RoutineHandle StartRoutine(SceneObject& owner, Routine routine) {
    // A refused routine is destroyed without having run a line, as coroutines here start
    // suspended.
    if (!owner.ActiveInHierarchy()) {
        Log::Warning("Routine couldn't be started because the object " + owner.Name() + " is inactive");
        return {};
    }
    return StartOwned(&owner, std::move(routine));
}

RoutineHandle StartRoutine(Routine routine) { return StartOwned(nullptr, std::move(routine)); }

bool RoutineHandle::Running() const {
    for (const auto& t : R().tasks)
        if (t->id == id) return !t->stopped;
    return false;
}

void RoutineHandle::Stop() const {
    auto& tasks = R().tasks;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (tasks[i]->id != id) continue;
        if (tasks[i]->running) tasks[i]->stopped = true;  // ends when it next waits
        else Finish(i);
        return;
    }
}

void Routines::RunFrame() { RunPhase(false); }
void Routines::RunEndOfFrame() { RunPhase(true); }

void Routines::StopAllOwnedBy(const SceneObject& owner) {
    auto& tasks = R().tasks;
    for (std::size_t i = 0; i < tasks.size();) {
        if (tasks[i]->owner == &owner) {
            if (tasks[i]->running) {
                tasks[i]->stopped = true;
                ++i;
            } else {
                // The index stays put, because the erase moved the next task into this slot.
                Finish(i);
            }
        } else {
            ++i;
        }
    }
}

void Routines::StopAll() {
    auto& tasks = R().tasks;
    for (std::size_t i = 0; i < tasks.size();) {
        if (tasks[i]->running) {
            tasks[i]->stopped = true;
            ++i;
        } else {
            Finish(i);
        }
    }
}

std::size_t Routines::RunningCount() {
    std::size_t n = 0;
    for (const auto& t : R().tasks)
        if (!t->stopped) ++n;
    return n;
}

// Game-time waits are converted to real time: 1 s left at time scale 0.5 means waking 2 s from
// now.
double Routines::NextWake() {
    double wake = std::numeric_limits<double>::infinity();
    for (const auto& t : R().tasks) {
        if (t->stopped) continue;
        switch (t->wait) {
            case WaitKind::Frame:
            case WaitKind::EndOfFrame: return 0;
            case WaitKind::RealTime: wake = std::min(wake, t->until); break;
            case WaitKind::GameTime:
                // Game time runs at the time scale; a stopped clock wakes nobody.
                if (Time::TimeScale() > 0)
                    wake = std::min(wake, Time::RealTime() + std::max(0.0, t->until - Time::GameTime()) / Time::TimeScale());
                break;
            default: break;
        }
    }
    return wake;
}

}  // namespace rs
