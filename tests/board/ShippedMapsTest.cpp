/*
 * Loads levels 1 to 110 from the built assets, each under two random seeds, and checks that the
 * load logs no errors or warnings and that the cluster is linked, playable and clear of the walls.
 * The asset folder comes from an environment variable, and the test is skipped without it. Static
 * tables are loaded once before the loop, whereas each load gets its own map object, which is
 * destroyed before the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/BoardTestSupport.h"
#include "platform/Random.h"

namespace rs::test {
namespace {

namespace fs = std::filesystem;

// The built asset folder's maps and tables, with the built ball picture when there is one.
fs::path ShippedAssets() {
    const char* built = std::getenv("REEFSPIN_ASSETS");
    if (!built) return {};
    const fs::path src(built);
    if (fs::exists(src / "Balls" / "Rand.png")) return src;
    const fs::path dir = FixtureRoot() / "shipped";
    fs::create_directories(dir);
    for (const char* sub : {"RingMaps", "Xml"})
        if (!fs::exists(dir / sub)) fs::create_directory_symlink(src / sub, dir / sub);
    WritePng(dir / "Balls" / "Rand.png", 64, 64);
    return dir;
}

TEST(ShippedMaps, EveryLevelLoadsCleanlyAndFits) {
    const fs::path assets = ShippedAssets();
    if (assets.empty()) GTEST_SKIP() << "REEFSPIN_ASSETS is not set";
    FreshWorld();
    // The order matters: old tables are dropped and the folder is set before LoadData reads from
    // it.
    StaticDataMgr::ResetForTests();
    Paths::SetAssetDir(assets);
    StaticDataMgr::Instance().LoadData();
    for (int level = 1; level <= 110; ++level) {
        for (std::uint64_t seed : {1u, 2u}) {
            // Seeded before the map exists, so a failing level fails the same way on the next run.
            Random::Seed(seed);
            SceneObject& obj = World::Create("GameMap");
            GameMap& map = obj.Add<GameMap>();
            LogCapture log;
            map.LoadMap(std::to_string(level));
            EXPECT_EQ(log.Count(LogLevel::Error), 0) << "level " << level;
            EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "level " << level;
            EXPECT_TRUE(log.Contains("Map Loaded:" + std::to_string(level)));
            EXPECT_GE(map.GetBallCount(), 12) << "level " << level;
            EXPECT_FALSE(map.HasCollisionAlert()) << "level " << level;
            EXPECT_LE(map.maxLayer, 3) << "level " << level;
            EXPECT_TRUE(map.GetUnlinkedBalls().empty()) << "level " << level;
            EXPECT_GE(map.GetComboableBallCount(), map.GetBallCount() / 2) << "level " << level;
            // Room to aim: the cluster's outer edge stays well inside the nearest wall, and off
            // the shooter below whichever way it turns.
            float reach = 0;
            map.mBallDic.ForEach([&](const std::string&, Ball* b) {
                reach = std::max(reach, Vec3::Distance(b->Object().Position(), map.GetCenter()->Position()));
            });
            // Reach is measured to ball centres, so half a ball, at 0.85 of the diameter, is added
            // for the edge. With the nearest wall at 10, that edge must stay under 9.
            EXPECT_LT(reach + GameMap::BallDiameter() * 0.85f * 0.5f, 0.9f * map.mMinCenterWallDistance) << level;
            World::DestroyImmediate(obj);
        }
    }
    FreshWorld();
    StaticDataMgr::ResetForTests();
}

}  // namespace
}  // namespace rs::test
