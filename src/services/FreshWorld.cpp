#include "services/FreshWorld.h"

#include "board/BoardStatics.h"
#include "platform/Platform.h"
#include "play/EventMgr.h"
#include "play/TaskScheduler.h"

namespace rs {

void FreshWorld() {
    ResetPlatform();
    // Managers clear their instance when their object is destroyed; make sure nothing dangles.
    EventMgr::mInstance = nullptr;
    TaskScheduler::mInstance = nullptr;
    ResetBoardStatics();
}

}  // namespace rs
