#pragma once
// One row per lock: a level lock in front of a level, or an item lock. File "Lock.bytes".
#include <cstdint>
#include <string>

#include "data/BaseDataObject.h"

namespace rs {

enum class ELockType : std::uint16_t { Level = 0, Item = 1 };

inline const char* NameOf(ELockType t) {
    switch (t) {
        case ELockType::Level: return "Level";
        case ELockType::Item: return "Item";
    }
    return nullptr;
}

class LockData : public BaseDataObject {
public:
    std::int32_t mNeedStarCount = 0;  // stars needed to pass the lock
    ELockType mLockType = ELockType::Level;  // level lock or item lock
    std::int32_t mLockParam1 = 0;  // Level: first level behind the lock; Item: level from which the item is open
    std::int32_t mLockParam2 = 0;  // not used

    void ReadFromStream(BinaryReader& reader) override;
    void WriteToStream(BinaryWriter& writer) const override;
    bool operator==(const LockData&) const = default;

    // The stored fields in their order; reading, writing and the data tools all walk this list.
    template <class Self, class Visitor>
    static void Fields(Self& self, Visitor&& v) {
        v("mID", self.mID);
        v("mNeedStarCount", self.mNeedStarCount);
        v("mLockType", self.mLockType);
        v("mLockParam1", self.mLockParam1);
        v("mLockParam2", self.mLockParam2);
    }
};

}  // namespace rs
