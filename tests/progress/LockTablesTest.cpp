// The zone thresholds and the level locks must name the same star counts; each way they can
// part is one sentence naming the lock or the zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "data/DataTableTool.h"
#include "data/StaticDataMgr.h"
#include "platform/Paths.h"
#include "progress/LevelLockDataManager.h"
#include "progress/LockTables.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

struct Row {
    int id, stars, level;
    ELockType type = ELockType::Level;
};

// Builds a lock map the way the data loader would fill one. Each row becomes a heap object whose
// ownership moves into the map, and its level goes into mLockParam1, the field that level and item
// locks share.
LockDataMap Table(std::initializer_list<Row> rows) {
    LockDataMap t;
    for (const Row& r : rows) {
        auto l = std::make_unique<LockData>();
        l->mID = static_cast<std::uint16_t>(r.id);
        l->mNeedStarCount = r.stars;
        l->mLockType = r.type;
        l->mLockParam1 = r.level;
        t.Add(std::move(l));
    }
    return t;
}

TEST(LockTables, EachDisagreementIsOneSentenceNamingItsLockOrZone) {
    // Star counts by zone, with zone 1 first. The expected sentences place zone starts 11 levels
    // apart: 1, 12, 23 and, for a fourth zone, 34.
    const std::vector<int> zones{0, 24, 52};
    struct Case {
        const char* name;
        LockDataMap locks;
        std::vector<std::string> says;  // a part of each sentence, in order
    };
    // The item lock in the first case sits at level 8, which is no zone start, and still gives no
    // sentence: only level locks are compared.
    Case cases[] = {
        {"agree", Table({{12, 24, 12}, {23, 52, 23}, {7, 0, 8, ELockType::Item}}), {}},
        {"fewer stars", Table({{12, 20, 12}, {23, 52, 23}}), {"level lock 12 at level 12 needs 20 stars, the zone table says 24 for zone 2"}},
        {"not a zone start", Table({{12, 24, 12}, {23, 52, 23}, {30, 60, 30}}), {"level lock 30 at level 30 is not at the first level"}},
        {"zone 1 locked", Table({{1, 0, 1}, {12, 24, 12}, {23, 52, 23}}), {"level lock 1 at level 1 is not"}},
        {"beyond the zones", Table({{12, 24, 12}, {23, 52, 23}, {34, 80, 34}}), {"guards zone 4, which the zone table (3 zones)"}},
        {"zone without lock", Table({{12, 24, 12}}), {"zone 3 (from level 23) has no level lock"}},
    };
    for (const Case& c : cases) {
        const auto found = LockTableDisagreements(zones, c.locks);
        // Must stop here on a mismatch, because the loop below indexes says by the position in
        // found.
        ASSERT_EQ(found.size(), c.says.size()) << c.name << ": " << (found.empty() ? "" : found[0]);
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_NE(found[i].find(c.says[i]), std::string::npos) << c.name << ": " << found[i];
    }
}

TEST(LockTables, TheShippedTablesAgree) {
    const char* src = std::getenv("REEFSPIN_SOURCE");
    const std::filesystem::path content = std::filesystem::path(src ? src : ".") / "content";
    std::string error;
    const auto zones = LevelLockDataManager::ReadFile(content / "data" / "LevelLockDataManager.json", error);
    ASSERT_TRUE(zones) << error;
    ScratchDir assets;
    // The build writes into Xml below the scratch directory, and that parent is then set as the
    // asset directory. LoadData is given no path, so both steps come before it.
    const DataToolResult built = DataTableTool::Build(content / "tables", assets.Path() / "Xml");
    ASSERT_TRUE(built.ok) << built.message;
    StaticDataMgr::ResetForTests();
    Paths::SetAssetDir(assets.Path());
    StaticDataMgr::Instance().LoadData();
    ASSERT_TRUE(StaticDataMgr::mInstance && StaticDataMgr::mInstance->mLockDataMap);
    // The comparison reads the map held by the manager, so it has to run before ResetForTests.
    const auto found = LockTableDisagreements(*zones, *StaticDataMgr::mInstance->mLockDataMap);
    StaticDataMgr::ResetForTests();
    Paths::Reset();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(found.empty()) << found.front();
}

}  // namespace
}  // namespace rs::test
