// The moments of the game that send task events: a level's intro, a used laser.
#include <any>

#include "play/GS_Ready.h"
#include "play/GameLogic.h"
#include "play/ui/ItemBtn.h"
#include "progress/GlobalData.h"
#include "progress/IItemEffectTarget.h"
#include "tasks/TaskEvents.h"
#include "tasks/TaskFixture.h"

namespace rs::test {
namespace {

// Takes the item effects and does nothing with them, so a click can run through the item code
// without a level being played.
struct NoPlay : IItemEffectTarget {
    void SetShootingLineReflection(bool) override {}
    void ShowLaserObject() override {}
    void SpinWheel() override {}
};

class TaskEventSourcesTest : public TaskTest {
protected:
    // Every task event heard on the bus, as name:param.
    std::vector<std::string> heard;
    // Subscribes one handler to each name in kTaskEvents. The name is captured by copy because the
    // local ends with its loop pass while the handler lives on. The any_cast throws when a
    // parameter is not a std::string, even if it is a char pointer.
    void Record() {
        for (const TaskEventInfo& e : kTaskEvents) {
            std::string name(e.name);
            EventMgr::AddEventHandler(name, EventCallBack::Of(this, "record", [this, name](const std::any& p) {
                                          heard.push_back(name + ":" + std::any_cast<std::string>(p));
                                      }));
        }
    }
};

TEST_F(TaskEventSourcesTest, ALevelsIntroSendsGameStartAndItsZone) {
    // The cases fit zones of 11 levels, (level - 1) / 11 + 1: level 11 gives 1, level 12 gives 2
    // and level 23 gives 3.
    struct Case {
        int level;
        const char* zone;
    } cases[] = {{1, "1"}, {11, "1"}, {12, "2"}, {23, "3"}};
    for (const Case& c : cases) {
        FreshWorld();
        heard.clear();
        Record();
        GameLogic::sLevelData.mMapName = "NoSuchBackground";
        GlobalData::sCurLevel = static_cast<std::uint16_t>(c.level);
        SceneObject& root = World::Create("GameLogic");
        root.Add<GameLogic>().mStartupStateName = "Ready";
        World::Create("Ready", &root).Add<GS_Ready>();
        FrameLoop::RunFrames(3);
        EXPECT_EQ(heard, (std::vector<std::string>{"GameStart:", std::string("ZoneEntered:") + c.zone})) << c.level;
    }
}

TEST_F(TaskEventSourcesTest, EachUsedLaserSendsTheRunningCount) {
    AddStep("Trio", "GameStart", "", "LaserUsed", "2");
    Start();
    // Sent before Record, so it accepts the task but stays out of heard.
    SendTaskEvent(TaskEvent::GameStart);
    Record();
    NoPlay play;
    ItemMgr::SetPlayState(&play);
    items->AddItem(ItemMgr::LaserItemID, 5);
    auto& btn = World::Create("LaserBtn").Add<ItemBtn>();
    btn.m_ItemID = ItemMgr::LaserItemID;
    btn.mIsItemUnlocked = true;
    btn.OnItemClicked();
    EXPECT_EQ(heard, (std::vector<std::string>{"LaserUsed:1"}));
    btn.OnItemClicked();  // the item's cool-down: nothing used, nothing sent
    EXPECT_EQ(heard.size(), 1u);
    // The next level (new use counts, cool-down over) uses the second.
    ItemMgr::OnSceneLoaded("Game");
    RunSeconds(4);
    btn.OnItemClicked();
    EXPECT_EQ(heard, (std::vector<std::string>{"LaserUsed:1", "LaserUsed:2"}));
    // The count went on from 1 to 2 across the level load, and 2 is the step's finish parameter.
    EXPECT_EQ(TaskNamed("Trio").mState, ETaskState::WaitingForAward);
    // ItemMgr was given the address of a local, so it is cleared before that local goes out of
    // scope.
    ItemMgr::SetPlayState(nullptr);
}

}  // namespace
}  // namespace rs::test
