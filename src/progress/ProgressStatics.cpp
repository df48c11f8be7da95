/*
 * Returns the process-wide state of the progress classes to its starting point by calling each
 * one's own reset in turn. A class that gains static state needs its line here, or that state
 * outlives the reset.
 */
#include "progress/ProgressStatics.h"

#include "progress/DailyLogin.h"
#include "progress/GameDelegates.h"
#include "progress/GlobalData.h"
#include "progress/GuideMgr.h"
#include "progress/ItemMgr.h"
#include "progress/LevelLockDataManager.h"
#include "progress/ProgressFile.h"
#include "progress/SaveBatch.h"
#include "progress/SaveFailureNotice.h"
#include "progress/ShopOffers.h"
#include "progress/SoundGame.h"
#include "progress/TimeMgr.h"
#include "progress/UnlockMgr.h"

namespace rs {

void ResetProgressStatics() {
    GlobalData::ResetStatics();
    ItemMgr::ResetStatics();
    UnlockMgr::ResetStatics();
    GuideMgr::ResetStatics();
    GameDelegates::ResetStatics();
    LevelLockDataManager::ResetStatics();
    ProgressFile::ResetStatics();
    DailyLogin::ResetStatics();
    // No SaveBatch may be alive here: the depth returns to 0, so its destructor would count to -1
    // and skip the flush.
    SaveBatch::ResetStatics();
    SaveFailureNotice::ResetStatics();
    ShopOffers::ResetStatics();
    SoundGamePrizes::ResetStatics();
    SoundGame::ResetStatics();
    TimeMgr::ResetStatics();
}

}  // namespace rs
