/*
 * Gathers the menu's state from the screens' mInstance pointers and the global progress and
 * returns it as JSON text. Each screen is tested for null before it is read, so one that does not
 * exist leaves its part out or empty. Zone map and route map write to the same levels array with
 * the same basic fields, so a reader need not know which page is installed.
 */
#include "menus/flow/MenuStatus.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "menus/GUIManager.h"
#include "menus/levelmap/ButtonLevel.h"
#include "menus/levelmap/ButtonLevelManager.h"
#include "menus/routemap/LevelIcon.h"
#include "menus/routemap/Menu_Level.h"
#include "menus/start/MenuMgr.h"
#include "menus/start/Menu_Start.h"
#include "menus/start/RateMgr.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/MessagePopup.h"
#include "platform/ui/UiRect.h"
#include "progress/GlobalData.h"
#include "progress/GuideMgr.h"
#include "progress/ItemMgr.h"
#include "progress/SoundGame.h"

namespace rs::MenuStatus {

std::string State() { return MenuMgr::mInstance ? MenuMgr::mInstance->CurStateName() : std::string(); }

std::string Json() {
    nlohmann::json j = nlohmann::json::object();
    // Outside the menu the answer is a bare {}, without even the panels and levels keys, so a
    // reader has to test for them.
    if (!MenuMgr::mInstance) return j.dump();
    j["menu"] = State();
    nlohmann::json panels = nlohmann::json::array();
    // The panel object exists while closed, so its activity decides; ActiveInHierarchy also counts
    // it as closed when a parent is hidden.
    if (Menu_Start* start = Menu_Start::mInstance; start && start->m_SettingsPanel && start->m_SettingsPanel->ActiveInHierarchy())
        panels.push_back("Settings");
    if (RateMgr::mInstance && RateMgr::mInstance->PromptShown()) panels.push_back("Rate");
    if (MessagePopup::Current()) panels.push_back("Popup");
    if (GuideMgr::IsShowing()) panels.push_back("Guide");
    for (const std::string& name : GUIManager::OpenPanels()) panels.push_back(name);
    if (const SceneObject* tasks = World::Find("TaskMenu"); tasks && tasks->ActiveInHierarchy()) panels.push_back("TaskMenu");
    j["panels"] = panels;
    j["gems"] = GlobalData::sGem;
    // Without an ItemMgr the two keys are absent, which a reader can tell from a count of 0.
    if (ItemMgr::mInstance) {
        j["spins"] = ItemMgr::mInstance->GetItemCnt(ItemMgr::SpinItemID);
        j["lasers"] = ItemMgr::mInstance->GetItemCnt(ItemMgr::LaserItemID);
    }
    if (const SoundGame* wheel = SoundGame::mInstance; wheel && wheel->IsActive())
        j["wheel"] = {{"turns", wheel->mCurRotationCount}, {"awards", wheel->mCurAwardCount}, {"item", wheel->mCurItemIdx}};
    nlohmann::json levels = nlohmann::json::array();
    // The buttons count only once BuildMap has run; before that the list may be empty or half
    // made.
    if (ButtonLevelManager* map = ButtonLevelManager::mInstance; map && map->Built()) {
        for (const ButtonLevel* b : map->listButtonLevel) {
            nlohmann::json e;
            e["n"] = b->level;
            // The lock is tested first, so a level already passed whose map is damaged reads
            // "locked". With 4 levels passed, an unlocked level 3 reads "passed" and level 5
            // "current".
            e["state"] = b->isLock ? "locked" : b->level <= GlobalData::sCurPassedLevel ? "passed" : "current";
            e["stars"] = GlobalData::GetLevelStars(b->level);
            if (!b->mLockReason.empty()) e["reason"] = b->mLockReason;
            // Where a tap reaches it on the canvas, while it is in view.
            if (const UiRect* r = b->Object().Get<UiRect>()) {
                const Rect rc = r->CanvasRect();
                // The centre of the rect, rounded to whole units: x 100 and width 51 give 125.5,
                // written as 126.
                e["at"] = {std::round(rc.x + rc.w * 0.5f), std::round(rc.y + rc.h * 0.5f)};
            }
            levels.push_back(std::move(e));
        }
    }
    if (Menu_Level* route = Menu_Level::mInstance; route && route->Placed()) {
        for (const auto& [n, icon] : route->mLevelIconDic) {
            nlohmann::json e;
            e["n"] = n;
            // An icon that is not enabled counts as locked here; unlike the zone map, no reason is
            // written for it.
            e["state"] = !icon->Enabled() ? "locked" : n <= GlobalData::sCurPassedLevel ? "passed" : "current";
            e["stars"] = GlobalData::GetLevelStars(n);
            if (const UiRect* r = icon->Object().Get<UiRect>()) {
                const Rect rc = r->CanvasRect();
                e["at"] = {std::round(rc.x + rc.w * 0.5f), std::round(rc.y + rc.h * 0.5f)};
            }
            levels.push_back(std::move(e));
        }
    }
    j["levels"] = levels;
    return j.dump();
}

}  // namespace rs::MenuStatus
