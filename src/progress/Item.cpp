/*
 * Finds an item's table row and runs its two timers. OnUseItemBegin takes the cool-down from the
 * row and triggers the effect of the item's type on the registered playing state, if there is one.
 * Tick then counts the timers down and stops them at zero.
 */
#include "progress/Item.h"

#include "data/ItemData.h"
#include "data/StaticDataMgr.h"
#include "progress/IItemEffectTarget.h"
#include "progress/ItemMgr.h"

namespace rs {

const ItemData* Item::Row(int itemID) {
    const StaticDataMgr* data = StaticDataMgr::mInstance;
    // The range is tested before the cast, which would turn id 65537 into row 1.
    if (!data || !data->mItemDataMap || itemID < 0 || itemID > 0xffff) return nullptr;
    return data->GetItemData(static_cast<std::uint16_t>(itemID));
}

void Item::OnUseItemBegin(const ItemData& row) {
    mCDLeft = row.mCDTime;
    IItemEffectTarget* play = ItemMgr::PlayState();
    switch (row.mItemType) {
    case EItemFunctionType::AimingLine:
        mItemEffectTime = 0.0f;
        if (play) {
            play->SetShootingLineReflection(true);
            play->ShowLaserObject();
        }
        break;
    case EItemFunctionType::RotateCenter:
        mItemEffectTime = 0.0f;
        if (play) play->SpinWheel();
        break;
    default: break;
    }
}

void Item::Tick(float dt) {
    if (mCDLeft > 0.0f) {
        mCDLeft -= dt;
        if (mCDLeft < 0.0f) mCDLeft = 0.0f;
    }
    if (mItemEffectTime > 0.0f) {
        mItemEffectTime -= dt;
        if (mItemEffectTime <= 0.0f) mItemEffectTime = 0.0f;
    }
}

}  // namespace rs
