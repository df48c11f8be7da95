/*
 * Runs start-up as one routine: wait for the notification service, set the frame rate, initialise
 * Context, draw ids and texts for the reminders, wait again, then schedule them. Start makes the
 * first instance the kept one, and Context::IsInitialized stops later routines before they repeat
 * the work. Once Run sets mFinished, Update of the kept instance begins to pass on due
 * notifications, while another instance destroys its object.
 */
#include "menus/flow/StartMgr.h"

#include "menus/Context.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/clock/CheatResistantClock.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/services/NotificationService.h"

namespace rs {

void StartMgr::GotoNextScene() { World::OpenScene("Menu"); }

void StartMgr::SendNotification(int timeDelay, const std::string& message, int id) {
    LocalNotification n;
    n.id = id;
    n.title = kNotificationTitle;
    n.text = message;
    // Hours become milliseconds in 64 bits: 108 hours are 388,800,000 ms, but from 597 hours on a
    // 32-bit product would overflow.
    n.fireAtMs = CheatResistantClock::NowMillis() + static_cast<std::int64_t>(timeDelay) * 3'600'000;
    NotificationService::Get().Schedule(n);
}

std::vector<int> StartMgr::DrawDistinctIds(int count) {
    // Draw without putting back: ids drawn independently would collide (12 of 1,000 do about
    // once in fifteen starts) and a phone keeps only the last notification of an id.
    std::vector<int> pool(1000);
    for (int i = 0; i < 1000; ++i) pool[static_cast<std::size_t>(i)] = i;
    std::vector<int> out;
    // A partial shuffle: slot i is swapped with a random slot from i on, so earlier slots are
    // final. If the first draw is 7, id 7 comes first and id 0 moves to slot 7, where it can still
    // be drawn. A count above 1000 gives 1000 ids, zero or less gives none.
    for (int i = 0; i < count && i < 1000; ++i) {
        const int j = Random::Range(i, 1000);
        std::swap(pool[static_cast<std::size_t>(i)], pool[static_cast<std::size_t>(j)]);
        out.push_back(pool[static_cast<std::size_t>(i)]);
    }
    return out;
}

void StartMgr::Start() {
    if (!mInstance) {
        mInstance = this;
        Object().KeepAcrossScenes();
    }
    StartRoutine(Object(), Run());
}

void StartMgr::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void StartMgr::Update(float) {
    if (mInstance != this || !mFinished) return;
    // Unscaled time keeps the interval free of the game's time scale. Counting starts after Run
    // has finished, so the first ShowDue comes about 30 s later.
    mSinceShowDue += Time::UnscaledDeltaTime();
    if (mSinceShowDue < kShowDueEverySeconds) return;
    mSinceShowDue = 0;
    NotificationService::Get().ShowDue(CheatResistantClock::NowMillis());
}

Routine StartMgr::Run() {
    INotificationService& service = NotificationService::Get();
    service.Initialize();
    const double askedAt = Time::RealTime();
    while (!service.IsReady() && Time::RealTime() - askedAt < kReadyTimeoutSeconds) co_await NextFrame();
    // Readiness is read once: a service that comes up during the later wait still gets no
    // reminders in this run.
    const bool notificationsReady = service.IsReady();
    if (!notificationsReady)
        Log::Warning("StartMgr:The notification service did not report ready within " +
                     std::to_string(static_cast<int>(kReadyTimeoutSeconds)) + " s; no reminders are scheduled");
    Application::SetTargetFrameRate(kFrameRate);
    if (Context::IsInitialized()) {
        mFinished = true;
        if (mInstance != this) Object().Destroy();
        co_return;
    }
    Context::Initialize();
    // Drawn from a stream of their own, derived from the run's seed: the game's draws (a level
    // opened during the wait) replay the same whether or not the reminders were drawn.
    const std::uint64_t seed = Random::CurrentSeed();
    const Random::State state = Random::GetState();
    // No co_await may come between here and SetState, or other code would draw from the reminders'
    // stream.
    Random::Seed(seed ^ 0x72656d696e646572ULL);
    const std::vector<int> ids = DrawDistinctIds(static_cast<int>(timeNotification.size()));
    std::vector<int> texts;
    for (std::size_t i = 0; i < timeNotification.size(); ++i) texts.push_back(Random::Range(0, static_cast<int>(messages.size())));
    // The order matters: Seed puts the run's seed back but restarts its stream, and SetState then
    // returns to the saved position.
    Random::Seed(seed);
    Random::SetState(state);
    co_await WaitSeconds(kServicesWaitSeconds);
    if (notificationsReady) {
        // Ids can differ from one start to the next, so new reminders would not reliably replace
        // the old ones; those are cancelled first.
        service.CancelAll();
        for (std::size_t i = 0; i < timeNotification.size(); ++i)
            SendNotification(timeNotification[i], messages[static_cast<std::size_t>(texts[i])], ids[i]);
    }
    Context::InitializeSecondAdService();
    mFinished = true;
    if (mInstance != this) Object().Destroy();
}

}  // namespace rs
