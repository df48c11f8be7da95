#pragma once
// One kind of item the player has held: the count owned, its cool-down and its uses this level.
#include <cstdint>

namespace rs {

class ItemData;

class Item {
public:
    std::uint16_t mItemID = 0;
    std::int32_t mItemCnt = 0;
    float mCDLeft = 0.0f;
    float mItemEffectTime = 0.0f;
    std::int32_t mItemUseCntCurLevel = 0;

    // The item's static row, looked up in the tables bound now (never kept: the tables may be
    // bound, or bound again, after the item was made); none when the table lacks it.
    const ItemData* ProtoData() const { return Row(mItemID); }
    // The static row of an item id in the bound tables; none without tables or row.
    static const ItemData* Row(int itemID);
    // Starts the cool-down and the item's effect on the level being played, by `row`.
    void OnUseItemBegin(const ItemData& row);
    void OnUseItemEnd() {}
    // Counts the cool-down and the effect time down by one frame.
    void Tick(float dt);
};

}  // namespace rs
