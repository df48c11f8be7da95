#include "progress/Item.h"

#include "data/ItemData.h"
#include "progress/IItemEffectTarget.h"
#include "progress/ItemMgr.h"

namespace rs {

void Item::OnUseItemBegin() {
    if (!mProtoData) return;
    mCDLeft = mProtoData->mCDTime;
    IItemEffectTarget* play = ItemMgr::PlayState();
    switch (mProtoData->mItemType) {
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
