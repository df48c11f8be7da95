/*
 * Builds the zone map once from the star and level progress, then scrolls it and refreshes its
 * counters each time it is shown. BuildMap counts the zones reached, sets up zone 1's buttons,
 * initialises a ZoneController for each further zone and sizes the content to match. OnShow runs
 * it before scrolling, which needs the button list and the sizes. Marker and scrolling look up
 * level n at index n - 1 of listButtonLevel, so the order of that list matters. Entering the state
 * shows the page and may open a notice or a guide.
 */
#include "menus/levelmap/ButtonLevelManager.h"

#include <algorithm>
#include <utility>

#include "events/EventMgr.h"
#include "events/LogicStateMachine.h"
#include "menus/Context.h"
#include "menus/ScreenSwitchBlackout.h"
#include "menus/flow/LevelEntry.h"
#include "menus/levelmap/ButtonLevel.h"
#include "menus/levelmap/ZoneController.h"
#include "menus/ui/TranslatedText.h"
#include "platform/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/MessagePopup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "progress/GameConst.h"
#include "progress/GlobalData.h"
#include "progress/GuideMgr.h"
#include "progress/LevelLockDataManager.h"

namespace rs {
namespace {

constexpr const char* kItemCountChanged = "ItemCountChanged";
constexpr const char* kGuideLevelPage = "引导-关卡界面提示";
constexpr const char* kGuideZoneUnlock = "引导-关卡解锁提示";

void SetShown(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

// Counts the thresholds met: 25 stars against {0, 20, 50} give 2 zones. BuildMap then takes the
// threshold at that index as the next goal, which is right only while the list ascends.
int ButtonLevelManager::ZonesReached(int stars, const std::vector<int>& thresholds) {
    int zones = 0;
    for (int t : thresholds)
        if (stars >= t) ++zones;
    return zones;
}

std::string ButtonLevelManager::LockText(int missing) const {
    std::string s = formatLock;
    // Replaces the first {0} only, 3 being its length; a format without the mark is returned
    // unchanged.
    if (auto at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, std::to_string(missing));
    return s;
}

std::string ButtonLevelManager::StarsMissingText(int missing) {
    // One star has a text key of its own so that translations can word singular and plural
    // differently; 0 would take the plural.
    if (missing == 1)
        return TranslatedText::Get("Map-StarMissing",
                                   "Collect <color=green>{0}</color> more star to open the next zone. Replay levels for three stars!",
                                   {std::to_string(missing)});
    return TranslatedText::Get("Map-StarsMissing",
                               "Collect <color=green>{0}</color> more stars to open the next zone. Replay levels for three stars!",
                               {std::to_string(missing)});
}

void ButtonLevelManager::OnCreate() { mInstance = this; }

void ButtonLevelManager::OnDestroy() {
    // A newer manager may have taken mInstance already; the test leaves its pointer alone.
    if (mInstance == this) mInstance = nullptr;
}

void ButtonLevelManager::AddLevelToList(int zone, const std::vector<ButtonLevel*>& buttons) {
    // Zone 2 starts right after zone 1's buttons, and each later zone NUMBER_LEVEL_ZONE places
    // further on. The clamp below turns a position past the end into an append, so a zone added
    // before the ones under it does not insert out of range.
    auto at = static_cast<std::ptrdiff_t>(buttonLevelsZone1.size()) +
              static_cast<std::ptrdiff_t>(zone - 2) * GameConst::NUMBER_LEVEL_ZONE;
    at = std::clamp<std::ptrdiff_t>(at, 0, static_cast<std::ptrdiff_t>(listButtonLevel.size()));
    listButtonLevel.insert(listButtonLevel.begin() + at, buttons.begin(), buttons.end());
}

int ButtonLevelManager::MarkerLevel() const {
    const int n = static_cast<int>(listButtonLevel.size());
    // The next level to play, held to the buttons there are: 7 passed of 30 give 8, and 30 passed
    // stay at 30. An empty list gives 0, so the caller has to test for at least 1 before indexing.
    return std::min(GlobalData::sCurPassedLevel + 1, n);
}

void ButtonLevelManager::BuildMap() {
    if (mBuilt) return;
    // The map is built once per manager, so its zones and buttons show the progress as it stood at
    // the first showing.
    mBuilt = true;
    const std::vector<int>& thresholds = LevelLockDataManager::starUnlock();
    currentStar = GlobalData::StarCount();
    currentZone = ZonesReached(currentStar, thresholds);
    const bool moreZones = currentZone < static_cast<int>(thresholds.size());
    // With thresholds {0, 20, 50} and 25 stars, currentZone is 2, the next threshold is 50 and 25
    // stars are missing. Once all thresholds are met there is no entry at that index, hence the
    // test.
    if (moreZones) numberStarRequire = thresholds[static_cast<std::size_t>(currentZone)] - currentStar;
    else numberStarRequire = 0;
    if (textLockZone) textLockZone->text = moreZones ? LockText(numberStarRequire) : textGameOver;

    listButtonLevel.clear();
    listButtonLevel.reserve(buttonLevelsZone1.size() + static_cast<std::size_t>(std::max(currentZone, 0)) * 11);
    // Slot i holds level i + 1, and the current level is one past the last passed: with 4 passed,
    // slot 4 becomes level 5, the one to play next.
    for (std::size_t i = 0; i < buttonLevelsZone1.size(); ++i)
        if (buttonLevelsZone1[i]) buttonLevelsZone1[i]->InitData(static_cast<int>(i) + 1, GlobalData::sCurPassedLevel + 1);
    // Zone 1 has to be in the list before the zone loop runs, because AddLevelToList counts
    // positions from the end of zone 1.
    for (ButtonLevel* b : buttonLevelsZone1)
        if (b) listButtonLevel.push_back(b);

    // Zone 1's buttons exist even when no threshold is met, so the content gets the height of at
    // least one zone; imageLine uses the plain count and then has height 0.
    const float zonesShown = static_cast<float>(std::max(currentZone, 1));
    if (imageLine) imageLine->sizeDelta = {lineSize.x, static_cast<float>(currentZone) * GameConst::ZONE_SPACING};
    if (zoneContainer && zoneTemplate) {
        // Zone 1 is already in place, so the template makes zones from 2 up; when it returns null,
        // that zone is skipped.
        for (int zone = 2; zone <= currentZone; ++zone) {
            ZoneController* z = zoneTemplate(*zoneContainer);
            if (!z) continue;
            z->Object().SetLocalScale(1.0f);
            z->InitZone(*this, zone);
        }
    }
    if (content) content->sizeDelta.y = zonesShown * GameConst::ZONE_SPACING + contentTopMargin;
    // The lock message sits above the last shown zone.
    if (textLockZone)
        if (UiRect* r = textLockZone->Object().Get<UiRect>()) r->anchoredPosition.y = zonesShown * GameConst::ZONE_SPACING + 40;

    // The last level opened can lie beyond the buttons shown, so it is capped to stay a valid
    // position. With no buttons it becomes 0, which ScrollToCurrentLevel turns away.
    currentLevel = std::min<int>(GlobalData::sCurLevel, static_cast<int>(listButtonLevel.size()));
    if (objectHighlight && !listButtonLevel.empty()) {
        const int marker = MarkerLevel();
        if (marker >= 1) {
            ButtonLevel* b = listButtonLevel[static_cast<std::size_t>(marker - 1)];
            UiRect* mr = objectHighlight->Get<UiRect>();
            UiRect* br = b->Object().Get<UiRect>();
            // The position is copied as it stands, so highlight and button need the same anchors
            // and parent origin to coincide.
            if (mr && br) mr->anchoredPosition = br->anchoredPosition;
        }
    }
    bars.SetStars(currentStar, numberStarRequire, currentZone + 1);
    UpdateItemCount();
    LevelPageBars::RefreshOptionalButtons(uiRoot);
    // The daily reward is due only with a login pending and at least three levels passed;
    // OpenDueRewards is called in either case and gets the result.
    const bool dailyDue = GlobalData::sHasDailyLogin && GlobalData::sCurPassedLevel > 2;
    if (dailyDue) Log::Info("Has Daily Login");
    LevelPageBars::OpenDueRewards(dailyDue);
}

void ButtonLevelManager::UpdateItemCount(const std::any&) { bars.UpdateCounts(); }

void ButtonLevelManager::ScrollToCurrentLevel() {
    if (!content || !view || listButtonLevel.empty() || currentLevel < 1) return;
    const UiRect* br = listButtonLevel[static_cast<std::size_t>(currentLevel - 1)]->Object().Get<UiRect>();
    const UiRect* cr = zoneContainer ? zoneContainer->Get<UiRect>() : nullptr;
    if (!br) return;
    // The content hangs from the view's bottom edge; the level sits in the middle of the view,
    // and the content never leaves a gap at either end.
    const float viewH = view->CanvasRect().h;
    offset = 0.5f * viewH;
    // In a view 1000 high with content 3000 high and the container at 0, a level at 1200 gives 500
    // - 1200 = -700, within the limits -2000 and 0. A level at 100 gives 400 and is held at 0, the
    // bottom of the map.
    const float y = offset - (br->anchoredPosition.y + (cr ? cr->anchoredPosition.y : 0.0f));
    // Content shorter than the view would give a positive limit; the min makes it 0, so that
    // clamp's lower bound never exceeds its upper one.
    const float lowest = std::min(0.0f, viewH - content->sizeDelta.y);
    content->anchoredPosition = {0, std::clamp(y, lowest, 0.0f)};
}

Routine ButtonLevelManager::ScrollLater() {
    co_await WaitEndOfFrame();
    ScrollToCurrentLevel();
}

void ButtonLevelManager::OnShow() {
    // Another manager's OnCreate may have taken mInstance since; the page being shown claims it
    // back.
    mInstance = this;
    BuildMap();
    // OnHide removes this handler by naming the same object and method, so the two calls have to
    // stay in step.
    EventMgr::AddEventHandler(kItemCountChanged, EventCallBack::Of(this, &ButtonLevelManager::UpdateItemCount));
    // BuildMap does these refreshes only on its first run, so they are repeated here for later
    // showings.
    UpdateItemCount();
    LevelPageBars::RefreshOptionalButtons(uiRoot);
    // Placed at once so the first picture is right; again at the end of the frame, as the
    // layout may still change in it.
    ScrollToCurrentLevel();
    StartRoutine(Object(), ScrollLater());
}

void ButtonLevelManager::OnHide() {
    EventMgr::RemoveEventHandler(kItemCountChanged, EventCallBack::Of(this, &ButtonLevelManager::UpdateItemCount));
}

void ButtonLevelManager::OnStateEnter(const std::string&) {
    SetShown(uiRoot, true);
    if (!Context::sLevelPageNotice.empty()) {
        // The exchange empties the notice as it is read, so it appears once. The return keeps a
        // guide from opening together with the popup.
        MessagePopup::Show(TranslatedText::Get("Map-ZoneLocked", "Zone locked"), std::exchange(Context::sLevelPageNotice, std::string()),
                           TranslatedText::Get("Menu-OK", "OK"));
        return;
    }
    // The first guide is for a player without stars; the second needs some stars and exactly one
    // zone's number of levels passed, so it no longer comes up after the next level is passed.
    if (GlobalData::StarCount() == 0) GuideMgr::ShowGuide(kGuideLevelPage);
    else if (GlobalData::sCurPassedLevel == GameConst::NUMBER_LEVEL_ZONE) GuideMgr::ShowGuide(kGuideZoneUnlock);
}

void ButtonLevelManager::OnStateExit(const std::string&) { SetShown(uiRoot, false); }

void ButtonLevelManager::OnMenuShopBtn() { LevelPageBars::OpenShop(); }
void ButtonLevelManager::OnMenuShopPowerBtn() { LevelPageBars::OpenPowerShop(); }
void ButtonLevelManager::OnMenuDailyLoginBtn() { LevelPageBars::OpenDailyLogin(); }

void ButtonLevelManager::OnMenuReturnBtn() {
    // The state changes inside the blackout's callback and not at the tap, so the manager has to
    // be alive until then; mStateMachine is tested at that moment.
    ScreenSwitchBlackout::Show(LevelEntry::kTransitionTime, [this] {
        if (mStateMachine) mStateMachine->ChangeState("Start", {});
    });
}

void ButtonLevelManager::OnMenuShareBtn() { LevelPageBars::Share(); }

}  // namespace rs
