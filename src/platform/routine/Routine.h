#pragma once
// Routines that wait between their steps, written as C++20 coroutines:
//
//   Routine Intro() {
//       co_await WaitSeconds(1.0f);     // game time; stops while the time scale is 0
//       co_await NextFrame();
//       co_await WaitUntil([&] { return ready; });
//       co_await OtherRoutine();        // runs a sub-routine to its end
//   }
//   RoutineHandle h = StartRoutine(obj, Intro());
//
// A started routine runs at once up to its first wait. It resumes after the frame's updates
// (or at the end of the frame, for WaitEndOfFrame), never in the frame it began waiting in.
// A routine started on an object stops when that object is hidden or destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace rs {

class SceneObject;
struct RoutineTask;

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : mHandle(h) {}
    Routine(Routine&& o) noexcept : mHandle(o.mHandle) { o.mHandle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (mHandle) mHandle.destroy();
            mHandle = o.mHandle;
            o.mHandle = {};
        }
        return *this;
    }
    ~Routine() {
        if (mHandle) mHandle.destroy();
    }

    // Awaiting a routine runs it inside the awaiting one until it ends.
    bool await_ready() const noexcept { return !mHandle || mHandle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        mHandle.promise().continuation = parent;
        mHandle.promise().task = parent.promise().task;
        return mHandle;
    }
    void await_resume() {
        if (mHandle && mHandle.promise().error) std::rethrow_exception(mHandle.promise().error);
    }

    Handle Release() {
        Handle h = mHandle;
        mHandle = {};
        return h;
    }

private:
    Handle mHandle;
};

// Identifies a started routine; stopping a finished one does nothing.
struct RoutineHandle {
    std::uint64_t id = 0;
    bool Running() const;
    void Stop() const;
    explicit operator bool() const { return Running(); }
};

// Starts a routine owned by an object (stopped when it is hidden or destroyed), or by nobody.
RoutineHandle StartRoutine(SceneObject& owner, Routine routine);
RoutineHandle StartRoutine(Routine routine);

// --- waits ------------------------------------------------------------------------------------
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
struct WaitSeconds : WaitBase {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const;
};
struct WaitRealSeconds : WaitBase {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const;
};
struct NextFrame : WaitBase {
    void await_suspend(Routine::Handle h) const;
};
struct WaitEndOfFrame : WaitBase {
    void await_suspend(Routine::Handle h) const;
};
struct WaitUntil : WaitBase {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    void await_suspend(Routine::Handle h) const;
};

class Routines {
public:
    // Called by the frame loop.
    static void RunFrame();
    static void RunEndOfFrame();
    static void StopAllOwnedBy(const SceneObject& owner);
    static void StopAll();
    static std::size_t RunningCount();
    // The earliest real time a waiting routine resumes: 0 when one waits for the next frame,
    // infinity when none waits for a time (a condition is looked at in whatever frame comes).
    static double NextWake();
};

}  // namespace rs
