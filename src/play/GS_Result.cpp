/*
 * Runs the end screen as coroutines: OnStateEnter reads GameLogic::mGameResult and starts
 * WinRoutine or LoseRoutine, and the button handlers then leave for the level map, a level or the
 * running game. In a win, a star lands through OnStarArrived, called by its fish or by StarLater,
 * and mLandedStars tells the routine when it may go on. In a loss, SpinCanContinue decides whether
 * a spin is offered, and the handlers behind the offers ask it again. The routines share the
 * markers, the count and the done flags, so they rely on one ceremony running at a time.
 */
#include "play/GS_Result.h"

#include <algorithm>

#include "audio/SoundMgr.h"
#include "board/CenterFish.h"
#include "board/FishMgr.h"
#include "data/LevelData.h"
#include "data/LockData.h"
#include "data/StaticDataMgr.h"
#include "menus/Context.h"
#include "menus/levelmap/ButtonLevelManager.h"
#include "menus/ScreenSwitchBlackout.h"
#include "platform/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/settings/Settings.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "events/EventMgr.h"
#include "play/GameLogic.h"
#include "play/LevelCheck.h"
#include "events/LogicStateMachine.h"
#include "play/PlayEffects.h"
#include "progress/GameConst.h"
#include "progress/GlobalData.h"
#include "progress/GuideMgr.h"
#include "progress/ItemMgr.h"
#include "progress/RewardDetail.h"
#include "progress/UnlockMgr.h"
#include "play/ui/UiWorld.h"
#include "services/AdsManager.h"
#include "services/AnalyticsMgr.h"

