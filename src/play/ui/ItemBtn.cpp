/*
 * Runs one item button from the press to the end of its cool-down. OnCreate settles the lock
 * state; after that a click or the item's key goes through OnItemClicked, which asks ItemMgr to
 * use the item and shows the cool-down text on success. That text's active state doubles as the
 * flag for the rest of Update: while it is hidden, Update only looks at the key. The count follows
 * the ItemCountChanged event between OnShow and OnHide, and is also re-read after a use and when
 * the cool-down ends.
 */
#include "play/ui/ItemBtn.h"

#include <string>

#include "controls/InputMgr.h"
#include "data/LockData.h"
#include "data/StringMgr.h"
#include "menus/Context.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessagePopup.h"
#include "platform/ui/Text.h"
#include "events/EventMgr.h"
#include "progress/GameConst.h"
#include "progress/ItemMgr.h"
#include "progress/UnlockMgr.h"
#include "play/ui/UseItemTip.h"
#include "tasks/TaskEvents.h"

namespace rs {
namespace {
constexpr Color kNormalLook = Color::White();
constexpr Color kGreyLook = Color::Rgb255(110, 110, 110);
// Without an ItemMgr the stock reads as 0, so a press on an unlocked button ends in the no-items
// popup.
std::int32_t CountOf(std::int32_t id) { return ItemMgr::mInstance ? ItemMgr::mInstance->GetItemCnt(id) : 0; }
}  // namespace

// Can run before the parts are set and again from BuildItemButton once they are, hence the null
// checks.
void ItemBtn::OnCreate() {
    if (m_CDText) m_CDText->Object().SetActive(false);
    RefreshCount();
    // The same rule the item stock applies when the item is used.
    mIsItemUnlocked = UnlockMgr::IsLockOpen(m_LockID);
    if (!mIsItemUnlocked) SetGrey(true);
    ShowLockLook();
}

int ItemBtn::OpensAtLevel() const {
    const LockData* lock = UnlockMgr::FindLock(m_LockID);
    return lock ? static_cast<int>(lock->mLockParam1) : 0;
}

std::string ItemBtn::LockedTipText() const {
    std::string text = StringMgr::GetText(kLockedTip);
    // Level 0 means no lock entry was found or it names no level, so the sentence is left out.
    if (const int level = OpensAtLevel(); level > 0) {
        if (!text.empty()) text += " ";
        text += "Opens at level " + std::to_string(level) + ".";
    }
    return text;
}

void ItemBtn::ShowLockLook() {
    const bool locked = !mIsItemUnlocked && !sDebugMode;
    if (m_LockMark) m_LockMark->SetActive(locked);
    if (m_LockLevelText) m_LockLevelText->text = locked ? "Lv " + std::to_string(OpensAtLevel()) : std::string();
    if (m_CountBadge) m_CountBadge->SetActive(!locked);
}

void ItemBtn::OnShow() {
    EventMgr::AddEventHandler("ItemCountChanged", EventCallBack::Of(this, &ItemBtn::RefreshCount));
}

void ItemBtn::OnHide() {
    EventMgr::RemoveEventHandler("ItemCountChanged", EventCallBack::Of(this, &ItemBtn::RefreshCount));
}

bool ItemBtn::CDTextShown() const { return m_CDText && m_CDText->Object().ActiveSelf(); }

void ItemBtn::RefreshCount() {
    if (mCountText) mCountText->text = std::to_string(CountOf(m_ItemID));
}

void ItemBtn::SetGrey(bool grey) {
    mGrey = grey;
    if (mItemBtnImage) mItemBtnImage->color = grey ? kGreyLook : kNormalLook;
}

void ItemBtn::ShowTip(const std::string& strRef) {
    if (m_ItemTip) m_ItemTip->Show(strRef);
}

void ItemBtn::OnItemClicked() {
    ItemMgr* mgr = ItemMgr::mInstance;
    if (mIsItemUnlocked || sDebugMode) {
        if (mgr && mgr->UseItem(m_ItemID)) {
            if (m_ItemID == ItemMgr::LaserItemID) SendLaserUsed();
            if (m_CDText) m_CDText->Object().SetActive(true);
            RefreshCount();
        } else if (CountOf(m_ItemID) <= 0) {
            // Tested before the use limit: with no stock and the limit spent, the popup wins over
            // the tip.
            MessagePopup::Show(kNoItemsTitle, kNoItemsText, Context::kGoToShopLabel, [] { Context::GoToShopItem(); });
        } else if (mgr && mgr->IsItemUseLimit(m_ItemID)) {
            ShowTip(kUseLimitTip);
        }
        // A running cool-down, or no level: nothing to say.
        return;
    }
    if (m_ItemTip) m_ItemTip->ShowText(LockedTipText());
}

void ItemBtn::GoToShopItem() { Context::GoToShopItem(); }

namespace {
// The named button that presses an item's button from the keys or a gamepad.
const char* ItemKey(int itemID) {
    if (itemID == GameConst::LASER_GAME_ID) return "Laser";
    if (itemID == GameConst::SPIN_GAME_ID) return "Spin";
    return nullptr;
}
}  // namespace

void ItemBtn::Update(float) {
    if (const char* key = ItemKey(m_ItemID); key && Object().ActiveInHierarchy() && InputMgr::GetButtonDown(key))
        OnItemClicked();
    if (!CDTextShown()) return;
    const float cd = ItemMgr::mInstance ? ItemMgr::mInstance->GetItemCD(m_ItemID) : 0.0f;
    if (cd > 0) {
        // The cast drops the fraction: 2.9 shows as 2, and the last second shows as 0.
        m_CDText->text = std::to_string(static_cast<int>(cd));
    } else {
        m_CDText->Object().SetActive(false);
        RefreshCount();
    }
    // Also runs on the frame that has just hidden the text, so the button gets its final look
    // before Update goes back to returning early.
    if (sDebugMode) SetGrey(false);
    else if (!mIsItemUnlocked) SetGrey(true);
    else SetGrey(!(ItemMgr::mInstance && ItemMgr::mInstance->CanUseItem(m_ItemID)));
}

}  // namespace rs
