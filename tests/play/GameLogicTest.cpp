/*
 * Covers the level logic: ball thresholds, the star count, level data lookup and the changes
 * between game states. Some tests call the component directly; others run frames by hand, because
 * states start and change over several frames. Level data, the level id and the current level are
 * statics, so the fixture resets them and the world around every test. Side effects are observed
 * through events, captured log lines and a recording state.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/Time.h"
#include "platform/scene/World.h"
#include "events/EventMgr.h"
#include "play/GS_Ready.h"
#include "play/GS_Result.h"
#include "play/GameLogic.h"
#include "progress/GlobalData.h"
#include "world/FreshWorld.h"

using namespace rs;

namespace {

// Keeps the payloads in the order received. The cast throws if the event carries anything but a
// std::string.
struct StarListener {
    std::vector<std::string> got;
    void On(const std::any& p) { got.push_back(std::any_cast<std::string>(p)); }
};

// Takes the place of a real state and notes the game time and parameter of each entry, so a test
// can check when a state was entered and how often.
struct EnterRecorder : LogicStateBase {
    std::vector<std::pair<double, std::string>> enters;
    void OnStateEnter(const std::string& p) override { enters.emplace_back(Time::GameTime(), p); }
};

class GameLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshWorld();
        StaticDataMgr::ResetForTests();
        GlobalData::ResetStatics();
    }
    void TearDown() override {
        FreshWorld();
        StaticDataMgr::ResetForTests();
        GlobalData::ResetStatics();
    }
    // The world owns the component; the reference is good only until its object is destroyed.
    GameLogic& MakeLogic() { return World::Create("GameLogic").Add<GameLogic>(); }
};

}  // namespace

TEST_F(GameLogicTest, ThresholdsTruncateInSinglePrecision) {
    // The instance has to exist first, since SetMapBallCount stores its results in it.
    GameLogic& logic = MakeLogic();
    GameLogic::sLevelData.mStarBallCntRatio = {0.6f, 0.3f, 0.1f};
    GameLogic::SetMapBallCount(47);
    EXPECT_EQ(logic.mInitialBallCount, 47);
    // 47 balls give 28.2, 14.1 and 4.7, cut to 28, 14 and 4. Rounding would make the last one 5.
    EXPECT_EQ(logic.mStarBallCount, (std::array<int, 3>{28, 14, 4}));
}

TEST_F(GameLogicTest, StarsFollowBallsLeftAndFireOnlyOnChange) {
    GameLogic& logic = MakeLogic();
    logic.mStarBallCount = {28, 14, 4};
    StarListener l;
    EventMgr::AddEventHandler("StarChanged", EventCallBack::Of(&l, &StarListener::On));

    struct Step {
        int balls;
        int stars;
        std::vector<std::string> fired;
    };
    // With thresholds 28, 14 and 4, more than 14 balls earn one star, 14 or fewer two, and 4 or
    // fewer three. The steps share one logic object and must stay in order, because the event
    // depends on the star count left by the step before.
    const Step steps[] = {
        {50, 1, {"Increase"}},  // the first burst goes from 0 to at least 1
        {29, 1, {}},            // unchanged: nothing fired
        {28, 1, {}},
        {14, 2, {"Increase"}},
        {4, 3, {"Increase"}},
        {0, 3, {}},
        {15, 1, {"Decrease"}},  // a punishment wave can take stars away
        {-1, 3, {"Increase"}},  // signed comparison
    };
    for (const Step& s : steps) {
        // Cleared for each step, so an event from an earlier one cannot pass for a new one.
        l.got.clear();
        logic.UpdateStars(s.balls);
        EXPECT_EQ(logic.mCurStar, s.stars) << s.balls << " balls";
        EXPECT_EQ(l.got, s.fired) << s.balls << " balls";
    }
}

TEST_F(GameLogicTest, FreshLevelStartsWithoutStarsOrResult) {
    GameLogic& logic = MakeLogic();
    EXPECT_EQ(GameLogic::mInstance, &logic);
    EXPECT_EQ(logic.mCurStar, 0);
    EXPECT_EQ(logic.mGameResult, EGameResult::NotYet);
    EXPECT_EQ(logic.mComplimentCount, (std::array<int, 3>{0, 0, 0}));
    logic.Object().Destroy();
    // Destroy takes effect at the end of the frame. After this call the logic reference is
    // dangling and only the static members may be used.
    World::RunEndOfFrame();
    EXPECT_EQ(GameLogic::mInstance, nullptr);
    // Without an instance the static operation does nothing.
    GameLogic::SetMapBallCount(10);
}

TEST_F(GameLogicTest, LoadLevelDataKnownAndUnknown) {
    StaticDataGame holder;
    auto level = std::make_unique<LevelData>();
    level->mID = 7;
    level->mMapName = "Reef02";
    level->mStarBallCntRatio = {0.5f, 0.25f, 0.1f};
    // The map takes ownership of the level, so level is null from here on.
    holder.mLevelDataMap->Add(std::move(level));
    StaticDataMgr::Instance().LoadData(holder);

    LogCapture cap;
    GameLogic::LoadLevelData(7);
    EXPECT_EQ(GameLogic::sLevelID, 7);
    EXPECT_EQ(GameLogic::sLevelData.mMapName, "Reef02");

    // A failed lookup must leave both the id and the data of the last good load, not a mix of old
    // and new.
    GameLogic::LoadLevelData(99);
    EXPECT_TRUE(cap.Contains("Can't find level for id:99", LogLevel::Error));
    EXPECT_EQ(GameLogic::sLevelID, 7);
    EXPECT_EQ(GameLogic::sLevelData.mMapName, "Reef02");
}

TEST_F(GameLogicTest, IntroHandsOverToGameOneSecondAfterEntryEvenWithoutBackground) {
    GameLogic::sLevelData.mMapName = "NoSuchBackground";
    GlobalData::sCurLevel = 12;
    SceneObject& root = World::Create("GameLogic");
    auto& logic = root.Add<GameLogic>();
    // The machine finds its first state by the name of a child object, so this string has to match
    // the "Ready" object created below.
    logic.mStartupStateName = "Ready";
    auto& ready = World::Create("Ready", &root).Add<GS_Ready>();
    auto& game = World::Create("Game", &root).Add<EnterRecorder>();

    LogCapture cap;
    const float dt = 1.0f / 60.0f;
    // Frames count here: the first starts the machine, the second enters Ready, and only the third
    // runs Ready's own start, where the missing background is logged.
    FrameLoop::Frame(dt);  // machine start
    FrameLoop::Frame(dt);  // Ready entered
    ASSERT_EQ(logic.mCurState, &ready);
    const double entered = Time::GameTime();
    FrameLoop::Frame(dt);  // Ready's own start: background, number, analytics
    EXPECT_TRUE(cap.Contains("Didn't find resource at:SceneBg/NoSuchBackground", LogLevel::Error));
    EXPECT_EQ(ready.m_LevelNumber, "Level 12");
    EXPECT_TRUE(cap.Contains("AnalyticsMgr.StartLevel:12"));

    // The 120 frames are 2 s, twice the expected wait, so an intro that never hands over fails the
    // test and does not hang it.
    for (int i = 0; i < 120 && game.enters.empty(); ++i) FrameLoop::Frame(dt);
    // Stops here when Game was not entered exactly once; the lines below index the first entry.
    ASSERT_EQ(game.enters.size(), 1u);
    EXPECT_EQ(game.enters[0].second, "");
    // 1 s of waiting plus the one frame of the change.
    EXPECT_NEAR(game.enters[0].first - entered, 1.0 + dt, 1.5 * dt);
    EXPECT_EQ(logic.mCurState, &game);
}

TEST_F(GameLogicTest, ResultStateReceivesTheLoseReason) {
    SceneObject& root = World::Create("GameLogic");
    auto& logic = root.Add<GameLogic>();
    logic.mStartupStateName = "Game";
    World::Create("Game", &root).Add<EnterRecorder>();
    auto& result = World::Create("Result", &root).Add<GS_Result>();
    // Lets the machine start and enter Game, so that the change below leaves a running state.
    FrameLoop::RunFrames(2);
    // The change is carried out by the frames that follow, which also hand the second argument to
    // the new state.
    logic.ChangeState("Result", "HitWall");
    FrameLoop::RunFrames(2);
    EXPECT_EQ(logic.mCurState, &result);
    EXPECT_EQ(result.mReason, "HitWall");
}
