/*
 * Turns the "TaskAwardItem" event into a queue of awards and shows them one after another. The
 * event fills the queue and puts its first entry on screen; each close takes the next until none
 * is left. While an award is up the shared sprite-button layer is held at kInputLayer, and closing
 * the last one hands it back as 0. The event is heard between OnShow and OnHide.
 */
#include "tasks/TaskAwardPanel.h"

#include <any>
#include <vector>

#include "audio/SoundMgr.h"
#include "events/EventMgr.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/ItemMgr.h"

namespace rs {
namespace {

// Adding and removing both build their callback here, so owner and name agree; removal passes an
// empty function.
EventCallBack AwardHandler(TaskAwardPanel* self, std::function<void(const std::any&)> f) {
    return EventCallBack::Of(self, "TaskAwardPanel.OnTaskAwardItem", std::move(f));
}

// The item's big picture: the one set with the item stock, else the shipped reward picture.
std::string BigIcon(int itemID) {
    std::string icon = ItemMgr::GetItemBigIcon(itemID);
    if (!icon.empty()) return icon;
    if (itemID == ItemMgr::SpinItemID) return "UI/RewardSpin";
    if (itemID == ItemMgr::LaserItemID) return "UI/RewardLaser";
    return {};
}

}  // namespace

void TaskAwardPanel::OnCreate() {
    if (m_UIObject) m_UIObject->SetActive(false);
}

void TaskAwardPanel::OnShow() {
    EventMgr::AddEventHandler("TaskAwardItem", AwardHandler(this, [this](const std::any& p) { OnTaskAwardItem(p); }));
    mListening = true;
}

void TaskAwardPanel::OnHide() {
    if (mListening) EventMgr::RemoveEventHandler("TaskAwardItem", AwardHandler(this, {}));
    mListening = false;
}

void TaskAwardPanel::OnTaskAwardItem(const std::any& param) {
    mTaskAwards.clear();
    // The pointer form of any_cast gives null for another payload type instead of throwing, so
    // nothing is shown then. Of {0, 5}, {7, 0} and {7, 2} only the last is queued.
    if (const auto* awards = std::any_cast<std::vector<Task::TaskAward>>(&param))
        for (const Task::TaskAward& a : *awards)
            if (a.mItemID != 0 && a.mItemCount > 0) mTaskAwards.push_back(a);
    if (mTaskAwards.empty()) return;
    ShowAward(mTaskAwards.front());
    // Popped after showing, because ShowAward holds a reference into the queue.
    mTaskAwards.pop_front();
}

void TaskAwardPanel::ShowAward(const Task::TaskAward& award) {
    if (m_UIObject) m_UIObject->SetActive(true);
    sSpriteButtonInputLayer = kInputLayer;
    if (m_ItemIcon) {
        m_ItemIcon->SetSprite(BigIcon(award.mItemID));
        m_ItemIcon->preserveAspect = true;  // its natural proportions
    }
    if (m_ItemCont) m_ItemCont->text = "x" + std::to_string(award.mItemCount);
    if (m_Text) m_Text->text = ItemMgr::AwardText(award.mItemID);
    SoundMgr::PlaySoundEffect("GetItem", 1.0f);
}

void TaskAwardPanel::OnCloseBtn() {
    if (m_UIObject) m_UIObject->SetActive(false);
    // Resets the layer only if it is still this popup's; a value set by others stays.
    if (sSpriteButtonInputLayer == kInputLayer) sSpriteButtonInputLayer = 0;
    if (mTaskAwards.empty()) return;
    ShowAward(mTaskAwards.front());
    mTaskAwards.pop_front();
}

}  // namespace rs
