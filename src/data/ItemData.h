#pragma once
// One row per item kind: 1 the spin, 2 the laser. File "Item.bytes".
#include <cstdint>
#include <string>

#include "data/BaseDataObject.h"

namespace rs {

enum class EItemFunctionType : std::uint16_t { RotateCenter = 0, AimingLine = 1 };

inline const char* NameOf(EItemFunctionType t) {
    switch (t) {
        case EItemFunctionType::RotateCenter: return "RotateCenter";
        case EItemFunctionType::AimingLine: return "AimingLine";
    }
    return nullptr;
}

class ItemData : public BaseDataObject {
public:
    std::uint16_t mDispName = 0;  // string id of the display name
    std::uint16_t mDesc = 0;  // string id of the description
    EItemFunctionType mItemType = EItemFunctionType::RotateCenter;  // what using the item does
    std::int32_t mMaxUseCntPerLevel = 0;  // uses allowed in one level
    float mCDTime = 0.0f;  // cool-down in seconds after a use
    float mfParam1 = 0.0f;  // logged only

    void ReadFromStream(BinaryReader& reader) override;
    void WriteToStream(BinaryWriter& writer) const override;
    bool operator==(const ItemData&) const = default;

    // The stored fields in their order; reading, writing and the data tools all walk this list.
    template <class Self, class Visitor>
    static void Fields(Self& self, Visitor&& v) {
        v("mID", self.mID);
        v("mDispName", self.mDispName);
        v("mDesc", self.mDesc);
        v("mItemType", self.mItemType);
        v("mMaxUseCntPerLevel", self.mMaxUseCntPerLevel);
        v("mCDTime", self.mCDTime);
        v("mfParam1", self.mfParam1);
    }
};

}  // namespace rs
