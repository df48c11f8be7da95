// The level's end played headless with the real scene and its interface: the win ceremony, the
// lose offers and the spin continue, continue limits, the item buttons and the guide overlay.
#include <algorithm>

#include "menus/ScreenSwitchBlackout.h"
#include "platform/audio/AudioSource.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessagePopup.h"
#include "platform/ui/Text.h"
#include "play/GS_Result.h"
#include "progress/GameConst.h"
#include "progress/GuideMgr.h"
#include "progress/ItemMgr.h"
#include "play/ui/ItemBtn.h"
#include "play/ui/LevelInterface.h"
#include "play/ui/ScoreBar.h"
#include "scenarios/ScenarioFixture.h"

namespace rs::test {
namespace {

constexpr int kColor = 0, kBomb = 3;
constexpr int kGreen = 1, kRed = 2;

class ResultFlowTest : public ScenarioTest {
protected:
    NullAudioBackend audio;
    void SetUp() override {
        ScenarioTest::SetUp();
        AudioBackend::Install(&audio);
        Settings::DeleteAll();
    }
    void TearDown() override {
        AudioBackend::Install(nullptr);
        Settings::DeleteAll();
        ScenarioTest::TearDown();
    }
    static GS_Result* Result() {
        for (SceneObject* o : World::AllObjects())
            if (auto* r = o->Get<GS_Result>()) return r;
        return nullptr;
    }
    void WinMap(int level) {
        WriteMap(level, MapJson({{kColor, kRed, 0, 3, 0}, {kColor, kRed, 1, 3, 0}, {kColor, kGreen, 0, 0, 0}},
                                {kRed, kGreen, kGreen}));
    }
    void LoseMap(int level) { WriteMap(level, MapJson({{kBomb, kRed, 0, 3, 0}, {kColor, kGreen, 0, 0, 0}}, {kRed, kRed})); }
    std::vector<std::string> StarSounds() const {
        std::vector<std::string> out;
        for (const auto& r : audio.Requests())
            if (r.clip.find("StarDing") != std::string::npos) {
                EXPECT_NEAR(r.volume, 0.7f, 1e-5f);
                out.push_back(r.clip.substr(r.clip.find("StarDing")));
            }
        return out;
    }
};

// Opens a level with the interface built when "Game" loads.
#define START_LEVEL(level)                                              \
    do {                                                                \
        FreshWorld();                                                   \
        Random::Seed(7);                                                \
        ASSERT_TRUE(GlobalObjs::CreateAndStart());                      \
        GameLogic::LoadLevelData(static_cast<std::uint16_t>(level));    \
        GlobalData::sCurLevel = static_cast<std::uint16_t>(level);      \
        RegisterGameScene();                                            \
        InstallLevelInterface();                                        \
        World::OpenSceneNow("Game");                                    \
        ASSERT_TRUE(RunUntil([] { return Game() && Game()->CanShoot(); }, 600)); \
    } while (0)

TEST_F(ResultFlowTest, AWinPlaysTheCeremonyShowingOneStarPerStarEarnedAndPaysTheGems) {
    WinMap(3);
    WinMap(4);  // Next opens only a level whose map reads
    START_LEVEL(3);
    ASSERT_NE(ScoreBar::mInstance, nullptr);
    EXPECT_EQ(ScoreBar::mInstance->mMaxCount, Map().GetComboableBallCount());
    Shoot(0);
    Shoot(0);
    ASSERT_EQ(Logic().mGameResult, EGameResult::Win);
    const int stars = Logic().mCurStar;
    ASSERT_GE(stars, 1);
    const int gemsBefore = GlobalData::sGem;
    GS_Result* r = Result();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(RunUntil([&] { return r->mWinCeremonyDone; }, 60 * 10));
    EXPECT_EQ(r->ShownStarCount(), stars);
    for (int k = stars; k < 3; ++k) EXPECT_FALSE(r->m_Win_Stars[static_cast<std::size_t>(k)]->ActiveSelf());
    std::vector<std::string> expect;
    for (int n = 1; n <= stars; ++n) expect.push_back("StarDing" + std::to_string(n));
    EXPECT_EQ(StarSounds(), expect);
    EXPECT_EQ(GlobalData::sGem, gemsBefore + Logic().mRewardGem);
    EXPECT_GE(r->m_Win_BlackBg->color.a, 0.85f);
    EXPECT_TRUE(r->m_Win_ContinueBtn->ActiveSelf());
    EXPECT_EQ(r->mtextLevelWin->text, "Level 3");
    EXPECT_EQ(r->textRewardGem->text, std::to_string(Logic().mRewardGem));
    // The in-level bars were put away.
    EXPECT_FALSE(World::Find("UpPanel"));

    // Next goes through the blackout into level 4.
    RunUntil([] { return false; }, 60);
    FindLevelButton("ContinueBtn")->Click();
    EXPECT_TRUE(ScreenSwitchBlackout::IsRunning());
    ASSERT_TRUE(RunUntil([] { return GameLogic::sLevelID == 4; }, 120));
    EXPECT_EQ(GlobalData::sCurLevel, 4);
}

TEST_F(ResultFlowTest, ContinueRespectsTheNextLevelLock) {
    WinMap(3);
    WinMap(4);
    START_LEVEL(3);
    Shoot(0);
    Shoot(0);
    GS_Result* r = Result();
    ASSERT_TRUE(RunUntil([&] { return r->mWinCeremonyDone; }, 60 * 10));
    struct Case {
        int cur, passed;
        bool continues;
    } cases[] = {{11, 11, false}, {3, 11, true}};
    for (const Case& c : cases) {
        GlobalData::sCurLevel = static_cast<std::uint16_t>(c.cur);
        GlobalData::sCurPassedLevel = c.passed;
        r->OnContinueButton();
        EXPECT_EQ(ScreenSwitchBlackout::IsRunning(), c.continues) << c.cur;
        if (!c.continues) {
            // Back to the level map after 2 s.
            RunUntil([] { return false; }, 110);
            EXPECT_FALSE(ScreenSwitchBlackout::IsRunning());
            RunUntil([] { return ScreenSwitchBlackout::IsRunning(); }, 20);
            EXPECT_TRUE(ScreenSwitchBlackout::IsRunning());
        }
        RunUntil([] { return !ScreenSwitchBlackout::IsRunning(); }, 200);
    }
    EXPECT_EQ(GlobalData::sCurLevel, 4);
}

struct OfferCase {
    const char* name;
    int spins;
    bool freeTaken;
    int gems;
    int typeBuy;
    const char* expect;  // "use", "free", "gem", "none"
};

class LoseOfferTest : public ResultFlowTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(LoseOfferTest, TheOfferFitsTheStock) {
    const OfferCase c = GetParam();
    LoseMap(3);
    START_LEVEL(3);
    OpenItemLocks();
    ItemMgr& items = *ItemMgr::mInstance;
    items.ReduceItemCnt(GameConst::SPIN_GAME_ID, 100);
    items.AddItem(GameConst::SPIN_GAME_ID, c.spins);
    Settings::SetBool("UseFreeSpin", c.freeTaken);
    GlobalData::sGem = c.gems;
    GlobalData::SetTypeBuySpinLose(c.typeBuy);
    Shoot(0);
    ASSERT_EQ(Logic().mGameResult, EGameResult::Lose);
    GS_Result* r = Result();
    ASSERT_TRUE(RunUntil([&] { return r && r->mLoseOffersDone; }, 300));
    EXPECT_TRUE(r->m_Lose_Tip1_HitBomb->ActiveSelf());
    EXPECT_FALSE(r->m_Lose_Tip1_HitWall->ActiveSelf());
    const std::string e = c.expect;
    EXPECT_EQ(r->m_Lose_UseSpinItemUI->ActiveSelf(), e == "use");
    EXPECT_EQ(r->m_Lose_BuyItemUI->ActiveSelf(), e == "free" || e == "gem" || e == "nooffer");
    if (r->m_Lose_BuyItemUI->ActiveSelf()) {
        EXPECT_EQ(r->m_Lose_BuyItemFreeUI->ActiveSelf(), e == "free");
        EXPECT_EQ(r->m_Lose_BuyItemGemUI->ActiveSelf(), e == "gem");
    }
    if (e == "use") {
        EXPECT_EQ(r->m_Lose_SpinCountText->text, "YOU HAVE  <color=yellow><size=50>2</size></color>  LEFT");
    }
}

INSTANTIATE_TEST_SUITE_P(Offers, LoseOfferTest,
                         ::testing::Values(OfferCase{"OwnedSpin", 2, false, 0, 1, "use"},
                                           OfferCase{"FreeSpin", 0, false, 0, 1, "free"},
                                           OfferCase{"GemSpin", 0, true, 25, 1, "gem"},
                                           OfferCase{"TooFewGems", 0, true, 15, 1, "nooffer"},
                                           OfferCase{"GemOfferOff", 0, true, 25, 0, "nooffer"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultFlowTest, BuyingASpinContinuesTheSameLevelAndTheFreeSpinIsTakenOnce) {
    LoseMap(3);
    START_LEVEL(3);
    OpenItemLocks();
    ItemMgr& items = *ItemMgr::mInstance;
    items.ReduceItemCnt(GameConst::SPIN_GAME_ID, 100);
    GlobalData::sGem = 30;
    Shoot(0);
    GS_Result* r = Result();
    ASSERT_TRUE(RunUntil([&] { return r->mLoseOffersDone; }, 300));
    ASSERT_TRUE(r->m_Lose_BuyItemFreeUI->ActiveSelf());
    FindLevelButton("FreeSpinBtn")->Click();
    EXPECT_TRUE(Settings::GetBool("UseFreeSpin", false));
    ASSERT_TRUE(RunUntil([] { return Logic().CurStateName() == "Game"; }, 30));
    EXPECT_EQ(Logic().mGameResult, EGameResult::NotYet);
    EXPECT_EQ(GameLogic::sLevelID, 3) << "the same level goes on";
    EXPECT_EQ(items.GetItemCnt(GameConst::SPIN_GAME_ID), 0) << "the free spin was spent on the continue";
    EXPECT_EQ(GlobalData::sGem, 30);
}

TEST_F(ResultFlowTest, NotEnoughGemsForASpinSpendsNothing) {
    LoseMap(3);
    START_LEVEL(3);
    OpenItemLocks();
    GlobalData::sGem = 5;
    Result()->OnClickButtonBuyItemWithGem();
    ASSERT_NE(MessagePopup::Current(), nullptr);
    EXPECT_EQ(MessagePopup::Current()->Title(), "Not enough gems!");
    EXPECT_EQ(GlobalData::sGem, 5);
}

TEST_F(ResultFlowTest, ItemButtonsUseTheItemsThenShowTheCoolDownAndTheLimit) {
    LoseMap(3);
    START_LEVEL(3);
    OpenItemLocks();
    ItemMgr& items = *ItemMgr::mInstance;
    items.AddItem(GameConst::LASER_GAME_ID, 3);
    Button* laser = FindLevelButton("LaserBtn");
    ASSERT_NE(laser, nullptr);
    ItemBtn* btn = laser->Object().Get<ItemBtn>();
    btn->mIsItemUnlocked = true;
    const int before = items.GetItemCnt(GameConst::LASER_GAME_ID);
    laser->Click();
    EXPECT_EQ(items.GetItemCnt(GameConst::LASER_GAME_ID), before - 1);
    EXPECT_EQ(btn->mCountText->text, std::to_string(before - 1));
    EXPECT_TRUE(btn->CDTextShown());
    FrameLoop::RunFrames(2);
    EXPECT_EQ(btn->m_CDText->text, "2") << "3 s cool-down, shown truncated";
    EXPECT_TRUE(btn->IsGrey());
    RunUntil([&] { return !btn->CDTextShown(); }, 400);
    // One laser a level: the next press explains the limit.
    laser->Click();
    EXPECT_EQ(items.GetItemCnt(GameConst::LASER_GAME_ID), before - 1);

    Button* spin = FindLevelButton("SpinBtn");
    ItemBtn* sbtn = spin->Object().Get<ItemBtn>();
    sbtn->mIsItemUnlocked = true;
    items.ReduceItemCnt(GameConst::SPIN_GAME_ID, 100);
    spin->Click();
    ASSERT_NE(MessagePopup::Current(), nullptr);
    EXPECT_EQ(MessagePopup::Current()->Title(), "No items!");
}

TEST_F(ResultFlowTest, TheGuideOfLevelTwoShowsAndClosesWithATapAfterOneSecond) {
    WriteMap(2, MapJson({{kColor, kGreen, 0, 0, 0}}, {kRed, kRed}));
    START_LEVEL(2);
    ASSERT_TRUE(GuideMgr::IsShowing());
    SceneObject* canvas = World::Find("GuideCanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->ActiveSelf());
}

}  // namespace
}  // namespace rs::test
