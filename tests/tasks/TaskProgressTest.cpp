/*
 * Takes tasks from a played game through the progress file and back into a store. PlayTasks leaves
 * one task running and one waiting for its award, and their state lands in a settings store opened
 * in a scratch directory. FromSettings takes a snapshot of that store, ToJson turns it into text,
 * and Export and Import move it between stores. The snapshot knows just what has been saved, so
 * the clocks are saved before it is taken.
 */
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/settings/Settings.h"
#include "progress/ProgressFile.h"
#include "support/ScratchDir.h"
#include "tasks/TaskEvents.h"
#include "tasks/TaskFixture.h"
#include "tasks/TaskProgress.h"

namespace rs::test {
namespace {

using Json = nlohmann::ordered_json;

class TaskProgressTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        AddTaskProgressSections();
        ASSERT_TRUE(Settings::Open(dir / "progress.db"));
    }
    // Settings keeps its state in statics, which outlive the fixture, so the store opened in SetUp
    // is let go here.
    void TearDown() override {
        Settings::ResetStatics();
        TaskTest::TearDown();
    }
    // Two tasks run in the game: one accepted with its clock running, one waiting for its award.
    void PlayTasks() {
        // GameStart accepts "Trio", LevelPassed 3 accepts "Sprint", and the first laser use sends
        // the count 1 that finishes "Trio".
        AddStep("Sprint", "LevelPassed", "3", "LevelPassed", "8", 4320);
        AddStep("Trio", "GameStart", "", "LaserUsed", "1");
        Start();
        SendTaskEvent(TaskEvent::GameStart);
        SendTaskEvent(TaskEvent::LevelPassed, "3");
        SendLaserUsed();
        RunSeconds(2);
        // A running clock reaches the store about once a second. Without this save the stored time
        // could lag behind mLeftTime, and the exact comparison in milliseconds would fail.
        TaskMgr::SaveRunningClocks();
    }
    ScratchDir dir;
};

TEST_F(TaskProgressTest, ShowListsEveryTaskWithItsStateByName) {
    PlayTasks();
    Json j = Json::parse(ProgressFile::ToJson(ProgressFile::FromSettings(110)));
    ASSERT_TRUE(j["tasks"].is_array());
    ASSERT_EQ(j["tasks"].size(), 2u);
    const Json& sprint = j["tasks"][0];
    EXPECT_EQ(sprint["name"], "Sprint");
    EXPECT_EQ(sprint["state"], "Accepted");
    EXPECT_EQ(sprint["page"], 0);
    EXPECT_EQ(sprint["timeLeftMs"].get<std::int64_t>(), std::llround(TaskNamed("Sprint").mLeftTime * 1000));
    EXPECT_EQ(j["tasks"][1]["state"], "WaitingForAward");
    // -1 stands for a task without a running clock, unlike 0, which would be a clock that has run
    // out.
    EXPECT_EQ(j["tasks"][1]["timeLeftMs"], -1);
    EXPECT_EQ(j["taskEvents"]["laserUses"], 1);
}

TEST_F(TaskProgressTest, ExportThenImportCarriesTheTasks) {
    PlayTasks();
    std::string error;
    ASSERT_TRUE(ProgressFile::Export(dir / "moved.json", error)) << error;
    // Read while the first store is still open; after the switch below, FromSettings reads the
    // second one.
    const ProgressSnapshot before = ProgressFile::FromSettings(110);

    ScratchDir other;
    FreshWorld();
    AddTaskProgressSections();
    CheatResistantClock::SetTimeSource(time);
    ASSERT_TRUE(Settings::Open(other / "progress.db"));
    std::filesystem::path backup;
    ASSERT_TRUE(ProgressFile::Import(dir / "moved.json", backup, error)) << error;
    // Compares the complete snapshot, so a field lost on either the way out or the way in shows
    // up.
    EXPECT_EQ(ProgressFile::FromSettings(110), before);
    // The game on the other machine goes on with them.
    Start();
    EXPECT_EQ(TaskNamed("Sprint").mState, ETaskState::Accepted);
    EXPECT_EQ(TaskNamed("Trio").mState, ETaskState::WaitingForAward);
    EXPECT_TRUE(TaskNamed("Trio").GetTaskAward());
}

TEST_F(TaskProgressTest, ImportRefusesBrokenTaskEntriesAndChangesNothing) {
    PlayTasks();
    const std::string good = ProgressFile::ToJson(ProgressFile::FromSettings(110));
    struct Case {
        const char* entry;
        const char* problem;
    } cases[] = {
        {R"({"name":"A","state":"Running","page":0,"timeLeftMs":-1,"offlineTime":0})", "\"state\" must be one of"},
        {R"({"name":"","state":"Accepted","page":0,"timeLeftMs":-1,"offlineTime":0})", "\"name\" must be"},
        {R"({"name":"A","state":"Accepted","page":-1,"timeLeftMs":-1,"offlineTime":0})", "\"page\" must be"},
        {R"({"name":"A","state":"Accepted","page":0,"timeLeftMs":-5,"offlineTime":0})", "\"timeLeftMs\" must be"},
        {R"({"name":"A","state":"Accepted","page":0,"timeLeftMs":1.5,"offlineTime":0})", "\"timeLeftMs\" must be"},
        {R"({"name":"A","state":"Accepted","page":0,"timeLeftMs":-1})", "\"offlineTime\" must be"},
        {R"({"name":"A","state":"Accepted","page":0,"timeLeftMs":-1,"offlineTime":0,"x":1})", "unknown field \"x\""},
        {R"("A")", "is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Json j = Json::parse(good);
        // The bad entry goes behind two good ones, so the message must name index 2. The good
        // entries in front would also reveal an import that writes as it reads.
        j["tasks"].push_back(Json::parse(c.entry));
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Import opens it.
        std::ofstream(dir / "bad.json") << j.dump();
        std::filesystem::path backup;
        std::string error;
        EXPECT_FALSE(ProgressFile::Import(dir / "bad.json", backup, error));
        EXPECT_NE(error.find("\"tasks\": [2]: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
        // The text of the whole store is compared, not just its tasks, so a refused import must
        // leave no trace.
        EXPECT_EQ(ProgressFile::ToJson(ProgressFile::FromSettings(110)), good);
    }
}

TEST_F(TaskProgressTest, AFileWithoutTasksStartsThemAfresh) {
    PlayTasks();
    Json j = Json::parse(ProgressFile::ToJson(ProgressFile::FromSettings(110)));
    j.erase("tasks");
    j.erase("taskEvents");
    std::ofstream(dir / "old.json") << j.dump();
    std::filesystem::path backup;
    std::string error;
    ASSERT_TRUE(ProgressFile::Import(dir / "old.json", backup, error)) << error;
    // The import has to remove the keys of tasks already in the store; leaving them would mix the
    // old tasks into the imported progress.
    EXPECT_FALSE(Settings::HasKey("Task:mState:Sprint"));
    EXPECT_FALSE(Settings::HasKey(kLaserUsesKey));
    EXPECT_TRUE(Json::parse(ProgressFile::ToJson(ProgressFile::FromSettings(110)))["tasks"].empty());
}

}  // namespace
}  // namespace rs::test
