// The game's own tables, built from content/tables and loaded as the game loads them.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "DataTestUtil.h"
#include "data/DataTableTool.h"
#include "data/StaticDataMgr.h"
#include "data/StringMgr.h"
#include "platform/Paths.h"

namespace rs {
namespace {

// The tables are built once for the whole suite into a temporary folder, because the content is
// the same for every test. Each test then gets a fresh manager: SetUp clears the old state, points
// Paths at the built folder and only then loads, since the loader looks for its files under the
// asset folder. TearDown undoes both, so later suites see neither these tables nor this path.
class ShippedTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sAssets = new test::TempDir();
        // The variable names the source root; without it the tables are looked for under the
        // current directory.
        const char* src = std::getenv("REEFSPIN_SOURCE");
        const auto tables = std::filesystem::path(src ? src : ".") / "content" / "tables";
        const DataToolResult r = DataTableTool::Build(tables, sAssets->Path() / "Xml");
        ASSERT_TRUE(r.ok) << r.message;
    }
    static void TearDownTestSuite() {
        delete sAssets;
        sAssets = nullptr;
    }
    void SetUp() override {
        StaticDataMgr::ResetForTests();
        Paths::SetAssetDir(sAssets->Path());
        StaticDataMgr::Instance().LoadData();
        mgr = StaticDataMgr::mInstance;
    }
    void TearDown() override {
        StaticDataMgr::ResetForTests();
        Paths::Reset();
    }

    // A pointer lets the folder be created when the suite starts and removed when it ends, not at
    // program exit.
    static inline test::TempDir* sAssets = nullptr;
    const StaticDataMgr* mgr = nullptr;
};

TEST_F(ShippedTables, HaveOneHundredTenLevelsInTenZones) {
    ASSERT_EQ(mgr->mLevelDataMap->size(), 110u);
    // Starting at 0 lets level 1 pass; from then on the number of colours may stay the same but
    // not drop.
    int previousColours = 0;
    for (std::uint16_t id = 1; id <= 110; ++id) {
        const LevelData* level = mgr->GetLevelData(id);
        ASSERT_NE(level, nullptr) << id;
        // Eleven levels make a zone. Level 11 gives 10 / 11 + 1 = 1, level 12 gives 11 / 11 + 1 =
        // 2, and level 110 gives 109 / 11 + 1 = 10.
        const int zone = (id - 1) / 11 + 1;
        // Zones 1 to 9 are padded to two digits, so the names run from Reef01 to Reef10.
        EXPECT_EQ(level->mMapName, "Reef" + std::string(zone < 10 ? "0" : "") + std::to_string(zone)) << id;
        const auto& r = level->mStarBallCntRatio;
        // Each further star asks for fewer balls left, and three stars is never a given.
        EXPECT_GT(r[0], r[1]) << id;
        EXPECT_GT(r[1], r[2]) << id;
        EXPECT_GT(r[2], 0.0f) << id;
        EXPECT_LE(r[2], 0.25f) << id;
        EXPECT_GE(level->mShootBallCount, 3) << id;
        EXPECT_GE(level->mBallColorCount, previousColours) << id;
        EXPECT_LE(level->mBallColorCount, 10) << id;
        previousColours = level->mBallColorCount;
    }
    // The loop would also accept the same numbers throughout, so the last level is compared with
    // the first to make sure difficulty really rises.
    EXPECT_GT(mgr->GetLevelData(110)->mShootBallCount, mgr->GetLevelData(1)->mShootBallCount);
    EXPECT_GT(mgr->GetLevelData(110)->mBallColorCount, mgr->GetLevelData(1)->mBallColorCount);
}

TEST_F(ShippedTables, ItemsAreTheSpinAndTheLaserWithNamedTexts) {
    const ItemData* spin = mgr->GetItemData(1);
    const ItemData* laser = mgr->GetItemData(2);
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(spin->mItemType, EItemFunctionType::RotateCenter);
    EXPECT_EQ(laser->mItemType, EItemFunctionType::AimingLine);
    for (const ItemData* item : {spin, laser}) {
        EXPECT_GE(item->mMaxUseCntPerLevel, 1);
        EXPECT_GT(item->mCDTime, 0.0f);
        // GetText gives an empty string for an unknown ID, so this also catches an item that
        // points to a row that does not exist.
        EXPECT_FALSE(StringMgr::GetText(item->mDispName).empty());
        EXPECT_FALSE(StringMgr::GetText(item->mDesc).empty());
    }
}

