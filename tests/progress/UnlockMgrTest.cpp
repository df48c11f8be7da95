/*
 * Checks when item locks open, how that is announced, and how the next level lock is found. The
 * fixture binds five lock rows, and the tests then set the last passed level in GlobalData and let
 * UnlockMgr compare it with them. Item locks have a recorded state and fire an event on opening,
 * while level locks are only searched by level. The last test covers a decoration that removes
 * itself unless a level has the right star count.
 */
#include "data/LockData.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/World.h"
#include "progress/CC_LevelStarCount.h"
#include "progress/GlobalData.h"
#include "progress/ProgressFixture.h"
#include "progress/UnlockMgr.h"

namespace rs::test {
namespace {

class UnlockMgrTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // The only item lock, at level 8. The level locks after it are added out of level order,
        // and two share level 34, so that searches cannot rely on a sorted table.
        AddLockRow(7, ELockType::Item, 8);
        AddLockRow(3, ELockType::Level, 23, 60);
        AddLockRow(4, ELockType::Level, 12, 30);
        AddLockRow(5, ELockType::Level, 34, 90);
        AddLockRow(6, ELockType::Level, 34, 95);
        BindTables();
    }
    UnlockMgr& Make() { return World::Create("Locks").Add<UnlockMgr>(); }
};

TEST_F(UnlockMgrTest, ItemLockOpensWhenTheLevelBeforeIsPassed) {
    for (int passed : {0, 6, 7, 8}) {
        GlobalData::sCurPassedLevel = passed;
        UnlockMgr m;
        // This manager lives on the stack and not in a world, so the test sets the instance by
        // hand. It has to be cleared before m goes out of scope, or the pointer would dangle.
        UnlockMgr::mInstance = &m;
        m._UpdateLockStates();
        EXPECT_EQ(UnlockMgr::IsUnlocked(7), passed >= 7) << passed;
        EXPECT_EQ(m.mUnlockStateDic.size(), 1u);  // level locks are never entered
        UnlockMgr::mInstance = nullptr;
    }
}

TEST_F(UnlockMgrTest, OpeningFiresOnceAfterADelayedFirstLook) {
    GlobalData::sCurPassedLevel = 6;
    auto changed = Listen("LockStateChanged");
    Make();
    FrameLoop::RunFrames(3);  // 0.05 s: not yet looked
    EXPECT_TRUE(UnlockMgr::mInstance->mUnlockStateDic.empty());
    // Brings the total to 13 frames, past the delay before the first look.
    FrameLoop::RunFrames(10);
    ASSERT_EQ(UnlockMgr::mInstance->mUnlockStateDic.size(), 1u);
    EXPECT_FALSE(UnlockMgr::IsUnlocked(7));
    EXPECT_EQ(changed->count, 0);  // the first look only records

    GlobalData::sCurPassedLevel = 7;  // level 7 won
    UnlockMgr::UpdateLockStates();
    // The second call finds no change and must not fire the event again.
    UnlockMgr::UpdateLockStates();
    EXPECT_TRUE(UnlockMgr::IsUnlocked(7));
    ASSERT_EQ(changed->count, 1);
    // The cast must name the exact payload type, a pointer to a const row; another type would
    // throw.
    const auto* row = std::any_cast<const LockData*>(changed->last);
    EXPECT_EQ(row->mID, 7);
}

TEST_F(UnlockMgrTest, IsUnlockedIsFalseForLevelLocksUnknownIdsAndWithoutManager) {
    // High enough to pass every lock's level, so a false answer below comes from the missing
    // manager, the kind of lock or the unknown id.
    GlobalData::sCurPassedLevel = 100;
    EXPECT_FALSE(UnlockMgr::IsUnlocked(7));  // no manager
    UnlockMgr& m = Make();
    m._UpdateLockStates();
    EXPECT_TRUE(UnlockMgr::IsUnlocked(7));
    EXPECT_FALSE(UnlockMgr::IsUnlocked(4));  // a level lock
    EXPECT_FALSE(UnlockMgr::IsUnlocked(99));
}

TEST_F(UnlockMgrTest, NextLevelLock) {
    // The search leaves out from and includes to: from 12 skips the lock at 12 and finds the one
    // at 23, and 22 to 23 finds it as well. A lockId of 0 means no row was found.
    struct Case {
        int from, to, lockId;
    } cases[] = {
        {0, 10000, 4}, {11, 10000, 4}, {12, 10000, 3}, {22, 23, 3}, {12, 22, 0},
        {23, 10000, 5},  // two at level 34: the earlier row
        {34, 10000, 0},
    };
    for (const Case& c : cases) {
        const LockData* row = UnlockMgr::GetNextLevelLockData(static_cast<std::uint16_t>(c.from),
                                                              static_cast<std::uint16_t>(c.to));
        EXPECT_EQ(row ? row->mID : 0, c.lockId) << c.from << ".." << c.to;
    }
}

TEST_F(UnlockMgrTest, LevelStarDecorationStaysOnlyOnAMatch) {
    GlobalData::SetLevelStars(3, 2);
    // Level 4 has no stars recorded and matches 0. Levels 0, -1 and 100 also ask for 0 stars but
    // must not match, so a level out of range is not taken for one without stars.
    struct Case {
        int level, stars;
        bool stays;
    } cases[] = {{3, 2, true}, {3, 3, false}, {4, 0, true}, {0, 0, false}, {100, 0, false}, {-1, 0, false}};
    for (const Case& c : cases) {
        SceneObject& obj = World::Create("Decoration");
        obj.Add<CC_LevelStarCount>(c.level, c.stars);
        EXPECT_EQ(obj.ActiveSelf(), c.stays) << c.level << "/" << c.stars;
        // Removal is in two steps: the object is inactive at once and only marked for destruction,
        // so it can still be examined here.
        EXPECT_EQ(obj.DestroyPending(), !c.stays);
    }
    GlobalData::sMaxLevelCnt = 99;
}

}  // namespace
}  // namespace rs::test