namespace rs {
namespace {

void SetShown(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

// Moves an interface object (its anchored position) by `offset` now and back to its place.
void SlideBack(SceneObject& obj, Vec2 offset, float duration, Ease ease) {
    UiRect* r = obj.Get<UiRect>();
    if (!r) return;
    // The resting place is read at the call, so the object has to be at rest then. The distance
    // left is offset * (1 - t): with an offset of 400, t = 0.25 leaves 300, and an ease that
    // overshoots 1 carries the object briefly past its place.
    const Vec2 home = r->anchoredPosition;
    r->anchoredPosition = home + offset;
    Tween::Value(
        obj, 0, 1, duration, [r, home, offset](float t) { r->anchoredPosition = home + offset * (1.0f - t); }, ease);
}

// A spin-offer panel pops from slightly smaller.
void Pop(SceneObject& obj) {
    obj.SetActive(true);
    obj.SetLocalScale({0.9f, 0.9f, 1});
    Tween::Scale(obj, {1, 1, 1}, 0.2f);
}

}  // namespace

void GS_Result::ResetStatics() {
    sInterstitialRequests = 0;
}

void GS_Result::AskInterstitial() {
    // Counts the requests, not the ads shown: it goes up even when no interstitial is ready.
    ++sInterstitialRequests;
    if (AdsManager::CheckInterstitial()) AdsManager::ShowInterstitial();
}

std::string GS_Result::StarSoundName(int shownStars) { return "StarDing" + std::to_string(shownStars); }

std::string GS_Result::SpinCountText(int spins) const {
    std::string s = stringFormat;
    // Replaces the first {0}, three characters long, in a copy, so stringFormat can be used again.
    // A format without {0} comes back unchanged.
    if (auto at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, std::to_string(spins));
    return s;
}

void GS_Result::OnCreate() {
    SetShown(m_LoseUI, false);
    SetShown(m_WinUI, false);
}

void GS_Result::OnShow() {
    EventMgr::AddEventHandler("LockStateChanged", EventCallBack::Of(this, &GS_Result::OnLockStateChanged));
    SetShown(m_Lose_BuyItemUI, false);
    SetShown(m_Lose_UseSpinItemUI, false);
    if (m_Lose_PriceItemGem) m_Lose_PriceItemGem->text = std::to_string(GameConst::PRICE_ITEM_GEM);
}

void GS_Result::OnHide() {
    // Has to name the same object and method as OnShow did, since that pair identifies the handler
    // to remove.
    EventMgr::RemoveEventHandler("LockStateChanged", EventCallBack::Of(this, &GS_Result::OnLockStateChanged));
    Time::SetTimeScale(1);
}

void GS_Result::OnLockStateChanged(const std::any& param) {
    // any_cast matches the exact pointer type, so const and non-const pointers need a try each. A
    // parameter of another type is ignored.
    if (const auto* p = std::any_cast<const LockData*>(&param)) mUnlockedThingsThisTime.push_back(*p);
    else if (const auto* q = std::any_cast<LockData*>(&param)) mUnlockedThingsThisTime.push_back(*q);
}

void GS_Result::OnStateEnter(const std::string& param) {
    mReason = param;
    ++mEnterCount;
    Log::Info("GS_Result:OnStateEnter:" + param);
    GuideMgr::CloseGuide();
    mWinCeremonyDone = false;
    mLoseOffersDone = false;
    const GameLogic* logic = GameLogic::mInstance;
    // A missing GameLogic or a result still at NotYet takes the lose branch too.
    if (logic && logic->mGameResult == EGameResult::Win) {
        // Emptied before UpdateLockStates, so that what OnLockStateChanged gathers from here on
        // belongs to this win.
        mUnlockedThingsThisTime.clear();
        UnlockMgr::UpdateLockStates();
        mRoutine = StartRoutine(Object(), WinRoutine());
        AnalyticsMgr::FinishLevel(GlobalData::sCurLevel);
    } else {
        mRoutine = StartRoutine(Object(), LoseRoutine(param));
        AnalyticsMgr::FailedLevel(GlobalData::sCurLevel);
    }
}

void GS_Result::OnStateExit(const std::string&) {
    SetShown(m_LoseUI, false);
    SetShown(m_WinUI, false);
}

// --- win ----------------------------------------------------------------------------------------

Routine GS_Result::WinRoutine() {
    PlayEffects::Show("Win", {0, 0, 0}, 1.5f);
    for (SceneObject* o : m_Win_NeedToCloseObjs) SetShown(o, false);
    while (FishMgr::HasSwimingFish()) co_await NextFrame();
    // sTypeShowAds picks the moment of the request: 0 asks here and at the start of a loss, 1 asks
    // in OnCompletedLevel, and 2 asks after the win ceremony.
    if (GlobalData::sTypeShowAds == 0) AskInterstitial();

    SetShown(m_WinUI, true);
    if (m_Win_BlackBg) m_Win_BlackBg->color = Color{0, 0, 0, 0};
    // Markers of an earlier win go first. Left in the list, they would keep indexes 0 to 2 and the
    // new fish would swim to the old places.
    for (SceneObject* o : mStarPosObjs)
        if (o) o->Destroy();
    mStarPosObjs.clear();
    mLandedStars = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        SceneObject* star = m_Win_Stars[k];
        // A missing star object gives the origin, so each of the three indexes still has a marker
        // for a fish to swim to and a place for the glow.
        const Vec3 at = star ? UiWorld::CenterOf(*star) : Vec3{};
        SceneObject& pos = World::Create("tmpStarPos" + std::to_string(k), &Object());
        pos.SetPosition(at);
        pos.SetLocalScale(kStarStartScale);
        mStarPosObjs.push_back(&pos);
        m_WinStarFishDestTrans[k] = at;
        SetShown(star, false);
    }
    if (canvasWinBg) canvasWinBg->SetAlpha(0);
    SetShown(m_Win_ContinueBtn, false);
    SetShown(panelReward, false);

