#pragma once
// Lock states of the item locks, worked out from the highest passed level; reports a lock that
// opens with "LockStateChanged" (payload: the const LockData* row) and finds the next level lock.
#include <cstdint>
#include <map>

#include "platform/scene/Component.h"

namespace rs {

class LockData;

class UnlockMgr : public Component {
public:
    static inline UnlockMgr* mInstance = nullptr;

    std::map<std::uint16_t, bool> mUnlockStateDic;

    static void UpdateLockStates();
    static bool IsUnlocked(std::uint16_t lockID);
    // The lock row with that id, none when the table has none.
    static const LockData* FindLock(std::uint16_t lockID);
    // Whether the lock is open now by the highest passed level; a lock id without a row guards
    // nothing and reads as open.
    static bool IsLockOpen(std::uint16_t lockID);
    // The level lock with the smallest level in (startLevel_Exclude, endLevel_Include] that is
    // not reported open; the earlier row on equal levels; none when there is none.
    static const LockData* GetNextLevelLockData(std::uint16_t startLevel_Exclude, std::uint16_t endLevel_Include);

    void _UpdateLockStates();

    void OnCreate() override;
    void Start() override;  // first evaluation 0.1 s later
    void OnDestroy() override;

    static void ResetStatics() { mInstance = nullptr; }
};

}  // namespace rs
