/*
 * Clears both event singletons' pointers without destroying the objects behind them.
 */
#include "events/EventsStatics.h"

#include "events/EventMgr.h"
#include "events/TaskScheduler.h"

namespace rs {

void ResetEventsStatics() {
    EventMgr::mInstance = nullptr;
    TaskScheduler::mInstance = nullptr;
}

}  // namespace rs
