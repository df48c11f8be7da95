#pragma once
namespace rs {
// Clears every static of the saved-progress side: the settings store (closed without a flush),
// the clock's anchor and source, the analytics service, GlobalData, ItemMgr, UnlockMgr,
// GuideMgr, GameDelegates and the zone thresholds. Part of the fresh world for tests.
void ResetProgressStatics();
}  // namespace rs