    const GameLogic* logic = GameLogic::mInstance;
    // Held to 0 to 3 because it bounds the indexes into kFishDelays and the markers, which have
    // three entries each.
    const int curStar = logic ? std::clamp(logic->mCurStar, 0, 3) : 0;
    const int rewardStar = logic ? logic->mRewardStar : 0;
    const int rewardGem = logic ? logic->mRewardGem : 0;
    if (mtextLevelWin) mtextLevelWin->text = "Level " + std::to_string(GameLogic::sLevelID);
    if (textRewardStar) textRewardStar->text = std::to_string(rewardStar);
    if (textRewardGem) textRewardGem->text = std::to_string(rewardGem);
    // The gems are credited before the fish set off, so leaving during the ceremony does not lose
    // them.
    GlobalData::AddReward(RewardDetail(GameEnums::Reward::GEM, rewardGem));

    for (int k = 0; k < curStar; ++k) {
        const float delay = kFishDelays[static_cast<std::size_t>(k)];
        if (CenterFish* fish = FishMgr::GetFish(k)) {
            // With two stars, fish 0 starts at once and fish 1 after 0.45 s. The callback carries
            // the fish along so that OnStarArrived can delete it on landing.
            FishMgr::CenterFishMoveToStar(k, mStarPosObjs[static_cast<std::size_t>(k)], delay,
                                          [this, k, fish] { OnStarArrived(k, fish); });
        } else {
            // No fish for this star (the board had fewer): the star still shows after its delay.
            StartRoutine(Object(), StarLater(k, delay));
        }
    }
    while (FishMgr::HasSwimingFish()) co_await NextFrame();
    // Stars without a fish land on their own delays; wait for the last one.
    while (ShownStarCount() < curStar) co_await NextFrame();

    if (m_Win_BlackBg) {
        while (m_Win_BlackBg->color.a < kBlackBgTarget) {
            // Alpha grows by the frame time, one unit a second, so reaching 0.85 takes about 0.85
            // s whatever the frame rate. The break below saves one more frame of waiting once the
            // target is reached.
            m_Win_BlackBg->color.a = std::min(1.0f, m_Win_BlackBg->color.a + Time::DeltaTime());
            if (m_Win_BlackBg->color.a >= kBlackBgTarget) break;
            co_await NextFrame();
        }
    }
    co_await WaitSeconds(0.2f);
    if (canvasWinBg) Tween::Fade(canvasWinBg->Object(), 1.0f, 1.0f, Ease::Linear);
    co_await WaitSeconds(1.0f);
    // Sets the end value outright, so the panel is opaque even if the fade has not quite finished
    // after its second.
    if (canvasWinBg) canvasWinBg->SetAlpha(1);

