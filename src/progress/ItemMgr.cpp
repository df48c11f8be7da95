/*
 * Holds the player's item stock and mirrors it to one settings text of id and count pairs. UseItem
 * lets Blocker decide, then counts the use, takes one item, starts its effect and saves. Update
 * runs the cool-downs, and entering the "Game" scene clears the per-level use counts. LoadItemData
 * must come before the first AddItem: adding saves the whole list in memory, which would otherwise
 * overwrite the stored stock.
 */
#include "progress/ItemMgr.h"

#include "progress/SaveBatch.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "data/ItemData.h"
#include "data/LockData.h"
#include "data/StaticDataMgr.h"
#include "data/StringMgr.h"
#include "platform/Log.h"
#include "platform/settings/Settings.h"
#include "events/EventMgr.h"
#include "progress/UnlockMgr.h"
#include "services/AnalyticsMgr.h"

namespace rs {
namespace {

const ItemData* RowOf(int itemID) { return Item::Row(itemID); }

// Accepts text only if the whole of it is one number that fits the type: "12x", " 12" and "+5"
// fail, and so does a value too large for T.
template <typename T>
bool ParseWhole(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

void FireCountChanged() { EventMgr::FireEvent("ItemCountChanged"); }

}  // namespace

// An item that is used up keeps its entry with a count of 0, so null means there is no entry, not
// that none are left.
Item* ItemMgr::FindItem(int itemID) {
    auto it = std::find_if(mItemDataMap.begin(), mItemDataMap.end(), [&](const Item& i) { return i.mItemID == itemID; });
    return it == mItemDataMap.end() ? nullptr : &*it;
}

const Item* ItemMgr::FindItem(int itemID) const { return const_cast<ItemMgr*>(this)->FindItem(itemID); }

// Creates the entry on the first addition, then saves and announces the new count. An id outside
// 16 bits is refused before the cast, which would credit a different item.
void ItemMgr::AddItem(int itemID, std::int32_t count) {
    if (itemID < 0 || itemID > 0xffff) {
        Log::Warning("ItemMgr.AddItem: no such item id " + std::to_string(itemID));
        return;
    }
    Item* item = FindItem(itemID);
    if (!item) {
        Item fresh;
        fresh.mItemID = static_cast<std::uint16_t>(itemID);
        mItemDataMap.push_back(fresh);
        item = &mItemDataMap.back();
    }
    // Added in 64 bits and clamped, so one more on top of 2147483647 stays there instead of
    // turning negative.
    item->mItemCnt = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t(item->mItemCnt) + count, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
    SaveItemData();
    FireCountChanged();
}

bool ItemMgr::UseItem(int itemID) {
    const ItemBlock block = Blocker(itemID);
    if (block != ItemBlock::None) {
        // A missing row is a fault of the shipped tables; the other reasons are play.
        Log::Write(block == ItemBlock::NoRecord ? LogLevel::Warning : LogLevel::Info,
                   "ItemMgr: item " + std::to_string(itemID) + " not used: " + Describe(block, itemID));
        return false;
    }
    // Looked up now: the row and the item are known to exist (Blocker checked both).
    const ItemData& row = *RowOf(itemID);
    Item* item = FindItem(itemID);
    item->mItemUseCntCurLevel += 1;
    // This fires the count event before OnUseItemBegin sets the cool-down, so a listener asking
    // GetItemCD at that moment still sees none running.
    ReduceItemCnt(itemID, 1);
    item->OnUseItemBegin(row);
    // ReduceItemCnt does not save, so the lower count reaches the store here.
    SaveItemData();
    AnalyticsMgr::Use(GetItemNameForAnalyze(itemID), 1, 0.0);
    return true;
}

bool ItemMgr::CanUseItem(int itemID) const { return Blocker(itemID) == ItemBlock::None; }

// The first reason that applies is returned, so an item that is both at its level limit and
// cooling down reports the limit. None guarantees that the row and the item exist, and UseItem
// dereferences both on that promise.
ItemBlock ItemMgr::Blocker(int itemID) const {
    if (!sPlayState) return ItemBlock::NoLevel;
    const ItemData* row = RowOf(itemID);
    if (!row) return ItemBlock::NoRecord;
    // Debug mode lifts the lock alone; the limit, the cool-down and the count still apply.
    if (!sDebugMode && IsItemLocked(itemID)) return ItemBlock::Locked;
    const Item* item = FindItem(itemID);
    // With a limit of 2, the third use is refused because the count has reached 2. A limit of 0
    // blocks a held item outright.
    if (item && item->mItemUseCntCurLevel >= row->mMaxUseCntPerLevel) return ItemBlock::LevelLimit;
    if (item && item->mCDLeft > 0.0f) return ItemBlock::CoolingDown;
    if (!item) return ItemBlock::NoItem;
    if (item->mItemCnt < 1) return ItemBlock::NoneOwned;
    return ItemBlock::None;
}

std::string ItemMgr::Describe(ItemBlock block, int itemID) {
    switch (block) {
    case ItemBlock::None: return {};
    case ItemBlock::NoLevel: return "no level is being played";
    case ItemBlock::NoRecord: return "the item table has no row " + std::to_string(itemID);
    case ItemBlock::Locked: return "locked until level " + std::to_string(OpensAtLevel(itemID));
    case ItemBlock::LevelLimit: return "the uses of this level are spent";
    case ItemBlock::CoolingDown: return "the cool-down still runs";
    case ItemBlock::NoItem: return "never held";
    case ItemBlock::NoneOwned: return "none left";
    }
    return {};
}

// Returns 0 for an item without a lock entry, which IsItemLocked treats as open.
std::uint16_t ItemMgr::LockOfItem(int itemID) {
    for (const auto& [id, lock] : kItemLocks)
        if (id == itemID) return lock;
    return 0;
}

bool ItemMgr::IsItemLocked(int itemID) {
    const std::uint16_t lock = LockOfItem(itemID);
    return lock != 0 && !UnlockMgr::IsLockOpen(lock);
}

// Gives 0 both for an item without a lock and for a lock whose row is not found.
int ItemMgr::OpensAtLevel(int itemID) {
    const std::uint16_t lock = LockOfItem(itemID);
    const LockData* row = lock ? UnlockMgr::FindLock(lock) : nullptr;
    return row ? static_cast<int>(row->mLockParam1) : 0;
}

bool ItemMgr::IsItemUseLimit(int itemID) const {
    const Item* item = FindItem(itemID);
    const ItemData* row = RowOf(itemID);
    return item && row && item->mItemUseCntCurLevel >= row->mMaxUseCntPerLevel;
}

// Answers true when the level, the item or the row is absent, where IsItemUseLimit answers false
// for a missing item or row.
bool ItemMgr::IsItemUseCountCurLevelReachedLimitation(int itemID) const {
    if (!sPlayState || !FindItem(itemID) || !RowOf(itemID)) return true;
    return IsItemUseLimit(itemID);
}

std::int32_t ItemMgr::GetItemCnt(int itemID) const {
    const Item* item = FindItem(itemID);
    return item ? item->mItemCnt : 0;
}

float ItemMgr::GetItemCD(int itemID) const {
    const Item* item = FindItem(itemID);
    return item ? item->mCDLeft : 0.0f;
}

// Stops at zero: taking 5 from 2 leaves 0. It does not save, so the caller must, and the event
// fires even when the item has no entry.
void ItemMgr::ReduceItemCnt(int itemID, std::int32_t cnt) {
    if (Item* item = FindItem(itemID)) item->mItemCnt = item->mItemCnt < cnt ? 0 : item->mItemCnt - cnt;
    FireCountChanged();
}

// The text "1,3||2,x|5,0" yields the pairs 1,3 and 5,0. The gap between the double bars is skipped
// silently, and "2,x" is added to problems unless that pointer is null.
std::vector<ItemMgr::Entry> ItemMgr::ParseItemData(std::string_view text, std::vector<std::string>* problems) {
    std::vector<Entry> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t bar = text.find('|', start);
        std::string_view piece = text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        // After the last piece the start moves one past the end, which is what ends the loop.
        start = bar == std::string_view::npos ? text.size() + 1 : bar + 1;
        if (piece.empty()) continue;
        std::size_t comma = piece.find(',');
        Entry e;
        // The split is at the first comma, so "1,2,3" is rejected because "2,3" is not a number.
        bool ok = comma != std::string_view::npos && ParseWhole(piece.substr(0, comma), e.id) &&
                  ParseWhole(piece.substr(comma + 1), e.count);
        if (ok) {
            out.push_back(e);
        } else if (problems) {
            problems->push_back("entry \"" + std::string(piece) + "\" is not <id>,<count>");
        }
    }
    return out;
}

std::string ItemMgr::FormatItemData(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& e : entries) {
        if (!text.empty()) text += '|';
        text += std::to_string(e.id) + "," + std::to_string(e.count);
    }
    return text;
}

