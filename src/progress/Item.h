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
    const ItemData* mProtoData = nullptr;  // the static row, none when the table lacks it

    // Starts the cool-down and the item's effect on the level being played.
    void OnUseItemBegin();
    void OnUseItemEnd() {}
    // Counts the cool-down and the effect time down by one frame.
    void Tick(float dt);
};

}  // namespace rs