    SetShown(panelReward, true);
    if (m_Win_ContinueBtn) {
        m_Win_ContinueBtn->SetActive(true);
        SlideBack(*m_Win_ContinueBtn, {0, -UiWorld::WorldToCanvasLength(kContinueRise)}, kContinueRiseTime, Ease::OutBack);
    }
    // Raised before the advertising delay: it tells that the buttons are up, while the routine
    // itself may still be waiting.
    mWinCeremonyDone = true;
    co_await WaitSeconds(GlobalData::sTimeDelayFullbanner);
    if (GlobalData::sTypeShowAds == 2) AskInterstitial();
}

Routine GS_Result::StarLater(int k, float delay) {
    if (delay > 0) co_await WaitSeconds(delay);
    OnStarArrived(k, nullptr);
}

void GS_Result::OnStarArrived(int k, void* fish) {
    // Raised before the sound is chosen, so the name follows the order of landing and not the
    // star's index: if star 2 lands first, it rings "StarDing1".
    ++mLandedStars;
    SceneObject* star = m_Win_Stars[static_cast<std::size_t>(k)];
    if (star) {
        star->SetActive(true);
        star->SetLocalScale(kStarStartScale);
        Tween::Scale(*star, {1, 1, 1}, kStarPopTime, Ease::OutElastic);
    }
    // Null when StarLater made the call, as that star had no fish to delete.
    if (fish) FishMgr::DeleteFish(static_cast<CenterFish*>(fish));
    Vec3 at = m_WinStarFishDestTrans[static_cast<std::size_t>(k)];
    // Moves a copy, so the stored place stays as it was.
    at.z -= 0.01f;
    PlayEffects::Show("StarGlow", at, 2.0f);
    SoundMgr::PlaySoundEffect(StarSoundName(ShownStarCount()), kStarSoundVolume);
    PlayEffects::Show("StarGlow2", at, 2.0f);
}

// --- lose ---------------------------------------------------------------------------------------

Routine GS_Result::LoseRoutine(std::string reason) {
    if (GlobalData::sTypeShowAds == 0) AskInterstitial();
    SetShown(m_LoseUI, true);
    std::string lower = reason;
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    // Lower case lets "HitWall" and "hitwall" choose the same tip.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    SceneObject* tip = nullptr;
    if (lower == "hitwall") {
        SetShown(m_Lose_Tip1_HitWall, true);
        SetShown(m_Lose_Tip1_HitBomb, false);
        tip = m_Lose_Tip1_HitWall;
    } else if (lower == "hitbomb") {
        SetShown(m_Lose_Tip1_HitBomb, true);
        SetShown(m_Lose_Tip1_HitWall, false);
        tip = m_Lose_Tip1_HitBomb;
    }
    // A reason that matches neither name leaves tip null, so nothing slides and both tips keep the
    // state they had.
    if (tip) SlideBack(*tip, {0, kLoseTipDrop}, 0.5f, Ease::OutExpo);

    ItemMgr* items = ItemMgr::mInstance;
    // Offers left from an earlier loss are hidden during the wait, until it is known which one
    // applies now.
    SetShown(m_Lose_UseSpinItemUI, false);
    SetShown(m_Lose_BuyItemUI, false);
    co_await WaitSeconds(1.0f);
    // Asked when the offer appears: a spin still cooling down, still locked, or spent for this
    // level is not offered, so nothing is paid for a wheel that would not turn.
    const bool canUseSpin = items && SpinCanContinue();
    if (canUseSpin) {
        const int n = items->GetItemCnt(GameConst::SPIN_GAME_ID);
        if (n > 0) {
            if (m_Lose_UseSpinItemUI) Pop(*m_Lose_UseSpinItemUI);
            if (m_Lose_SpinCountText) m_Lose_SpinCountText->text = SpinCountText(n);
        } else {
            if (m_Lose_BuyItemUI) Pop(*m_Lose_BuyItemUI);
            const bool free = !Settings::GetBool(kUseFreeSpinKey, false);
            // The free spin goes first and rules out the gem offer. Once UseFreeSpin is stored,
            // the gem choice shows if the player can pay the price and TypeBuySpinLose gives 1.
            const bool gem = !free && GlobalData::sGem >= GameConst::PRICE_ITEM_GEM && GlobalData::TypeBuySpinLose() == 1;
            SetShown(m_Lose_BuyItemFreeUI, free);
            SetShown(m_Lose_BuyItemGemUI, gem);
        }
    }
    mLoseOffersDone = true;
}

// --- buttons ------------------------------------------------------------------------------------

void GS_Result::LoadGameScene() {
    if (World::HasScene("Game")) World::OpenScene("Game");
    else Log::Error("GS_Result:No scene named Game");
}

void GS_Result::OnReturnButton() {
    ScreenSwitchBlackout::Show(kTransitionTime, [] { Context::LoadMenuOnLevelPage(); });
}

void GS_Result::OnRestartButton() {
    ScreenSwitchBlackout::Show(kTransitionTime, [] {
        // The data has to be loaded before the scene opens, since LoadGameScene opens it with
        // whatever level GameLogic holds. ReloadGame relies on this and keeps the current data.
        GameLogic::LoadLevelData(GlobalData::sCurLevel);
        LoadGameScene();
    });
}

Routine GS_Result::ReturnLater(float seconds) {
    co_await WaitSeconds(seconds);
    OnReturnButton();
}

void GS_Result::OnContinueButton() {
    const int next = GlobalData::sCurLevel + 1;
    // The range is checked before the cast, as 65536 would wrap to 0 and look up another level.
    // With no next level the player goes back to the map.
    if (next > 0xFFFF || !StaticDataMgr::Instance().GetLevelData(static_cast<std::uint16_t>(next))) {
        OnReturnButton();
        return;
    }
    const auto passed = static_cast<std::uint16_t>(std::clamp(GlobalData::sCurPassedLevel, 0, 0xFFFF));
    const LockData* lock = UnlockMgr::GetNextLevelLockData(passed, 10000);
    const int limit = lock ? static_cast<int>(lock->mLockParam1) : GlobalData::sCurPassedLevel + 1;
    // The lock's mLockParam1 is the first level held back: at 20, level 19 goes on and level 20
    // sends the player to the map.
    if (next >= limit) {
        // Back to the level map, which says how many stars the lock still wants.
        if (lock) {
            const int missing = static_cast<int>(lock->mNeedStarCount) - GlobalData::StarCount();
            // With 45 stars needed and 40 held, the notice speaks of 5. If none are missing, no
            // notice is set.
            if (missing > 0) Context::sLevelPageNotice = ButtonLevelManager::StarsMissingText(missing);
        }
        StartRoutine(Object(), ReturnLater(2.0f));
        return;
    }
    // An empty answer means the level may open; otherwise the text is the reason to show, and the
    // player stays here.
    if (const std::string why = WhyLevelCannotOpen(next); !why.empty()) {
        ShowLevelCannotOpen(next, why);
        return;
    }
    ScreenSwitchBlackout::Show(kTransitionTime, [next] {
        // Changed inside the callback, so sCurLevel still names the finished level until the
        // transition runs it. next is captured by value because this method has returned by then.
        GlobalData::sCurLevel = static_cast<std::uint16_t>(next);
        GameLogic::LoadLevelData(static_cast<std::uint16_t>(next));
        LoadGameScene();
    });
}

void GS_Result::OnCompletedLevel() {
    if (GlobalData::sTypeShowAds == 1) AskInterstitial();
    OnReturnButton();
}

void GS_Result::ReloadGame() { LoadGameScene(); }

bool GS_Result::SpinCanContinue() {
    if (!ItemMgr::mInstance) return false;
    const ItemBlock block = ItemMgr::mInstance->Blocker(GameConst::SPIN_GAME_ID);
    // Owning none is no obstacle here, because a spin can still be given or bought.
    if (block == ItemBlock::None || block == ItemBlock::NoneOwned) return true;
    Log::Info("GS_Result:No spin to continue with: " + ItemMgr::Describe(block, GameConst::SPIN_GAME_ID));
    return false;
}

void GS_Result::OnUseSpinItemToContinue() {
    if (!ItemMgr::mInstance || !ItemMgr::mInstance->CanUseItem(GameConst::SPIN_GAME_ID)) {
        SpinCanContinue();  // says why
        return;
    }
    // The parameter tells this entry into "Game" apart from the intro's, which passes an empty
    // one. The spin is not taken off in this method.
    if (mStateMachine) mStateMachine->ChangeState("Game", "UseSpinToContinue");
}

void GS_Result::AddItemSpinAndUse() {
    // Asked again because a purchase leads here through a callback, and the answer may have
    // changed since the button was pressed.
    if (!SpinCanContinue()) return;
    ItemMgr::mInstance->AddItem(GameConst::SPIN_GAME_ID, 1);
    OnUseSpinItemToContinue();
}

void GS_Result::OnClickButtonBuyItemWithGem() {
    if (!SpinCanContinue()) return;
    // The check above comes before payment, so no gems go on a blocked spin. The callback holds
    // this, which has to be alive when it runs.
    Context::BuyWithGem(GameConst::PRICE_ITEM_GEM, [this] { AddItemSpinAndUse(); });
}

void GS_Result::UseFreeItem() {
    if (!SpinCanContinue()) return;
    // Marks the free spin as used, so LoseRoutine stops offering it, and flushes the setting
    // straight away. The spin itself is added by AddItemSpinAndUse.
    Settings::SetBool(kUseFreeSpinKey, true);
    Settings::Flush();
}

}  // namespace rs