void ItemMgr::LoadItemData() {
    mItemDataMap.clear();
    std::string text = Settings::GetString(kItemDataKey, "");
    if (text.empty()) {
        // A player without a saved stock starts with one of each; AddItem also saves them and
        // fires the event.
        AddItem(SpinItemID, 1);
        AddItem(LaserItemID, 1);
        return;
    }
    // A damaged entry is skipped rather than ending the load, and nothing is written back
    // here: the entries after it, and the saved text itself, stay as they were.
    std::vector<std::string> problems;
    for (const Entry& e : ParseItemData(text, &problems)) {
        // Entries with the same id are added together: "1,2|1,3" loads as 5 of item 1.
        Item* item = FindItem(e.id);
        if (!item) {
            Item fresh;
            fresh.mItemID = e.id;
            mItemDataMap.push_back(fresh);
            item = &mItemDataMap.back();
        }
        item->mItemCnt = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::int64_t(item->mItemCnt) + e.count, std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max()));
    }
    for (const std::string& p : problems) Log::Warning("ItemMgr: saved \"ItemData\" " + p + "; skipped");
    FireCountChanged();
}

// Stores ids and counts alone; cool-downs and the uses of this level are lost when the program
// ends. The flush waits while a SaveBatch is held, as in GlobalData::SpendGemsFor.
void ItemMgr::SaveItemData() {
    std::vector<Entry> entries;
    entries.reserve(mItemDataMap.size());
    for (const Item& i : mItemDataMap) entries.push_back({i.mItemID, i.mItemCnt});
    Settings::SetString(kItemDataKey, FormatItemData(entries));
    SaveBatch::FlushUnlessHeld();
}