TEST_F(ShippedTables, LockSevenGuardsTheLaserAndZonesAreLocked) {
    const LockData* laser = mgr->GetLockData(7);
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->mLockType, ELockType::Item);
    // The laser tip is offered from level 6 on; the lock must open within the first zone.
    EXPECT_GT(laser->mLockParam1, 5);
    EXPECT_LE(laser->mLockParam1, 11);
    int itemLocks = 0;
    std::vector<int> levelLocks;
    // Locks are visited in stored order, so level locks must stand in the table with rising star
    // counts.
    int previousStars = 0;
    for (const LockData& lock : *mgr->mLockDataMap) {
        if (lock.mLockType == ELockType::Item) ++itemLocks;
        if (lock.mLockType != ELockType::Level) continue;
        levelLocks.push_back(lock.mLockParam1);
        EXPECT_GT(lock.mNeedStarCount, previousStars);
        // Never more stars than the levels before the lock can give.
        EXPECT_LE(lock.mNeedStarCount, 3 * (lock.mLockParam1 - 1));
        previousStars = lock.mNeedStarCount;
    }
    EXPECT_EQ(itemLocks, 2);
    // These are the first levels of zones 2 to 10: 11 * (zone - 1) + 1 gives 12 for zone 2 and 100
    // for zone 10.
    EXPECT_EQ(levelLocks, (std::vector<int>{12, 23, 34, 45, 56, 67, 78, 89, 100}));
}

TEST_F(ShippedTables, EveryGuideTheGameAsksForHasText) {
    // The pointers refer to records inside the manager's table, which stays loaded until TearDown.
    std::map<std::string, const GuideData*> byName;
    for (const GuideData& g : *mgr->mGuideDataMap) byName[g.mGuideName] = &g;
    for (const char* name : {"引导-关卡界面提示", "引导-关卡解锁提示", "引导-消除所有球提示", "引导-声控"}) {
        auto it = byName.find(name);
        ASSERT_NE(it, byName.end()) << name;
        // Follows the chain of guides through their next names and stops at the one whose next
        // name is empty. A next name that no guide has makes at() throw, which fails the test.
        for (const GuideData* g = it->second; g != nullptr;) {
            EXPECT_FALSE(StringMgr::GetText(g->mDesc).empty()) << g->mGuideName;
            g = g->mNextGuideName.empty() ? nullptr : byName.at(g->mNextGuideName);
        }
    }
}

TEST_F(ShippedTables, TipTextsExistByReferenceName) {
    for (const char* ref : {"达到本关最大使用次数提示", "道具未解锁", "使用旋转提示", "使用激光提示"}) {
        // The string_view selects the lookup by reference name, not by ID.
        EXPECT_FALSE(StringMgr::GetText(std::string_view(ref)).empty()) << ref;
    }
    std::set<std::string> refs;
    for (const StringsData& row : *mgr->mStringsDataMap) {
        EXPECT_TRUE(row.mStrings[0].has_value() && !row.mStrings[0]->empty()) << row.mRefName;
        // Lookup by name returns the first row that matches, so a second row with the same name
        // could never be reached that way.
        EXPECT_TRUE(refs.insert(row.mRefName).second) << "reference name used twice: " << row.mRefName;
    }
}

// The menus' labels come in all three languages, each with the same {0}, {1}, … to fill.
TEST_F(ShippedTables, MenuLabelsHaveEveryLanguageAndTheSamePlaceholders) {
    int menuRows = 0;
    for (const StringsData& row : *mgr->mStringsDataMap) {
        const std::string& ref = row.mRefName;
        if (!ref.starts_with("Menu-") && !ref.starts_with("Map-") && !ref.starts_with("Shop-")) continue;
        ++menuRows;
        // Collects the placeholders of a text, braces included: "{0} of {1}" gives {0} and {1}. A
        // multiset ignores their order, which may differ between languages, but still counts
        // repeats.
        auto marks = [](const std::string& text) {
            std::multiset<std::string> out;
            for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1))
                out.insert(text.substr(at, text.find('}', at) - at + 1));
            return out;
        };
        ASSERT_TRUE(row.mStrings[0].has_value()) << ref;
        for (std::size_t lang = 0; lang < 3; ++lang) {
            // This has to stop the test on failure, because the next line dereferences the text.
            ASSERT_TRUE(row.mStrings[lang].has_value() && !row.mStrings[lang]->empty()) << ref << " language " << lang;
            EXPECT_EQ(marks(*row.mStrings[lang]), marks(*row.mStrings[0])) << ref << " language " << lang;
        }
    }
    // Without a minimum the test would pass with nothing checked if the prefixes no longer matched
    // any row.
    EXPECT_GE(menuRows, 30);
}

TEST_F(ShippedTables, TasksIncludeTheInviteAndATimedTask) {
    bool invite = false, timed = false;
    for (const TaskStepData& step : *mgr->mTaskStepDataMap) {
        invite = invite || step.mFinishEventName == "InviteCodeChekedOk";
        timed = timed || step.mTimeLimit > 0;
        EXPECT_FALSE(StringMgr::GetText(step.mDispText).empty()) << step.mID;
        if (step.mProgressType == "level") {
            // The parameter is stored as text, and level tasks need it to be a number. std::stoi
            // throws when the text does not start with one or the value does not fit an int.
            EXPECT_NO_THROW((void)std::stoi(step.mFinishEventParam)) << step.mID;
        }
    }
    EXPECT_TRUE(invite);
    EXPECT_TRUE(timed);
}

}  // namespace
}  // namespace rs
