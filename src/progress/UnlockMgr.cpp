/*
 * Keeps a record of which item locks are open, judged by the highest passed level, and brings it
 * up to date shortly after Start and when UpdateLockStates is called. IsUnlocked answers from that
 * record, while IsLockOpen works its answer out from the table row at the time of asking.
 */
#include "progress/UnlockMgr.h"

#include <any>

#include "data/LockData.h"
#include "data/StaticDataMgr.h"
#include "platform/routine/Routine.h"
#include "events/EventMgr.h"
#include "progress/GlobalData.h"

namespace rs {
namespace {

// A lock with parameter 10 opens once level 9 is passed. Widening to signed 64 bits first lets a
// parameter of 0 give -1 rather than wrap.
bool IsOpen(const LockData& row) { return GlobalData::sCurPassedLevel >= std::int64_t(row.mLockParam1) - 1; }

}  // namespace

void UnlockMgr::UpdateLockStates() {
    if (mInstance) mInstance->_UpdateLockStates();
}

bool UnlockMgr::IsUnlocked(std::uint16_t lockID) {
    if (!mInstance) return false;
    auto it = mInstance->mUnlockStateDic.find(lockID);
    return it != mInstance->mUnlockStateDic.end() && it->second;
}

const LockData* UnlockMgr::FindLock(std::uint16_t lockID) {
    if (!StaticDataMgr::mInstance || !StaticDataMgr::mInstance->mLockDataMap) return nullptr;
    for (const LockData& row : *StaticDataMgr::mInstance->mLockDataMap)
        if (row.mID == lockID) return &row;
    return nullptr;
}

bool UnlockMgr::IsLockOpen(std::uint16_t lockID) {
    const LockData* row = FindLock(lockID);
    return !row || IsOpen(*row);
}

const LockData* UnlockMgr::GetNextLevelLockData(std::uint16_t startLevel_Exclude, std::uint16_t endLevel_Include) {
    if (!StaticDataMgr::mInstance || !StaticDataMgr::mInstance->mLockDataMap) return nullptr;
    const LockData* best = nullptr;
    for (const LockData& row : *StaticDataMgr::mInstance->mLockDataMap) {
        if (row.mLockType != ELockType::Level) continue;
        if (row.mLockParam1 <= startLevel_Exclude || row.mLockParam1 > endLevel_Include) continue;
        if (IsUnlocked(row.mID)) continue;
        if (!best || row.mLockParam1 < best->mLockParam1) best = &row;
    }
    return best;
}

void UnlockMgr::_UpdateLockStates() {
    if (!StaticDataMgr::mInstance || !StaticDataMgr::mInstance->mLockDataMap) return;
    for (const LockData& row : *StaticDataMgr::mInstance->mLockDataMap) {
        bool open = IsOpen(row);
        auto it = mUnlockStateDic.find(row.mID);
        if (it != mUnlockStateDic.end()) {
            if (it->second != open) {
                it->second = open;
                // Fired after the new state is stored, so a listener that calls IsUnlocked sees
                // it; a lock that closes again is reported too.
                EventMgr::FireEvent("LockStateChanged", std::any(&row));
            }
        } else if (row.mLockType == ELockType::Item) {
            // The first state of an item lock is recorded without an event.
            mUnlockStateDic.emplace(row.mID, open);
        }
    }
}

void UnlockMgr::OnCreate() { mInstance = this; }

void UnlockMgr::Start() {
    // self is a parameter because a coroutine copies its parameters into its own frame; a capture
    // would die with the temporary lambda before the wait ends.
    StartRoutine(Object(), [](UnlockMgr* self) -> Routine {
        co_await WaitSeconds(0.1f);
        self->_UpdateLockStates();
    }(this));
}

void UnlockMgr::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

}  // namespace rs
