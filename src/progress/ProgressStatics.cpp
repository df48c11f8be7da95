#include "progress/ProgressStatics.h"

#include "platform/clock/CheatResistantClock.h"
#include "platform/services/AnalyticsService.h"
#include "platform/settings/Settings.h"
#include "progress/GameDelegates.h"
#include "progress/GlobalData.h"
#include "progress/GuideMgr.h"
#include "progress/ItemMgr.h"
#include "progress/LevelLockDataManager.h"
#include "progress/UnlockMgr.h"

namespace rs {

void ResetProgressStatics() {
    GlobalData::ResetStatics();
    ItemMgr::ResetStatics();
    UnlockMgr::ResetStatics();
    GuideMgr::ResetStatics();
    GameDelegates::ResetStatics();
    LevelLockDataManager::ResetStatics();
    AnalyticsService::ResetStatics();
    CheatResistantClock::ResetStatics();
    Settings::ResetStatics();
}

}  // namespace rs
