/*
 * Runs the page's life: Start fills the bars and defers icon placement by a moment, then
 * PlaceIcons builds the level-to-icon map, hangs the glow and sign on icons and tells the scroller
 * where to go. Progress is read from GlobalData and the unlock table. OnShow and OnHide bracket
 * the static instance and the item count handler, while a tap passes a one-shot ignore flag and a
 * number check before the level is started.
 */
#include "menus/routemap/Menu_Level.h"

#include <algorithm>
#include <charconv>

#include "audio/SoundMgr.h"
#include "data/LockData.h"
#include "events/EventMgr.h"
#include "events/LogicStateMachine.h"
#include "menus/ScreenSwitchBlackout.h"
#include "menus/flow/LevelEntry.h"
#include "menus/routemap/LevelIcon.h"
#include "menus/routemap/LevelScroller.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRect.h"
#include "progress/GameConst.h"
#include "progress/GlobalData.h"
#include "progress/GuideMgr.h"
#include "progress/LevelLockDataManager.h"
#include "progress/UnlockMgr.h"

namespace rs {
namespace {

constexpr const char* kItemCountChanged = "ItemCountChanged";

// Puts a marker on an icon: the glow into its halo (behind the face), a sign on top.
void PutOn(SceneObject* marker, LevelIcon* icon, bool behind) {
    if (!marker || !icon) return;
    // Without a "Halo" child the glow goes straight onto the icon, so the marker is still shown.
    SceneObject* halo = behind ? icon->Object().FindChild("Halo") : nullptr;
    marker->SetParent(halo ? halo : &icon->Object());
    marker->SetLocalScale(1.0f);
    if (UiRect* r = marker->Get<UiRect>()) r->anchoredPosition = behind ? Vec2{0, 0} : Vec2{44, 48};
    marker->SetActive(true);
}

}  // namespace

int Menu_Level::NextLockedLevel() {
    // The clamp keeps the passed level inside 16 bits, so the cast can't wrap round to a low
    // level. With 7 passed and no lock ahead the result is 9, which leaves 8 open.
    const int passed = GlobalData::sCurPassedLevel;
    if (const LockData* lock = UnlockMgr::GetNextLevelLockData(static_cast<std::uint16_t>(std::clamp(passed, 0, 0xFFFF)), 10000))
        return lock->mLockParam1;
    return passed + 2;
}

int Menu_Level::ChallengeLevel() {
    if (GlobalData::sCurPassedLevel < 2) return 0;
    // With 5 passed, three stars on 5 and 4 and two on 3, the result is 3: the latest weak level
    // wins, not the first one on the map.
    for (int l = GlobalData::sCurPassedLevel; l >= 1; --l)
        if (GlobalData::GetLevelStars(l) < 3) return l;
    return 0;
}

void Menu_Level::Start() {
    if (GlobalData::sHasDailyLogin) Log::Info("Has Daily Login");
    LevelPageBars::OpenDueRewards(GlobalData::sHasDailyLogin);
    if (m_TaskCanvas) m_TaskCanvas->SetActive(true);
    mNextLockedLevel = NextLockedLevel();
    // These zeros stay when the stars reach every threshold, because the loop below then finds
    // nothing to report.
    bars.SetStars(GlobalData::StarCount(), 0, 0);
    // The next zone's need, as the zone map tells it.
    const auto& thresholds = LevelLockDataManager::starUnlock();
    const int stars = GlobalData::StarCount();
    // Stops at the first threshold not reached. If the thresholds were 20 and 50, a player with 30
    // stars would be told 20 more for zone 2, as z counts from 0.
    for (std::size_t z = 0; z < thresholds.size(); ++z)
        if (stars < thresholds[z]) {
            bars.SetStars(stars, thresholds[z] - stars, static_cast<int>(z) + 1);
            break;
        }
    LevelPageBars::RefreshOptionalButtons(m_UIRoot);
    // mNextLockedLevel has to be set by now, because PlaceIcons hands it to the icons.
    StartRoutine(Object(), PlaceLater());
}

Routine Menu_Level::PlaceLater() {
    co_await WaitSeconds(0.01f);
    PlaceIcons();
}

void Menu_Level::PlaceIcons() {
    mPlaced = true;
    if (m_CurLevelGlow) m_CurLevelGlow->SetActive(false);
    // Emptied first, so a repeated call leaves no old pointers in the map.
    mLevelIconDic.clear();
    std::vector<LevelIcon*> icons;
    if (m_IconRoot) m_IconRoot->GetAllInChildren(icons, true);
    for (LevelIcon* icon : icons) {
        // Icons without a positive number are left out of the map and keep their look.
        if (icon->levelNumber <= 0) continue;
        mLevelIconDic[icon->levelNumber] = icon;
        // Set before UpdateLook, so that the call finds the current lock level.
        icon->mNextLockedLevel = mNextLockedLevel;
        icon->UpdateLook();
    }
    const int next = GlobalData::sCurPassedLevel + 1;
    // When the next level has no icon, as after the last one, the glow stays hidden.
    if (auto it = mLevelIconDic.find(next); it != mLevelIconDic.end()) PutOn(m_CurLevelGlow, it->second, true);
    if (m_Challenge3StarsSign) m_Challenge3StarsSign->SetActive(false);
    const int challenge = Random::Range(0, 100) < kChallengeChance ? ChallengeLevel() : 0;
    if (challenge > 0 && mLevelIconDic.contains(challenge)) {
        PutOn(m_Challenge3StarsSign, mLevelIconDic[challenge], false);
        if (m_LevelScroller) m_LevelScroller->AutoScrollToLevel(challenge);
    } else if (m_LevelScroller) {
        m_LevelScroller->AutoScrollToCurLevel();
    }
}

void Menu_Level::OnShow() {
    mInstance = this;
    if (m_Challenge3StarsSign && !mPlaced) m_Challenge3StarsSign->SetActive(false);
    if (m_TaskCanvas) m_TaskCanvas->SetActive(true);
    // OnHide builds its callback from the same object and method to take this handler off again.
    // The direct call after it catches up on counts that changed while the page was hidden.
    EventMgr::AddEventHandler(kItemCountChanged, EventCallBack::Of(this, &Menu_Level::UpdateItemCount));
    UpdateItemCount();
}

void Menu_Level::OnHide() {
    // Cleared only if it still points here, so that a page shown in the meantime keeps its place.
    if (mInstance == this) mInstance = nullptr;
    EventMgr::RemoveEventHandler(kItemCountChanged, EventCallBack::Of(this, &Menu_Level::UpdateItemCount));
}

void Menu_Level::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void Menu_Level::UpdateItemCount(const std::any&) { bars.UpdateCounts(); }

void Menu_Level::OnStateEnter(const std::string&) {
    if (m_UIRoot) m_UIRoot->SetActive(true);
    if (GlobalData::StarCount() == 0) GuideMgr::ShowGuide("引导-关卡界面提示");
    else if (GlobalData::sCurPassedLevel == GameConst::NUMBER_LEVEL_ZONE) GuideMgr::ShowGuide("引导-关卡解锁提示");
}

void Menu_Level::OnStateExit(const std::string&) {
    if (m_UIRoot) m_UIRoot->SetActive(false);
}

void Menu_Level::OnLevelIconClick(const std::string& strLevel) {
    // The flag swallows a single tap and clears itself, so the following tap works again.
    if (mIgnoreNextLevelIconClick) {
        mIgnoreNextLevelIconClick = false;
        return;
    }
    int level = 0;
    const auto r = std::from_chars(strLevel.data(), strLevel.data() + strLevel.size(), level);
    // The whole string must be a number: "12a" parses as 12 but stops before the end and is
    // refused, as are 0 and anything above 65535.
    if (r.ec != std::errc() || r.ptr != strLevel.data() + strLevel.size() || level < 1 || level > 0xFFFF) {
        Log::Error("Menu_Level:Level icon parameter is not a level number:" + strLevel);
        return;
    }
    SoundMgr::PlaySoundEffect("ButtonClick", 1.0f);
    if (m_TaskCanvas) m_TaskCanvas->SetActive(false);
    LevelEntry::PlayLevel(level);
}

void Menu_Level::IgnoreNextIconClick() {
    if (mInstance) mInstance->mIgnoreNextLevelIconClick = true;
}

void Menu_Level::CancelIgnoreNextIconClick() {
    if (mInstance) mInstance->mIgnoreNextLevelIconClick = false;
}

void Menu_Level::OnMenuReturnBtn() {
    if (m_TaskCanvas) m_TaskCanvas->SetActive(false);
    ScreenSwitchBlackout::Show(LevelEntry::kTransitionTime, [this] {
        if (mStateMachine) mStateMachine->ChangeState("Start", {});
    });
}

}  // namespace rs
