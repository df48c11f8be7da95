// What the level pages rely on from the tables and the save: ascending zone thresholds, and a
// current level inside the game's levels.
#include <fstream>

#include "menus/MenusFixture.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

// Checks two guards on loaded data: a zone table with a falling threshold is refused, and a saved
// current level is pulled into 1 to 110. The table is first read directly from a scratch file,
// which exposes the error text, and then through the game's own accessor, which logs the error and
// yields no zones. The save is tested by writing the setting and calling Load by hand.
TEST(ZoneTable, ThresholdsThatDoNotAscendAreRejectedNamingTheTable) {
    ScratchDir dir;
    // Equal neighbours such as 24, 24 pass; only a drop is refused. In 0, 30, 10 the drop is at
    // index 2, counted from zero.
    const struct {
        const char* json;
        bool ok;
        const char* problem;
    } cases[] = {
        {R"({"starUnlock":[0,24,52]})", true, ""},
        {R"({"starUnlock":[0,24,24,52]})", true, ""},
        {R"({"starUnlock":[0,30,10]})", false, "entry 2 (10) is below entry 1 (30)"},
        {R"({"starUnlock":[5,0]})", false, "entry 1 (0) is below entry 0 (5)"},
    };
    for (const auto& c : cases) {
        const auto file = dir / "LevelLockDataManager.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // ReadFile opens it.
        std::ofstream(file) << c.json;
        std::string error;
        const auto v = LevelLockDataManager::ReadFile(file, error);
        EXPECT_EQ(v.has_value(), c.ok) << c.json;
        if (!c.ok) {
            EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        }
    }
    // Loaded by the game: the error names the table's file, and no zones are taken from it.
    std::filesystem::create_directories(dir / "Data");
    std::ofstream(dir / "Data" / "LevelLockDataManager.json") << R"({"starUnlock":[0,30,10]})";
    Paths::SetAssetDir(dir.Path());
    // Forgets any table already loaded, so the next starUnlock() reads from the scratch folder.
    LevelLockDataManager::ResetStatics();
    LogCapture log;
    EXPECT_TRUE(LevelLockDataManager::starUnlock().empty());
    EXPECT_TRUE(log.Contains("LevelLockDataManager.json", LogLevel::Error));
    EXPECT_TRUE(log.Contains("do not ascend", LogLevel::Error));
    Paths::Reset();
    // Keeps the refused table from reaching later tests.
    LevelLockDataManager::ResetStatics();
}

class SaveTest : public MenusTest {};

TEST_F(SaveTest, ASavedCurrentLevelOutsideTheGameIsCorrectedWithAWarning) {
    const struct {
        int saved, loaded;
    } cases[] = {{0, 1}, {-7, 1}, {111, 110}, {70000, 110}, {1, 1}, {110, 110}, {37, 37}};
    for (const auto& c : cases) {
        Settings::SetInt(GlobalData::kCurLevel, c.saved);
        // A new capture each round, so a warning from one case cannot count for the next.
        LogCapture log;
        SceneObject& o = World::Create("GlobalData");
        o.SetActive(false);
        auto& gd = o.Add<GlobalData>();
        gd.Load();
        EXPECT_EQ(GlobalData::sCurLevel, c.loaded) << c.saved;
        // Holds both ways: a corrected value must warn, and a valid one, the limits 1 and 110
        // included, must not.
        EXPECT_EQ(log.Contains("\"CurLevel\"", LogLevel::Warning), c.saved != c.loaded) << c.saved;
        World::DestroyImmediate(o);
    }
}

}  // namespace
}  // namespace rs::test
