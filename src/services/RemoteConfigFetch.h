#pragma once
// Fetches the remote configuration from an https address on the worker thread, with the http
// module's certificate checks and time-outs, and hands the parsed values back on the main
// thread. A failed attempt (no connection, a time-out, a status other than 200) is tried again
// after kFirstRetrySeconds, doubling, kAttempts in all; a reply that is not a configuration is
// not tried again. When every attempt failed, `onDone` hears values with `parsed` false.
#include <functional>
#include <string>

#include "services/RemoteConfig.h"

namespace rs {

class RemoteConfigFetch {
public:
    static constexpr int kAttempts = 3;
    static constexpr float kFirstRetrySeconds = 2.0f;
    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int kTotalTimeoutMs = 10000;
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    // Starts the fetch; false (nothing started, `onDone` not called) for an address that is not https.
    static bool Start(const std::string& url, std::function<void(const RemoteConfigValues&)> onDone,
                      float firstRetrySeconds = kFirstRetrySeconds);
    // Attempts made by the running or last fetch.
    static int Attempts();
    // Ends a request in progress (the game is closing).
    static void Stop();
    static void ResetStatics();
};

}  // namespace rs
