#pragma once
// Game-wide operations that screens share: every gem payment, and opening the shop.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/services/AdService.h"
#include "progress/RewardDetail.h"

namespace rs {

class Context {
public:
    static constexpr const char* kNotEnoughGemsTitle = "Not enough gems!";
    static constexpr const char* kNotEnoughGemsText = "You're out of gems. Visit the Shop to get some more!";
    static constexpr const char* kGoToShopLabel = "Go to Shop";

    // With at least `numberGem` gems: takes them (saved at once) and runs `onComplete`; true.
    // Otherwise the "Not enough gems!" popup offers the shop; nothing is taken; false.
    static bool BuyWithGem(std::int32_t numberGem, const std::function<void()>& onComplete);
    // A purchase of a reward: the gems are taken and the reward paid in one save, then
    // `onComplete` runs; or, with too few gems, the "Not enough gems!" popup and nothing taken.
    // A reward that cannot be paid now takes nothing either (false).
    static bool BuyWithGem(std::int32_t numberGem, const RewardDetail& reward, const std::function<void()>& onComplete);
    // Opens the shop panel scrolled to its gem section.
    static void GoToShopGem();
    // Opens the shop panel on its item section.
    static void GoToShopItem();
    // Opens the shop panel at its top.
    static void GoToShop();

    // Set before "Menu" is loaded from a level: the menu opens on the level page. The menu
    // machine reads and clears it when it starts.
    static inline bool sJumpToLevelPageAtStartup = false;
    // Opens the menu scene on the level page: through sOpenMenuScene when the program's scene
    // flow set it, else "Menu" (when the scene exists).
    static void LoadMenuOnLevelPage();
    static inline std::function<void()> sOpenMenuScene;
    // A message for the level page to show when it opens next (why the next level is locked).
    static inline std::string sLevelPageNotice;

    // The outside services (advertising, analytics, remote configuration) start once per run of
    // the game. The services hang their start on these hooks; without them starting only marks
    // the context as started.
    static inline std::function<void()> onInitializeServices;
    static inline std::function<void()> onInitializeSecondAdService;
    static bool IsInitialized() { return sInitialized; }
    static void Initialize();
    static void InitializeSecondAdService();

    // A rewarded video: when one is ready both actions are kept and the video shows, with
    // HandleVideoReward hearing its end; when none is ready the "Notice" popup says so and
    // neither action runs. `reason` names the offer in the log.
    static constexpr const char* kNoticeTitle = "Notice";
    static constexpr const char* kVideoNotReadyText = "Video not available now. Wait a second and Try again!";
    static constexpr const char* kVideoSkippedText = "you have to watch until ending video";
    static constexpr const char* kErrorTitle = "Error";
    static constexpr const char* kVideoFailedText = "Watching ad failed. Try again!";
    static void ShowVideoAds(const std::string& reason, std::function<void()> callbackSuccess,
                             std::function<void()> callbackFailed);
    // Finished runs the success action; skipped and failed show their popup, then run the
    // failure action. The kept actions are dropped either way.
    static void HandleVideoReward(AdEnd result);

    static void ResetStatics();

private:
    static inline std::function<void()> sVideoSuccess, sVideoFailed;
    static inline bool sInitialized = false;
};

}  // namespace rs
