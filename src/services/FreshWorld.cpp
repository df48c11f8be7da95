#include "services/FreshWorld.h"

#include "platform/Platform.h"
#include "play/EventMgr.h"
#include "play/TaskScheduler.h"
#include "progress/ProgressStatics.h"
#include "data/StaticDataMgr.h"

namespace rs {

void FreshWorld() {
    ResetPlatform();
    // Managers clear their instance when their object is destroyed; make sure nothing dangles.
    EventMgr::mInstance = nullptr;
    TaskScheduler::mInstance = nullptr;
    ResetProgressStatics();
    StaticDataMgr::ResetForTests();
}

}  // namespace rs
