/*
 * Puts the static state of the menu classes back to its starting values, through a class's own
 * ResetStatics or by clearing the static directly.
 */
#include "menus/MenusStatics.h"

#include "menus/Context.h"
#include "menus/GUIManager.h"
#include "menus/ScreenSwitchBlackout.h"
#include "menus/flow/LevelEntry.h"
#include "menus/flow/LoadingSceneManager.h"
#include "menus/flow/StartMgr.h"
#include "menus/levelmap/ButtonLevelManager.h"
#include "menus/levelmap/LevelMapCheck.h"
#include "menus/levelmap/LevelPageBars.h"
#include "menus/routemap/LevelIcon.h"
#include "menus/routemap/Menu_Level.h"
#include "menus/start/MenuMgr.h"
#include "menus/start/Menu_Start.h"
#include "menus/start/RateMgr.h"

namespace rs {

void ResetMenusStatics() {
    // Drops registered builders as well as panels, so the shop is the placeholder again until one
    // is registered.
    GUIManager::ResetStatics();
    Context::ResetStatics();
    // Clears just the pointer; the next Show then creates a new blackout canvas.
    ScreenSwitchBlackout::mInstance = nullptr;
    LevelEntry::ResetStatics();
    LoadingSceneManager::ResetStatics();
    StartMgr::mInstance = nullptr;
    ButtonLevelManager::mInstance = nullptr;
    LevelPageBars::onShare = nullptr;
    LevelMapCheck::ResetStatics();
    MenuMgr::ResetStatics();
    Menu_Start::mInstance = nullptr;
    RateMgr::ResetStatics();
    Menu_Level::mInstance = nullptr;
    LevelIcon::sDebugMode = false;
}

}  // namespace rs
