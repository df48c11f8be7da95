#pragma once
// The in-level button of one item: its count, its cool-down seconds while they run, and a grey
// look while the item is locked or cannot be used. A press uses the item, or explains why not:
// the "No items!" popup when none is owned, a tip when the level's uses are spent or the item
// is still locked.
#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "progress/ItemMgr.h"

namespace rs {

class Image;
class SceneObject;
class Text;
class UseItemTip;

class ItemBtn : public Component {
public:
    static constexpr const char* kNoItemsTitle = "No items!";
    static constexpr const char* kNoItemsText = "You have no item. Visit the Shop to get some more!";
    static constexpr const char* kUseLimitTip = "达到本关最大使用次数提示";
    static constexpr const char* kLockedTip = "道具未解锁";
    // While a debug panel is shown, locked buttons work and keep their normal look (the item
    // stock's own flag, so that the item can then be used too).
    static inline bool& sDebugMode = ItemMgr::sDebugMode;

    std::int32_t m_ItemID = 0;
    std::uint16_t m_LockID = 0;
    Text* m_CDText = nullptr;
    Text* mCountText = nullptr;
    UseItemTip* m_ItemTip = nullptr;
    Image* mItemBtnImage = nullptr;
    // Shown over a locked button in place of the count: a lock and the level that opens it.
    SceneObject* m_LockMark = nullptr;
    Text* m_LockLevelText = nullptr;
    SceneObject* m_CountBadge = nullptr;
    bool mIsItemUnlocked = true;

    // The level from which this button's item is open (0 when no lock guards it).
    int OpensAtLevel() const;
    // The locked tip: the string table's text and the level that opens the item.
    std::string LockedTipText() const;

    void OnItemClicked();
    void GoToShopItem();
    // The grey-scale look is on.
    bool IsGrey() const { return mGrey; }
    bool CDTextShown() const;

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void Update(float dt) override;

private:
    void RefreshCount();
    void SetGrey(bool grey);
    void ShowLockLook();
    void ShowTip(const std::string& strRef);
    bool mGrey = false;
};

}  // namespace rs
