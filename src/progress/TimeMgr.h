#pragma once
// Trusted time from a web server: the "Date" header of an HTTPS reply, read on one worker thread,
// then advanced in whole seconds on the main thread and offered through Now() and IsAvailable().
// When a time is read, the cheat-resistant clock is re-anchored on it (so the daily rewards
// follow the server's time rather than the device's) and a daily reward that the server's time
// shows as already taken today is withdrawn.
//
// The server is a setting (play's --time-server URL, or REEFSPIN_TIME_SERVER); there is none by
// default, and then nothing is requested and no thread runs: the daily rewards rely on the
// cheat-resistant clock alone. Only https:// addresses are used, certificates are verified,
// every request has a connect and a total time-out, and failed attempts back off from 2 s,
// doubling to 5 min, with jitter. While the device reports no network the check repeats every
// 2 s. There is at most one worker; a return from the background stops it and starts a fresh
// check once it has ended (no frame waits for it), and the object's end stops and joins it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock/DateTime.h"
#include "platform/scene/Component.h"

namespace rs {

struct TimeServerConfig {
    std::string url;     // empty: no server
    std::string caFile;  // a certificate bundle to trust instead of the system's (see Http.h)
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{10000};
    std::chrono::milliseconds firstRetry{2000};
    std::chrono::milliseconds maxRetry{300000};
    std::chrono::milliseconds reachabilityInterval{2000};
    // Whether the device has a network for the address; empty: NetworkReachable.
    std::function<bool(const std::string& url)> reachable;
};

class TimeMgr : public Component {
public:
    static inline TimeMgr* mInstance = nullptr;
    static constexpr const char* DefaultUserAgent =
        "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; SV1; .NET CLR 1.1.4322; .NET CLR 2.0.50727)";
    static constexpr std::string_view kServerVariable = "REEFSPIN_TIME_SERVER";

    // The server for checks started from now on. An address that is not https:// is refused
    // (logged, false) and leaves no server.
    static bool SetServer(TimeServerConfig config);
    static const TimeServerConfig& Server();
    // The address in REEFSPIN_TIME_SERVER (when set and no server was set); false when it is
    // set but refused.
    static bool ServerFromEnvironment();

    // The "Date" header (for example "Fri, 18 Dec 2026 02:23:22 GMT") as universal time in Unix
    // seconds; none, with `error` saying why, when it has not that form.
    static std::optional<std::int64_t> ParseDateHeader(std::string_view header, std::string& error);

    bool IsAvailable() const { return mTimeAvailable.load(std::memory_order_acquire); }
    // The network time in local time; DateTime::Min() until one is read.
    DateTime Now() const;
    // Real time not yet added to the time, in seconds.
    float TimeElapsed() const { return timeElapsed; }
    // Requests sent so far.
    int Attempts() const { return mAttempts.load(); }
    // A worker thread is running or waiting to retry.
    bool WorkerRunning() const { return mWorker.joinable() && !mWorkerDone.load(std::memory_order_acquire); }

    void OnCreate() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;
    // The application came back from the background: the time is read again.
    void OnApplicationReturn();
    // Adds real time; whole seconds go to the time, the rest is carried.
    void Advance(float seconds);
    // Takes a universal time (Unix seconds) as read from the network (main thread, no worker).
    void Adopt(std::int64_t unixSeconds);

    static void ResetStatics();

private:
    void BeginCheck();
    void CheckReachability();
    void StartWorker();
    void StopWorker();
    void RequestStop();
    void Work(TimeServerConfig config);
    void Post(std::string line, bool warning);
    void FlushLog();
    void Announce();

    // Written by the worker before the flag is set, then by the main thread alone.
    std::int64_t mUnixSeconds = 0;
    std::atomic<bool> mTimeAvailable{false};
    bool mAnnounced = false;  // the clock and the daily rewards were told of this reading
    float timeElapsed = 0.0f;
    std::atomic<int> mAttempts{0};

    bool mChecking = false;        // waiting for the network before starting the worker
    bool mRestartPending = false;  // a fresh check waits for the stopped worker to end
    std::chrono::steady_clock::time_point mNextCheck{};
    std::chrono::steady_clock::time_point mLastUpdate{};
    int mForegroundReturns = 0;

    std::thread mWorker;
    std::atomic<bool> mWorkerDone{false};
    std::atomic<bool> mStop{false};
    std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<std::pair<std::string, bool>> mLogLines;  // from the worker, logged on the main thread
};

}  // namespace rs
