#include "play/GlobalObjs.h"

#include <exception>

#include "audio/SoundMgr.h"
#include "board/BoardServices.h"
#include "controls/InputMgr.h"
#include "platform/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "menus/daily/AwardMgr.h"
#include "menus/shop/PanelShopController.h"
#include "progress/GlobalData.h"
#include "progress/ItemMgr.h"
#include "progress/TimeMgr.h"
#include "progress/UnlockMgr.h"
#include "tasks/TaskMgr.h"

namespace rs {

void GlobalObjs::OnCreate() { mInstance = this; }

void GlobalObjs::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

SceneObject& GlobalObjs::Create() {
    if (mInstance) return mInstance->Object();
    SceneObject& obj = World::Create("GlobalObjs");
    obj.KeepAcrossScenes();
    obj.Add<GlobalObjs>();
    obj.Add<GlobalData>();
    // The items' pictures: the button icon and the big one of the shop, guides and awards.
    obj.Add<ItemMgr>().m_ItemSprites = {{ItemMgr::SpinItemID, "UI/ItemSpin", "UI/RewardSpin"},
                                        {ItemMgr::LaserItemID, "UI/ItemLaser", "UI/RewardLaser"}};
    obj.Add<UnlockMgr>();
    obj.Add<TaskMgr>();
    obj.Add<SoundMgr>();
    obj.Add<InputMgr>();
    // The network time check starts last; without a time server it does nothing.
    obj.Add<TimeMgr>();
    // The board plays its sounds (a fish reaching the centre, a split) through its hook.
    BoardServices::playSoundEffect = [](const std::string& name, float volume) { SoundMgr::PlaySoundEffect(name, volume); };
    // The shop, the daily login panel and the reward popup, built when first opened.
    PanelShopController::RegisterPanels();
    AwardMgr::Register();
    return obj;
}

bool GlobalObjs::CreateAndStart() {
    Create();
    try {
        FrameLoop::Frame(0.0f);
    } catch (const std::exception& e) {
        Log::Error(std::string("GlobalObjs:Start-up failed:") + e.what());
        return false;
    }
    return true;
}

}  // namespace rs