// Other item types are reported by the number of the type, not by the item id, after a warning.
std::string ItemMgr::GetItemNameForAnalyze(int itemID) {
    const ItemData* row = RowOf(itemID);
    if (!row) return {};
    switch (row->mItemType) {
    case EItemFunctionType::RotateCenter: return "Spin";
    case EItemFunctionType::AimingLine: return "Laser";
    default: break;
    }
    Log::Warning("Not set a type name for item" + std::to_string(itemID));
    return std::to_string(static_cast<int>(row->mItemType));
}

// Without a row the result is still the markup, with an empty name and description.
std::string ItemMgr::AwardText(int itemID) {
    const ItemData* row = StaticDataMgr::mInstance && itemID >= 0 && itemID <= 0xFFFF
                              ? StaticDataMgr::mInstance->GetItemData(static_cast<std::uint16_t>(itemID))
                              : nullptr;
    const std::string name = row ? StringMgr::GetText(row->mDispName) : std::string();
    const std::string desc = row ? StringMgr::GetText(row->mDesc) : std::string();
    return "<size=30><color=yellow>" + name + "</color></size>\n" + desc;
}

std::string ItemMgr::GetItemBigIcon(int itemID) {
    if (!mInstance) return {};
    for (const auto& s : mInstance->m_ItemSprites)
        if (s.m_ItemID == itemID) return s.m_BigIcon;
    return {};
}

std::string ItemMgr::GetItemSmallIcon(int itemID) {
    if (!mInstance) return {};
    for (const auto& s : mInstance->m_ItemSprites)
        if (s.m_ItemID == itemID) return s.m_SmallIcon;
    return {};
}

void ItemMgr::OnSceneLoaded(const std::string& sceneName) {
    if (sceneName != "Game" || !mInstance) return;
    // Only the use counts are cleared; a cool-down still running carries over into the new level.
    for (Item& i : mInstance->mItemDataMap) i.mItemUseCntCurLevel = 0;
}

void ItemMgr::OnCreate() { mInstance = this; }

void ItemMgr::Update(float dt) {
    for (Item& i : mItemDataMap) i.Tick(dt);
}

void ItemMgr::OnDestroy() {
    // The test keeps a second object's destruction from unregistering the live one.
    if (mInstance == this) mInstance = nullptr;
}

void ItemMgr::ResetStatics() {
    mInstance = nullptr;
    sDebugMode = false;
    sPlayState = nullptr;
}

}  // namespace rs
