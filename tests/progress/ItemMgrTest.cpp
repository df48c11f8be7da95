/*
 * Checks the player's stock of items and the rules for using them in a level. LoadItemData fills
 * the stock from one line of text in Settings; UseItem asks whether anything blocks the item, runs
 * its effect on the play state, takes one away, starts the cool-down and saves. The item table
 * supplies the effect type, the uses per level and the cool-down, while the play state is a fake
 * that counts the effects it is asked for. Without a play state the manager behaves as outside a
 * level and refuses each use.
 */
#include "platform/Log.h"
#include "progress/GlobalData.h"
#include "platform/scene/World.h"
#include "platform/settings/Settings.h"
#include "progress/IItemEffectTarget.h"
#include "progress/ItemMgr.h"
#include "progress/ProgressFixture.h"

namespace rs::test {
namespace {

struct FakePlay : IItemEffectTarget {
    int reflections = 0, lasers = 0, spins = 0;
    // Counts only the calls that turn the line on, so switching it off does not disturb a test.
    void SetShootingLineReflection(bool on) override { reflections += on ? 1 : 0; }
    void ShowLaserObject() override { ++lasers; }
    void SpinWheel() override { ++spins; }
};

class ItemMgrTest : public ProgressTest {
protected:
    // Item rows hold an id, an effect type, the uses allowed per level and the cool-down in
    // seconds. Item 7 has a type number that the enum does not name.
    void SetUp() override {
        ProgressTest::SetUp();
        AddItemRow(1, EItemFunctionType::RotateCenter, 1, 2.0f);
        AddItemRow(2, EItemFunctionType::AimingLine, 3, 0.5f);
        AddItemRow(7, static_cast<EItemFunctionType>(5), 1, 0.0f);
        BindTables();
    }
    ItemMgr& Make() { return World::Create("Items").Add<ItemMgr>(); }
    // Takes effect only once a test passes it to SetPlayState, which stands for being in a level.
    FakePlay play;
};

TEST_F(ItemMgrTest, FirstStartGivesOneOfEach) {
    // Listening starts before the stock is made, so the changes announced while it is filled are
    // counted.
    auto changed = Listen("ItemCountChanged");
    ItemMgr& m = Make();
    m.LoadItemData();
    EXPECT_EQ(m.GetItemCnt(ItemMgr::SpinItemID), 1);
    EXPECT_EQ(m.GetItemCnt(ItemMgr::LaserItemID), 1);
    EXPECT_EQ(Settings::GetString("ItemData"), "1,1|2,1");
    EXPECT_GE(changed->count, 2);
}

TEST_F(ItemMgrTest, SavedStockLoadsInOrderAndSavesTheSameText) {
    // Entries are "id,count" joined by bars. The empty ones at the end are dropped without harm,
    // and saving keeps the order 2, 1.
    Settings::SetString("ItemData", "2,0|1,3||");
    ItemMgr& m = Make();
    m.LoadItemData();
    ASSERT_EQ(m.mItemDataMap.size(), 2u);
    EXPECT_EQ(m.mItemDataMap[0].mItemID, 2);
    EXPECT_EQ(m.GetItemCnt(1), 3);
    EXPECT_EQ(m.GetItemCnt(2), 0);  // kept in the table
    m.SaveItemData();
    EXPECT_EQ(Settings::GetString("ItemData"), "2,0|1,3");
}

TEST_F(ItemMgrTest, DamagedEntriesAreSkippedAndTheRestKept) {
    Settings::SetString("ItemData", "1,3|x|2,five|2,5|70000,1|3");
    LogCapture log;
    ItemMgr& m = Make();
    m.LoadItemData();
    EXPECT_EQ(m.GetItemCnt(1), 3);
    EXPECT_EQ(m.GetItemCnt(2), 5);
    EXPECT_EQ(m.mItemDataMap.size(), 2u);
    // One warning each for "x", "2,five", "70000,1" and "3". The good "2,5" still loads although
    // an earlier entry for item 2 was damaged.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
    EXPECT_TRUE(log.Contains("\"ItemData\" entry \"2,five\"", LogLevel::Warning));
    // Loading writes nothing back: the damaged text stays until the stock changes.
    EXPECT_EQ(Settings::GetString("ItemData"), "1,3|x|2,five|2,5|70000,1|3");
}

TEST_F(ItemMgrTest, ParseTable) {
    using E = ItemMgr::Entry;
    // Empty parts between bars are no problem, but a lone comma is. A count may be negative while
    // an id may not; 65536 is too large for an id, and 2147483648 is one more than a signed 32-bit
    // count can hold.
    struct Case {
        const char* text;
        std::vector<E> entries;
        int problems;
    } cases[] = {
        {"", {}, 0},
        {"1,3|2,0", {{1, 3}, {2, 0}}, 0},
        {"|1,3|", {{1, 3}}, 0},
        {"1,-2", {{1, -2}}, 0},
        {"1,3,4", {}, 1},
        {"-1,3", {}, 1},
        {"65536,1", {}, 1},
        {"1,2147483648", {}, 1},
        {" 1,3", {}, 1},
        {",", {}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        EXPECT_EQ(ItemMgr::ParseItemData(c.text, &problems), c.entries) << c.text;
        EXPECT_EQ(static_cast<int>(problems.size()), c.problems) << c.text;
    }
}

TEST_F(ItemMgrTest, OutsideALevelNothingIsUsable) {
    ItemMgr& m = Make();
    m.LoadItemData();
    // 1 and 2 are in stock, 7 has a row but no stock, and 9 has neither; all get the same answer
    // without a play state.
    for (int id : {1, 2, 7, 9}) {
        EXPECT_FALSE(m.CanUseItem(id));
        EXPECT_TRUE(m.IsItemUseCountCurLevelReachedLimitation(id));
        EXPECT_FALSE(m.UseItem(id));
    }
    EXPECT_EQ(m.GetItemCnt(1), 1);
}

TEST_F(ItemMgrTest, SpinLimitPerLevelCoolDownAndReplay) {
    Settings::SetString("ItemData", "1,3|2,1");
    ItemMgr& m = Make();
    m.LoadItemData();
    ItemMgr::SetPlayState(&play);

    // One use does everything checked below: spin, stock from 3 to 2, cool-down of 2 s, saved text
    // and one analytics event.
    ASSERT_TRUE(m.UseItem(1));
    EXPECT_EQ(play.spins, 1);
    EXPECT_EQ(m.GetItemCnt(1), 2);
    EXPECT_FLOAT_EQ(m.GetItemCD(1), 2.0f);
    EXPECT_EQ(Settings::GetString("ItemData"), "1,2|2,1");
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "start_level");
    EXPECT_EQ(analytics->events[0].params,
              (AnalyticsParams{{"item", std::string("Spin")}, {"number", std::int64_t(1)}, {"price", 0.0}}));

    EXPECT_FALSE(m.UseItem(1));  // cooling down
    m.Update(1.5f);
    EXPECT_FLOAT_EQ(m.GetItemCD(1), 0.5f);
    // Only 0.5 s is left, so a step of 1 s would pass zero; the cool-down stops at 0.
    m.Update(1.0f);
    EXPECT_FLOAT_EQ(m.GetItemCD(1), 0.0f);
    // Two are in stock and the cool-down is over, so the limit of one use is all that refuses the
    // item now.
    EXPECT_FALSE(m.CanUseItem(1));  // one use per level
    EXPECT_TRUE(m.IsItemUseLimit(1));

    ItemMgr::OnSceneLoaded("Menu");
    // Loading "Menu" does not clear the uses of the level; only "Game" does, and it gives no used
    // item back.
    EXPECT_FALSE(m.CanUseItem(1));
    ItemMgr::OnSceneLoaded("Game");  // a new attempt
    EXPECT_TRUE(m.CanUseItem(1));
    EXPECT_EQ(m.GetItemCnt(1), 2);
}

TEST_F(ItemMgrTest, LaserTurnsOnTheReflectedLine) {
    ItemMgr& m = Make();
    m.LoadItemData();
    ItemMgr::SetPlayState(&play);
    // An aiming item makes two calls on the play state: the reflected line and the laser object.
    ASSERT_TRUE(m.UseItem(2));
    EXPECT_EQ(play.reflections, 1);
    EXPECT_EQ(play.lasers, 1);
    EXPECT_EQ(play.spins, 0);
    EXPECT_EQ(m.GetItemCnt(2), 0);
    // Longer than the 0.5 s cool-down, so the refusal below comes from the empty stock. One of
    // three uses is spent, so the limit is not reached.
    m.Update(1.0f);
    EXPECT_FALSE(m.CanUseItem(2));  // none left
    EXPECT_FALSE(m.IsItemUseLimit(2));
}

TEST_F(ItemMgrTest, ItemsWithoutARowOrOfAnUnnamedType) {
    ItemMgr& m = Make();
    m.LoadItemData();
    ItemMgr::SetPlayState(&play);
    // An item can be in stock without a row, but it cannot be used and has no name for analytics.
    m.AddItem(9, 2);  // no row
    EXPECT_EQ(m.GetItemCnt(9), 2);
    EXPECT_FALSE(m.CanUseItem(9));
    EXPECT_TRUE(m.IsItemUseCountCurLevelReachedLimitation(9));
    EXPECT_EQ(ItemMgr::GetItemNameForAnalyze(9), "");

    LogCapture log;
    // A type without a name is reported as its number, with a warning.
    EXPECT_EQ(ItemMgr::GetItemNameForAnalyze(7), "5");
    EXPECT_TRUE(log.Contains("Not set a type name for item7", LogLevel::Warning));
    m.AddItem(7, 1);
    ASSERT_TRUE(m.UseItem(7));  // only the cool-down; no effect
    EXPECT_EQ(play.spins + play.lasers, 0);
}

TEST_F(ItemMgrTest, ReduceNeverGoesBelowZero) {
    ItemMgr& m = Make();
    m.LoadItemData();
    m.AddItem(1, 1);
    auto changed = Listen("ItemCountChanged");
    // 1 + 1 = 2 in stock, and taking 3 stops at 0.
    m.ReduceItemCnt(1, 3);
    EXPECT_EQ(m.GetItemCnt(1), 0);
    m.ReduceItemCnt(42, 1);  // no such item: still announced
    // One announcement for each of the two calls; the AddItem above came before the listener.
    EXPECT_EQ(changed->count, 2);
}

TEST_F(ItemMgrTest, IconsComeFromTheSpriteList) {
    // No manager exists yet, so there is no sprite list and the icon is empty.
    EXPECT_EQ(ItemMgr::GetItemBigIcon(1), "");
    ItemMgr& m = Make();
    // Item 1 is listed twice and the first entry wins.
    m.m_ItemSprites = {{1, "Items/SpinSmall", "Items/SpinBig"}, {1, "x", "y"}};
    EXPECT_EQ(ItemMgr::GetItemBigIcon(1), "Items/SpinBig");
    EXPECT_EQ(ItemMgr::GetItemSmallIcon(1), "Items/SpinSmall");
    EXPECT_EQ(ItemMgr::GetItemSmallIcon(2), "");
}

// The tables may be bound after the stock was loaded (or bound again): a use still finds the
// item's row, with its effect and cool-down.
class LateTablesTest : public ProgressTest {};

TEST_F(LateTablesTest, AUseFindsTheRowBoundAfterTheItemWasMade) {
    ItemMgr& m = World::Create("Items").Add<ItemMgr>();
    // This fixture binds no tables in SetUp, so the item enters the stock before its row exists.
    m.AddItem(1, 2);  // no tables bound yet
    FakePlay play;
    ItemMgr::SetPlayState(&play);
    LogCapture log;
    EXPECT_FALSE(m.UseItem(1)) << "without its row the item is not usable";
    EXPECT_EQ(m.Blocker(1), ItemBlock::NoRecord);
    EXPECT_TRUE(log.Contains("item 1 not used: the item table has no row 1", LogLevel::Warning));
    EXPECT_EQ(m.GetItemCnt(1), 2) << "and nothing is taken";
    AddItemRow(1, EItemFunctionType::RotateCenter, 1, 2.0f);
    BindTables();
    EXPECT_TRUE(m.UseItem(1));
    EXPECT_EQ(play.spins, 1);
    EXPECT_FLOAT_EQ(m.GetItemCD(1), 2.0f);
    EXPECT_EQ(m.GetItemCnt(1), 1);
    // The play state is a local of this test, so the manager must let go of it before it is
    // destroyed.
    ItemMgr::SetPlayState(nullptr);
}

// Why an item cannot be used, in words, and the lock that keeps it closed until its level.
TEST_F(ItemMgrTest, TheBlockerSaysWhyAndLocksHoldUntilTheirLevel) {
    // This row locks the spin until level 9.
    AddLockRow(6, ELockType::Item, 9);
    BindTables();  // again, with the lock
    ItemMgr& m = Make();
    m.LoadItemData();
    ItemMgr::SetPlayState(&play);
    // With 5 levels passed, level 6 is the next to play, which is still below 9.
    GlobalData::sCurPassedLevel = 5;
    EXPECT_EQ(m.Blocker(1), ItemBlock::Locked);
    EXPECT_EQ(ItemMgr::OpensAtLevel(1), 9);
    EXPECT_EQ(ItemMgr::Describe(ItemBlock::Locked, 1), "locked until level 9");
    EXPECT_FALSE(m.UseItem(1));
    EXPECT_EQ(m.GetItemCnt(1), 1);
    ItemMgr::sDebugMode = true;  // a debug panel lets locked items be used
    EXPECT_TRUE(m.CanUseItem(1));
    // The flag is static: left on, it would also open the lock for the checks that follow.
    ItemMgr::sDebugMode = false;
    GlobalData::sCurPassedLevel = 8;  // level 9 may be played: the spin is open
    EXPECT_EQ(m.Blocker(1), ItemBlock::None);
    EXPECT_TRUE(m.UseItem(1));
    // The spin is cooling down at this moment too; the level limit is the reason reported first.
    EXPECT_EQ(m.Blocker(1), ItemBlock::LevelLimit);
    // Adding 0 leaves the one laser item from the first start in stock.
    m.AddItem(2, 0);
    EXPECT_EQ(m.Blocker(2), ItemBlock::None) << "no lock row guards the laser here";
    ItemMgr::SetPlayState(nullptr);
    EXPECT_EQ(m.Blocker(2), ItemBlock::NoLevel);
}

}  // namespace
}  // namespace rs::test
