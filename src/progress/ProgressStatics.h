#pragma once
namespace rs {
// Clears every static of the saved-progress side: GlobalData, ItemMgr, UnlockMgr, GuideMgr,
// GameDelegates and the zone thresholds.
void ResetProgressStatics();
}  // namespace rs
