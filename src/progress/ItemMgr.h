#pragma once
// The player's item stock: counts saved under "ItemData", per-level use counts, cool-downs,
// whether an item may be used now, and using it on the level being played.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "progress/Item.h"

namespace rs {

class IItemEffectTarget;

struct ItemSpriteData {
    std::int32_t m_ItemID = 0;
    std::string m_SmallIcon;  // sprite resource names
    std::string m_BigIcon;
};

// Why an item cannot be used now, in the order the checks are made.
enum class ItemBlock {
    None,         // usable
    NoLevel,      // no level is being played
    NoRecord,     // the item table has no row for the id
    Locked,       // the item's lock is still closed
    LevelLimit,   // the uses of this level are spent
    CoolingDown,  // the cool-down of the last use still runs
    NoItem,       // the player never held the item
    NoneOwned,    // none left
};

class ItemMgr : public Component {
public:
    static inline ItemMgr* mInstance = nullptr;
    static constexpr int SpinItemID = 1;
    static constexpr int LaserItemID = 2;
    static constexpr std::string_view kItemDataKey = "ItemData";
    // While a debug panel is shown, locked items may be used.
    static inline bool sDebugMode = false;

    // Items in the order their ids were first added.
    std::vector<Item> mItemDataMap;
    std::vector<ItemSpriteData> m_ItemSprites;
    // Item id → the lock row that guards it (the spin opens with lock 6, the laser with lock 7).
    static constexpr std::pair<int, std::uint16_t> kItemLocks[] = {{SpinItemID, 6}, {LaserItemID, 7}};

    void AddItem(int itemID, std::int32_t count);
    bool UseItem(int itemID);
    bool CanUseItem(int itemID) const;
    // The first reason the item cannot be used now; ItemBlock::None when it can.
    ItemBlock Blocker(int itemID) const;
    // The reason in words, for the log and the tips ("" for ItemBlock::None).
    static std::string Describe(ItemBlock block, int itemID);
    // The lock that guards the item (0 when none does) and whether it keeps the item closed.
    static std::uint16_t LockOfItem(int itemID);
    static bool IsItemLocked(int itemID);
    // The level from which a locked item opens; 0 when no lock guards it.
    static int OpensAtLevel(int itemID);
    bool IsItemUseLimit(int itemID) const;
    bool IsItemUseCountCurLevelReachedLimitation(int itemID) const;
    std::int32_t GetItemCnt(int itemID) const;
    float GetItemCD(int itemID) const;
    void ReduceItemCnt(int itemID, std::int32_t cnt);
    void LoadItemData();
    void SaveItemData();
    Item* FindItem(int itemID);
    const Item* FindItem(int itemID) const;

    static std::string GetItemNameForAnalyze(int itemID);
    static std::string GetItemBigIcon(int itemID);
    // The item's localised name (large, yellow) over its description, as the award popups show
    // it; empty name and description without an item row.
    static std::string AwardText(int itemID);
    static std::string GetItemSmallIcon(int itemID);

    // The saved text form: "id,count" entries joined by "|".
    struct Entry {
        std::uint16_t id = 0;
        std::int32_t count = 0;
        bool operator==(const Entry&) const = default;
    };
    // Every well-formed entry in order; each malformed one is described in `problems`.
    static std::vector<Entry> ParseItemData(std::string_view text, std::vector<std::string>* problems = nullptr);
    static std::string FormatItemData(const std::vector<Entry>& entries);

    // The level being played, or none outside a level.
    static void SetPlayState(IItemEffectTarget* play) { sPlayState = play; }
    static IItemEffectTarget* PlayState() { return sPlayState; }
    // A scene named "Game" starts a new level attempt: every per-level use count goes to 0.
    static void OnSceneLoaded(const std::string& sceneName);

    void OnCreate() override;
    void Start() override { LoadItemData(); }
    void Update(float dt) override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    static inline IItemEffectTarget* sPlayState = nullptr;
};

}  // namespace rs
