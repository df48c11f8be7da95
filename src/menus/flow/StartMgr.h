#pragma once
// The start-up routine of the first scene: fixes the frame rate at 60, starts the outside
// services once per run of the game, and schedules the twelve reminder notifications (3 to 108
// hours ahead, each with one of the seven texts, each with its own id).
//
// The routine waits for the notification service to report ready, for at most
// kReadyTimeoutSeconds of real time; a service that never comes up is logged and its reminders
// are skipped, and start-up carries on. The first StartMgr of a run is kept across scene loads
// (the services need it for their 5 s wait) and then hands due notifications to the desktop
// every kShowDueEverySeconds; a later one ends with its routine.
#include <array>
#include <string>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace rs {

class StartMgr : public Component {
public:
    static constexpr std::array<const char*, 7> messages = {
        "We miss you! A special gift is waiting – come pop some bubbles! 🎁",
        "Claim your daily bonus before it’s gone! Spin, shoot, and win! 🔄",
        "our bubble blaster misses you! Come back and unleash your skills 🔫💥",
        "Hot new levels just dropped! Can you beat them?🔥",
        "Your next challenge is ready… and it’s a blast! 💣 Tap to return!",
        "Something colorful and surprising just landed… log in to see it! 🌈👀",
        "You've been overtaken on the leaderboard! Ready to reclaim your spot? 🏆",
    };
    static constexpr std::array<int, 12> timeNotification = {3, 6, 9, 12, 24, 36, 48, 60, 72, 84, 96, 108};
    static constexpr int kFrameRate = 60;
    static constexpr float kServicesWaitSeconds = 5.0f;
    static constexpr float kReadyTimeoutSeconds = 10.0f;
    static constexpr const char* kNotificationTitle = "Reefspin";
    static constexpr float kShowDueEverySeconds = 30.0f;
    static inline StartMgr* mInstance = nullptr;

    // Opens "Menu".
    static void GotoNextScene();
    // Schedules one reminder `timeDelay` hours from now with the given id.
    static void SendNotification(int timeDelay, const std::string& message, int id);
    // `count` different ids from 0 to 999, drawn from the game's random source.
    static std::vector<int> DrawDistinctIds(int count);

    // True once the routine has run to its end (or stopped early).
    bool Finished() const { return mFinished; }

    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    Routine Run();
    bool mFinished = false;
    float mSinceShowDue = 0;
};

}  // namespace rs
