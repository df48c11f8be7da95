/*
 * Puts the program's shared state back to a blank start so that one run leaves nothing behind for
 * the next. It resets the platform and installs physics afresh, then clears the static state of
 * the managers one after another.
 */
#include "services/FreshWorld.h"

#include "audio/SoundMgr.h"
#include "board/BoardStatics.h"
#include "board/FishMgr.h"
#include "board/SceneBg.h"
#include "platform/Platform.h"
#include "platform/physics/Physics.h"
#include "play/EventMgr.h"
#include "play/GameLogic.h"
#include "play/GlobalObjs.h"
#include "play/sim/PlayStatus.h"
#include "play/TaskScheduler.h"
#include "progress/ProgressStatics.h"
#include "progress/ui/LevelInterface.h"
#include "data/StaticDataMgr.h"

namespace rs {

void FreshWorld() {
    ResetPlatform();
    Physics::Reset();
    Physics::Install();
    // Managers clear their instance when their object is destroyed; make sure nothing dangles.
    EventMgr::mInstance = nullptr;
    TaskScheduler::mInstance = nullptr;
    ResetBoardStatics();
    ResetProgressStatics();
    StaticDataMgr::ResetForTests();
    GameLogic::ResetStatics();
    SoundMgr::ResetStatics();
    // Clearing the pointer deletes nothing; it only makes the manager count as absent until a new
    // one is made.
    FishMgr::mInstance = nullptr;
    SceneBg::mInstance = nullptr;
    GlobalObjs::mInstance = nullptr;
    ResetPlayStatics();
    ResetLevelInterfaceStatics();
}

}  // namespace rs
