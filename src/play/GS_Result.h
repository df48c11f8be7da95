#pragma once
// The level's end state. A win plays the star ceremony (the centre fish swim to the result stars,
// which pop in with their sounds), pays the gems and offers continue, replay and return; a loss
// says why (a wall touched, a bomb hit) and offers a spin to go on with the same level: an owned
// one, the one free spin, or one bought for gems. The outcome itself was settled by the playing
// state; this state presents it and routes the player on.
#include <any>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/routine/Routine.h"
#include "events/LogicStateBase.h"

namespace rs {

class FadeGroup;
class Image;
class LockData;
class SceneObject;
class Text;

class GS_Result : public LogicStateBase {
public:
    static constexpr const char* kUseFreeSpinKey = "UseFreeSpin";
    static constexpr float kFishDelays[3] = {0.0f, 0.45f, 0.65f};
    static constexpr float kStarStartScale = 0.8f;
    static constexpr float kStarPopTime = 0.3f;
    static constexpr float kStarSoundVolume = 0.7f;
    static constexpr float kBlackBgTarget = 0.85f;
    static constexpr float kContinueRise = 2.0f;
    static constexpr float kContinueRiseTime = 0.7f;
    static constexpr float kLoseTipDrop = 400.0f;
    static constexpr float kTransitionTime = 1.5f;

    // Scene parts, set with the scene (any may be missing).
    SceneObject* m_WinUI = nullptr;
    std::array<SceneObject*, 3> m_Win_Stars{};
    Text* mtextLevelWin = nullptr;
    SceneObject* panelReward = nullptr;
    Text* textRewardStar = nullptr;
    Text* textRewardGem = nullptr;
    Image* m_Win_BlackBg = nullptr;
    FadeGroup* canvasWinBg = nullptr;
    SceneObject* m_Win_ContinueBtn = nullptr;
    std::vector<SceneObject*> m_Win_NeedToCloseObjs;
    SceneObject* m_LoseUI = nullptr;
    SceneObject* m_Lose_Tip1_HitBomb = nullptr;
    SceneObject* m_Lose_Tip1_HitWall = nullptr;
    SceneObject* m_Lose_BuyItemUI = nullptr;
    SceneObject* m_Lose_BuyItemGemUI = nullptr;
    SceneObject* m_Lose_BuyItemFreeUI = nullptr;
    Text* m_Lose_PriceItemGem = nullptr;
    SceneObject* m_Lose_UseSpinItemUI = nullptr;
    Text* m_Lose_SpinCountText = nullptr;

    std::array<Vec3, 3> m_WinStarFishDestTrans{};
    std::string stringFormat = "YOU HAVE  <color=yellow><size=50>{0}</size></color>  LEFT";
    std::vector<const LockData*> mUnlockedThingsThisTime;

    // The parameter of the last entry, and how often the state was entered.
    std::string mReason;
    int mEnterCount = 0;
    // The win routine's last step has run (the buttons are up).
    bool mWinCeremonyDone = false;
    // The lose routine has shown its offers (or decided there are none).
    bool mLoseOffersDone = false;

    // The advertising policy's one operation here: show an interstitial if one is ready. The
    // policy's own limits (levels passed, time since start) apply inside it.
    static inline int sInterstitialRequests = 0;
    static void AskInterstitial();

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnStateEnter(const std::string& param) override;
    void OnStateExit(const std::string& param) override;

    // Buttons.
    void OnReturnButton();
    void OnRestartButton();
    void OnContinueButton();
    void OnCompletedLevel();
    void ReloadGame();
    // Whether a spin could carry the level on now, owned or not: the spin is open, its cool-down
    // is over and the level's uses are not spent. Nothing is offered or paid for otherwise.
    static bool SpinCanContinue();
    void OnUseSpinItemToContinue();
    void AddItemSpinAndUse();
    void OnClickButtonBuyItemWithGem();
    void UseFreeItem();
    void OnClickGameCenterBtn() {}
    void OnAdContinueBtn() {}
    void OnClickWatchAdGet3StarsBtn() {}

    // Result stars landed so far in this ceremony (each shows its star object, where the screen
    // has one: a headless result has none, and its stars still land and ring).
    int ShownStarCount() const { return mLandedStars; }
    // "StarDing" + n, the sound of the n-th shown star.
    static std::string StarSoundName(int shownStars);
    // stringFormat with its {0} replaced.
    std::string SpinCountText(int spins) const;

    static void ResetStatics();

private:
    Routine WinRoutine();
    Routine LoseRoutine(std::string reason);
    Routine StarLater(int k, float delay);
    Routine ReturnLater(float seconds);
    void OnStarArrived(int k, void* fish);
    void OnLockStateChanged(const std::any& param);
    static void LoadGameScene();
    std::vector<SceneObject*> mStarPosObjs;
    int mLandedStars = 0;
    RoutineHandle mRoutine;
};

}  // namespace rs
