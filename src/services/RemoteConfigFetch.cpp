/*
 * Downloads the configuration with a few spaced attempts and passes the parsed result to a
 * callback. Start creates a shared Fetch record, Attempt runs one request as an async task, and
 * its completion either calls onDone or has RetryLater call Attempt again. Each record carries the
 * generation it was started in; once gGeneration has moved on, its replies and retries are dropped
 * without a callback.
 */
#include "services/RemoteConfigFetch.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "events/AsyncTask.h"
#include "platform/Log.h"
#include "platform/http/Http.h"
#include "platform/routine/Routine.h"
#include "platform/scene/SceneObject.h"

namespace rs {
namespace {

// Atomic because the worker's request looks at it while the main thread sets it.
std::atomic<bool> gStop{false};
int gAttempts = 0;
int gGeneration = 0;

struct Fetch {
    std::string url;
    std::function<void(const RemoteConfigValues&)> onDone;
    float retrySeconds = 2.0f;
    int attempt = 0;
    int generation = 0;
};

void Attempt(std::shared_ptr<Fetch> f);

// The record is taken by value so that the coroutine keeps it alive during the wait.
Routine RetryLater(std::shared_ptr<Fetch> f, float seconds) {
    co_await WaitRealSeconds(seconds);
    // A newer Start or a reset during the wait makes this retry void.
    if (f->generation == gGeneration) Attempt(std::move(f));
}

void Attempt(std::shared_ptr<Fetch> f) {
    ++f->attempt;
    gAttempts = f->attempt;
    HttpRequest request;
    request.url = f->url;
    request.userAgent = "Reefspin";
    request.connectTimeout = std::chrono::milliseconds(RemoteConfigFetch::kConnectTimeoutMs);
    request.totalTimeout = std::chrono::milliseconds(RemoteConfigFetch::kTotalTimeoutMs);
    request.maxBodyBytes = RemoteConfigFetch::kMaxBytes;
    request.stop = &gStop;
    // The worker gets its own copy of the request and does not touch the record; the record is
    // used only in the completion callback.
    AsyncTask& task = AsyncTask::Start(
        std::any(request), [](std::any in) -> std::any { return HttpGet(std::any_cast<HttpRequest>(in)); },
        [f](std::any out) {
            if (f->generation != gGeneration) return;
            const HttpReply reply = std::any_cast<HttpReply>(std::move(out));
            // A reply can arrive and still count as a failure: a 404 has ok set but goes on to the
            // retry below.
            if (reply.ok && reply.status == 200) {
                f->onDone(RemoteConfig::Parse(reply.body, f->url));
                return;
            }
            const std::string why = reply.ok ? fmt::format("the server answered {}", reply.status) : reply.error;
            if (f->attempt < RemoteConfigFetch::kAttempts) {
                // Doubles with each attempt: from 2 s, the first failure waits 2 * 1 = 2 s and the
                // second 2 * 2 = 4 s. The third is the last and waits for nothing.
                const float wait = f->retrySeconds * static_cast<float>(1 << (f->attempt - 1));
                Log::Warning(fmt::format("RemoteConfig:{}: attempt {} failed ({}); trying again in {} s", f->url, f->attempt,
                                         why, wait));
                StartRoutine(RetryLater(f, wait));
                return;
            }
            RemoteConfigValues failed;
            failed.error = fmt::format("RemoteConfig:{}: could not be fetched ({}); the saved values stay", f->url, why);
            f->onDone(failed);
        });
    // The fetch starts on the loading screen and may end in a later scene.
    task.Object().KeepAcrossScenes();
}

}  // namespace

bool RemoteConfigFetch::Start(const std::string& url, std::function<void(const RemoteConfigValues&)> onDone,
                              float firstRetrySeconds) {
    // Checked before any state changes, so a refused address leaves a running fetch alone.
    if (!IsHttpsUrl(url)) {
        Log::Warning("RemoteConfig:" + url + ": only https addresses are fetched; the saved values stay");
        return false;
    }
    gStop = false;
    auto f = std::make_shared<Fetch>();
    f->url = url;
    f->onDone = std::move(onDone);
    f->retrySeconds = firstRetrySeconds;
    // Moving the generation on cancels an earlier fetch, whose onDone is then not called.
    f->generation = ++gGeneration;
    Attempt(std::move(f));
    return true;
}

int RemoteConfigFetch::Attempts() { return gAttempts; }

// Raises the flag that requests were given; the next Start lowers it again.
void RemoteConfigFetch::Stop() { gStop = true; }

void RemoteConfigFetch::ResetStatics() {
    // A request still running on its worker ends soon and its answer is dropped.
    gStop = true;
    // This is what gets a late answer dropped, and a waiting retry too.
    ++gGeneration;
    gAttempts = 0;
}

}  // namespace rs
