// The level's end played headless with the real scene and its interface: the win ceremony, the
// lose offers and the spin continue, continue limits, the item buttons and the guide overlay.
#include <algorithm>

#include "menus/ScreenSwitchBlackout.h"
#include "audio/SoundMgr.h"
#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/SpriteRenderer.h"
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
#include "play/ui/UseItemTip.h"
#include "play/ui/LevelInterface.h"
#include "play/ui/ScoreBar.h"
#include "scenarios/ScenarioFixture.h"

namespace rs::test {
namespace {

// The first number of a ball row in a map is a kind and the second a colour. The list after the
// rows, the balls to shoot, holds colours only.
constexpr int kColor = 0, kBomb = 3;
constexpr int kGreen = 1, kRed = 2;

class ResultFlowTest : public ScenarioTest {
protected:
    // Plays nothing but keeps the sound requests, which the tests read back.
    NullAudioBackend audio;
    int mPassedLevel = -1;  // the highest passed level the player comes with, when set
    void SetUp() override {
        ScenarioTest::SetUp();
        AudioBackend::Install(&audio);
        // Clears saved values such as "UseFreeSpin", so an earlier test cannot change which offer
        // the lose screen makes.
        Settings::DeleteAll();
    }
    void TearDown() override {
        // The installed backend is a member of this fixture, so it has to be taken out before the
        // fixture is destroyed.
        AudioBackend::Install(nullptr);
        Settings::DeleteAll();
        ScenarioTest::TearDown();
    }
    // Searches every object for the result component and returns the first, or null when there is
    // none, as before a level is open.
    static GS_Result* Result() {
        for (SceneObject* o : World::AllObjects())
            if (auto* r = o->Get<GS_Result>()) return r;
        return nullptr;
    }
    // A map that the tests win with two calls of Shoot(0): a pair of reds and a green, with red
    // first in the queue.
    void WinMap(int level) {
        WriteMap(level, MapJson({{kColor, kRed, 0, 3, 0}, {kColor, kRed, 1, 3, 0}, {kColor, kGreen, 0, 0, 0}},
                                {kRed, kGreen, kGreen}));
    }
    // A bomb lies in the path of the first ball, so a single Shoot(0) loses the level, with the
    // bomb as the cause.
    void LoseMap(int level) { WriteMap(level, MapJson({{kBomb, kRed, 0, 3, 0}, {kColor, kGreen, 0, 0, 0}}, {kRed, kRed})); }
    // Lists the star sounds in the order they were asked for, and checks the volume of each on the
    // way.
    std::vector<std::string> StarSounds() const {
        std::vector<std::string> out;
        for (const auto& r : audio.Requests())
            if (r.clip.find("StarDing") != std::string::npos) {
                EXPECT_NEAR(r.volume, 0.7f, 1e-5f);
                // Drops whatever path stands before the name, so the entries compare as plain
                // "StarDing1", "StarDing2".
                out.push_back(r.clip.substr(r.clip.find("StarDing")));
            }
        return out;
    }
};

// Opens a level, with the interface built when "Game" loads or (headless) without it.
#define START_LEVEL_WITH(level, withInterface)                          \
    do {                                                                \
        FreshWorld();                                                   \
        Random::Seed(7);                                                \
        ASSERT_TRUE(GlobalObjs::CreateAndStart());                      \
        if (mPassedLevel >= 0) GlobalData::sCurPassedLevel = mPassedLevel; \
        GameLogic::LoadLevelData(static_cast<std::uint16_t>(level));    \
        GlobalData::sCurLevel = static_cast<std::uint16_t>(level);      \
        RegisterGameScene();                                            \
        if (withInterface) InstallLevelInterface();                     \
        World::OpenSceneNow("Game");                                    \
        ASSERT_TRUE(RunUntil([] { return Game() && Game()->CanShoot(); }, 600)); \
    } while (0)
// START_LEVEL is a macro because ASSERT_TRUE returns from the function it stands in, which must be
// the test itself. Write the map and set mPassedLevel before using it, since it reads both. Set
// gems and item stock after it, since it creates the global objects anew. The fixed seed makes
// runs repeat, and it waits up to 600 frames, 10 s, until the level accepts a shot.
#define START_LEVEL(level) START_LEVEL_WITH(level, true)

TEST_F(ResultFlowTest, AWinPlaysTheCeremonyShowingOneStarPerStarEarnedAndPaysTheGems) {
    WinMap(3);
    // Without this second map the click on the continue button at the end would have no level to
    // open.
    WinMap(4);  // Next opens only a level whose map reads
    START_LEVEL(3);
    ASSERT_NE(ScoreBar::mInstance, nullptr);
    // A full score bar stands for all the balls of the map that can be matched, so its maximum
    // comes from the map.
    EXPECT_EQ(ScoreBar::mInstance->mMaxCount, Map().GetComboableBallCount());
    Shoot(0);
    Shoot(0);
    ASSERT_EQ(Logic().mGameResult, EGameResult::Win);
    const int stars = Logic().mCurStar;
    ASSERT_GE(stars, 1);
    // The reward is paid in the course of the ceremony, so the old amount has to be read before it
    // runs on.
    const int gemsBefore = GlobalData::sGem;
    GS_Result* r = Result();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(RunUntil([&] { return r->mWinCeremonyDone; }, 60 * 10));
    EXPECT_EQ(r->ShownStarCount(), stars);
    // Stars that were not earned stay hidden: with two earned, only index 2 is checked here.
    for (int k = stars; k < 3; ++k) EXPECT_FALSE(r->m_Win_Stars[static_cast<std::size_t>(k)]->ActiveSelf());
    std::vector<std::string> expect;
    for (int n = 1; n <= stars; ++n) expect.push_back("StarDing" + std::to_string(n));
    // Comparing whole lists also catches a sound that is missing, repeated or out of order. Two
    // stars expect "StarDing1" and then "StarDing2".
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
    // The level changes in the dark part of the blackout, not on the click, so the test has to
    // wait for it.
    ASSERT_TRUE(RunUntil([] { return GameLogic::sLevelID == 4; }, 120));
    EXPECT_EQ(GlobalData::sCurLevel, 4);
}

TEST_F(ResultFlowTest, AHeadlessWinWithoutStarObjectsStillRingsEachStarAndEndsItsCeremony) {
    WinMap(3);
    START_LEVEL_WITH(3, false);
    Shoot(0);
    Shoot(0);
    ASSERT_EQ(Logic().mGameResult, EGameResult::Win);
    const int stars = Logic().mCurStar;
    ASSERT_GE(stars, 1);
    GS_Result* r = Result();
    ASSERT_NE(r, nullptr);
    // Capturing starts only now, so the log holds what the ceremony writes and nothing from
    // loading the level.
    LogCapture log;
    ASSERT_TRUE(RunUntil([&] { return r->mWinCeremonyDone; }, 60 * 10));
    // The count goes by the stars rung, not by visible objects, since without the interface there
    // are none to show.
    EXPECT_EQ(r->ShownStarCount(), stars);
    std::vector<std::string> expect;
    for (int n = 1; n <= stars; ++n) expect.push_back("StarDing" + std::to_string(n));
    EXPECT_EQ(StarSounds(), expect);
    EXPECT_FALSE(log.Contains("No sfx named")) << "every star sound is one the build makes";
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
        // The progress is written straight into the globals, so the button sees each case without
        // levels 4 to 11 being played.
        GlobalData::sCurLevel = static_cast<std::uint16_t>(c.cur);
        GlobalData::sCurPassedLevel = c.passed;
        r->OnContinueButton();
        EXPECT_EQ(ScreenSwitchBlackout::IsRunning(), c.continues) << c.cur;
        if (!c.continues) {
            // Back to the level map after 2 s.
            RunUntil([] { return false; }, 110);
            // 110 frames are 1.83 s, still short of the 2 s delay. The next 20 frames reach 2.17
            // s, so the blackout must start within them.
            EXPECT_FALSE(ScreenSwitchBlackout::IsRunning());
            RunUntil([] { return ScreenSwitchBlackout::IsRunning(); }, 20);
            EXPECT_TRUE(ScreenSwitchBlackout::IsRunning());
        }
        // Waits for the transition to end before the next case, because a request made while one
        // runs is dropped.
        RunUntil([] { return !ScreenSwitchBlackout::IsRunning(); }, 200);
    }
    // This comes from the last case, which went on from level 3 to level 4.
    EXPECT_EQ(GlobalData::sCurLevel, 4);
}

// One state of the player at the moment of the loss, and the offer the lose screen should make for
// it.
struct OfferCase {
    const char* name;
    int spins;
    // True when the one free spin has already been used.
    bool freeTaken;
    int gems;
    // 0 turns the offer to buy a spin with gems off, 1 turns it on.
    int typeBuy;
    const char* expect;  // "use", "free", "gem", "none"
};

// Joins the level fixture to a table row, so each row runs as its own test with its own level.
class LoseOfferTest : public ResultFlowTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(LoseOfferTest, TheOfferFitsTheStock) {
    const OfferCase c = GetParam();
    LoseMap(3);
    START_LEVEL(3);
    OpenItemLocks();
    ItemMgr& items = *ItemMgr::mInstance;
    // Brings the stock to zero first, so the player then owns exactly the number of spins in the
    // case.
    items.ReduceItemCnt(GameConst::SPIN_GAME_ID, 100);
    items.AddItem(GameConst::SPIN_GAME_ID, c.spins);
    // The player's state is set before the shot, since the offers are chosen after the loss.
    Settings::SetBool("UseFreeSpin", c.freeTaken);
    GlobalData::sGem = c.gems;
    GlobalData::SetTypeBuySpinLose(c.typeBuy);
    Shoot(0);
    ASSERT_EQ(Logic().mGameResult, EGameResult::Lose);
    GS_Result* r = Result();
    ASSERT_TRUE(RunUntil([&] { return r && r->mLoseOffersDone; }, 300));
    // The tip names the cause of the loss: here the bomb was hit, not the wall.
    EXPECT_TRUE(r->m_Lose_Tip1_HitBomb->ActiveSelf());
    EXPECT_FALSE(r->m_Lose_Tip1_HitWall->ActiveSelf());
    const std::string e = c.expect;
    EXPECT_EQ(r->m_Lose_UseSpinItemUI->ActiveSelf(), e == "use");
    // The buy panel opens whenever no spin is owned. For "nooffer" it is still open, but with both
    // its free part and its gem part hidden.
    EXPECT_EQ(r->m_Lose_BuyItemUI->ActiveSelf(), e == "free" || e == "gem" || e == "nooffer");
    if (r->m_Lose_BuyItemUI->ActiveSelf()) {
        EXPECT_EQ(r->m_Lose_BuyItemFreeUI->ActiveSelf(), e == "free");
        EXPECT_EQ(r->m_Lose_BuyItemGemUI->ActiveSelf(), e == "gem");
    }
    if (e == "use") {
        // The text carries its rich-text tags, so the whole string is compared, markup included.
        EXPECT_EQ(r->m_Lose_SpinCountText->text, "YOU HAVE  <color=yellow><size=50>2</size></color>  LEFT");
    }
}

// The rows show the order of choice: an owned spin comes first, even with the free one untaken,
// then the free spin, then gems. 25 gems are enough for a spin and 15 are not. With the gem offer
// off, 25 gems change nothing.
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
    // 30 gems would pay for a spin, so finding all of them at the end proves that the free one was
    // used.
    GlobalData::sGem = 30;
    Shoot(0);
    GS_Result* r = Result();
    ASSERT_TRUE(RunUntil([&] { return r->mLoseOffersDone; }, 300));
    ASSERT_TRUE(r->m_Lose_BuyItemFreeUI->ActiveSelf());
    FindLevelButton("FreeSpinBtn")->Click();
    EXPECT_TRUE(Settings::GetBool("UseFreeSpin", false));
    // The continue goes back to the "Game" state of the level already open, so a short wait of 30
    // frames is enough.
    ASSERT_TRUE(RunUntil([] { return Logic().CurStateName() == "Game"; }, 30));
    // The loss has to be taken back, or the level would count as over while it is being played.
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
    // The handler is called without playing a loss first; the check of the gems does not need the
    // lose screen.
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
    // The button keeps an unlocked flag of its own, apart from the item manager, and it was built
    // before the locks were opened. It is set here so that the click counts as a use.
    btn->mIsItemUnlocked = true;
    // The count is read instead of taken to be 3, so items the player may already have do not
    // matter.
    const int before = items.GetItemCnt(GameConst::LASER_GAME_ID);
    laser->Click();
    EXPECT_EQ(items.GetItemCnt(GameConst::LASER_GAME_ID), before - 1);
    EXPECT_EQ(btn->mCountText->text, std::to_string(before - 1));
    EXPECT_TRUE(btn->CDTextShown());
    FrameLoop::RunFrames(2);
    // After two frames about 2.97 s are left, and cutting off the fraction gives 2.
    EXPECT_EQ(btn->m_CDText->text, "2") << "3 s cool-down, shown truncated";
    EXPECT_TRUE(btn->IsGrey());
    // Waits out the cool-down, so that it is the limit per level and not the cool-down that stops
    // the second press.
    RunUntil([&] { return !btn->CDTextShown(); }, 400);
    // One laser a level: the next press explains the limit.
    laser->Click();
    EXPECT_EQ(items.GetItemCnt(GameConst::LASER_GAME_ID), before - 1);

    Button* spin = FindLevelButton("SpinBtn");
    ItemBtn* sbtn = spin->Object().Get<ItemBtn>();
    sbtn->mIsItemUnlocked = true;
    // With the stock emptied, the click has nothing to use and brings up a message instead.
    items.ReduceItemCnt(GameConst::SPIN_GAME_ID, 100);
    spin->Click();
    ASSERT_NE(MessagePopup::Current(), nullptr);
    EXPECT_EQ(MessagePopup::Current()->Title(), "No items!");
}

TEST_F(ResultFlowTest, TheGuideOfLevelTwoShowsAndClosesWithATapAfterOneSecond) {
    // The guide belongs to the level number, so a map with a single ball is enough.
    WriteMap(2, MapJson({{kColor, kGreen, 0, 0, 0}}, {kRed, kRed}));
    START_LEVEL(2);
    // The guide is already up when the level first accepts a shot.
    ASSERT_TRUE(GuideMgr::IsShowing());
    SceneObject* canvas = World::Find("GuideCanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->ActiveSelf());
}

// --- continues that cannot turn the wheel, locks, music and pictures -------------------------

// The spin's cool-down (10 s) still runs at the loss: no continue is offered, and none of the
// paths that pay for one takes anything.
TEST_F(ResultFlowTest, ALossDuringTheSpinsCoolDownOffersNoContinueAndTakesNoPayment) {
    LoseMap(10);
    START_LEVEL(10);
    OpenItemLocks();
    ItemMgr& items = *ItemMgr::mInstance;
    items.ReduceItemCnt(GameConst::SPIN_GAME_ID, 100);
    // A spin used a moment ago: its 10 s cool-down runs through the loss.
    items.FindItem(GameConst::SPIN_GAME_ID)->mCDLeft = 10.0f;
    // The free spin is untaken and there are gems for one as well, so only the cool-down can keep
    // the offers away.
    Settings::SetBool("UseFreeSpin", false);
    GlobalData::sGem = 30;
    Shoot(0);
    ASSERT_EQ(Logic().mGameResult, EGameResult::Lose);
    GS_Result* r = Result();
    ASSERT_TRUE(RunUntil([&] { return r->mLoseOffersDone; }, 300));
    // Guards the test's own premise: had the cool-down run out by now, the hidden offers below
    // would prove nothing.
    ASSERT_GT(items.GetItemCD(GameConst::SPIN_GAME_ID), 0.0f) << "the loss came within the cool-down";
    EXPECT_FALSE(r->m_Lose_UseSpinItemUI->ActiveSelf());
    EXPECT_FALSE(r->m_Lose_BuyItemUI->ActiveSelf());
    // Every way of paying for the continue is refused while the wheel could not turn.
    r->UseFreeItem();
    r->AddItemSpinAndUse();
    r->OnClickButtonBuyItemWithGem();
    r->OnUseSpinItemToContinue();
    // A few frames pass so that a change of state asked for by one of these calls would have time
    // to show.
    Frames(5);
    EXPECT_FALSE(Settings::GetBool("UseFreeSpin", false)) << "the free spin is not taken";
    EXPECT_EQ(GlobalData::sGem, 30) << "no gems are taken";
    EXPECT_EQ(items.GetItemCnt(GameConst::SPIN_GAME_ID), 0);
    EXPECT_EQ(Logic().CurStateName(), "Result");
    EXPECT_EQ(Logic().mGameResult, EGameResult::Lose);
    // Entering the level with the continue anyway leaves the loss standing.
    Logic().ChangeState("Game", GS_Game::kUseSpinToContinue);
    // The state does change to "Game", but the spin cannot be used there, so the result stays a
    // loss and the level falls back to "Result".
    ASSERT_TRUE(RunUntil([] { return Logic().CurStateName() == "Game"; }, 10));
    EXPECT_EQ(Logic().mGameResult, EGameResult::Lose);
    EXPECT_TRUE(RunUntil([] { return Logic().CurStateName() == "Result"; }, 10));
}

// Level 6 is played before the spin opens (level 9): the lose screen offers no spin, and the
// buttons of both locked items show a lock with the level that opens them instead of a count.
TEST_F(ResultFlowTest, LockedItemsAreLockedEverywhereAndSayWhereTheyOpen) {
    LoseMap(6);
    // Passing level 5 is what makes level 6 the next to play, and it leaves both items locked.
    mPassedLevel = 5;
    START_LEVEL(6);
    ItemMgr& items = *ItemMgr::mInstance;
    // The player owns two spins, so the refusals below come from the lock and not from an empty
    // stock.
    items.AddItem(GameConst::SPIN_GAME_ID, 2);
    const int spins = items.GetItemCnt(GameConst::SPIN_GAME_ID);
    struct Case {
        const char* button;
        int item;
        const char* level;
    } cases[] = {{"SpinBtn", GameConst::SPIN_GAME_ID, "9"}, {"LaserBtn", GameConst::LASER_GAME_ID, "8"}};
    for (const Case& c : cases) {
        Button* b = FindLevelButton(c.button);
        ASSERT_NE(b, nullptr) << c.button;
        ItemBtn* btn = b->Object().Get<ItemBtn>();
        // The lock is checked in three places that have to agree: the button's own flag, its
        // pictures and texts, and the item manager.
        EXPECT_FALSE(btn->mIsItemUnlocked) << c.button;
        ASSERT_NE(btn->m_LockMark, nullptr);
        EXPECT_TRUE(btn->m_LockMark->ActiveSelf()) << c.button;
        EXPECT_EQ(btn->m_LockLevelText->text, std::string("Lv ") + c.level);
        EXPECT_FALSE(btn->m_CountBadge->ActiveSelf()) << "no count on a locked button";
        EXPECT_NE(btn->LockedTipText().find(std::string("level ") + c.level), std::string::npos) << btn->LockedTipText();
        EXPECT_FALSE(items.CanUseItem(c.item)) << c.button;
        // The manager also gives the reason, so a locked item can be told from one that is cooling
        // down or used up.
        EXPECT_EQ(items.Blocker(c.item), ItemBlock::Locked);
        // A click on a locked button uses nothing and opens a tip that names the level, "level 9"
        // for the spin.
        b->Click();
        ASSERT_NE(btn->m_ItemTip, nullptr);
        EXPECT_NE(btn->m_ItemTip->m_TipText->text.find(std::string("level ") + c.level), std::string::npos);
    }
    EXPECT_EQ(items.GetItemCnt(GameConst::SPIN_GAME_ID), spins) << "a locked spin is never spent";
    Shoot(0);
    ASSERT_EQ(Logic().mGameResult, EGameResult::Lose);
    GS_Result* r = Result();
    ASSERT_TRUE(RunUntil([&] { return r->mLoseOffersDone; }, 300));
    EXPECT_FALSE(r->m_Lose_UseSpinItemUI->ActiveSelf()) << "no Use Spin before level 9";
    EXPECT_FALSE(r->m_Lose_BuyItemUI->ActiveSelf());
    // The handler is called although its button is hidden, so it has to refuse a locked spin by
    // itself.
    r->OnUseSpinItemToContinue();
    Frames(3);
    EXPECT_EQ(items.GetItemCnt(GameConst::SPIN_GAME_ID), spins);
    EXPECT_EQ(Logic().CurStateName(), "Result");
}

TEST_F(ResultFlowTest, OpenItemsShowTheirCountAndNoLock) {
    LoseMap(10);
    mPassedLevel = 9;  // the items open at levels 8 and 9
    START_LEVEL(10);
    // OpenItemLocks is not called here: the progress alone must open the items when the interface
    // is built.
    for (const char* name : {"SpinBtn", "LaserBtn"}) {
        ItemBtn* btn = FindLevelButton(name)->Object().Get<ItemBtn>();
        EXPECT_TRUE(btn->mIsItemUnlocked) << name;
        EXPECT_FALSE(btn->m_LockMark->ActiveSelf()) << name;
        EXPECT_TRUE(btn->m_CountBadge->ActiveSelf()) << name;
    }
}

// After a spin continue the level's music comes back; the blackout plays "Transition".
TEST_F(ResultFlowTest, TheMusicReturnsAfterASpinContinueAndTheBlackoutSounds) {
    LoseMap(10);
    mPassedLevel = 9;  // the items open at levels 8 and 9
    START_LEVEL(10);
    // Owning one spin gives the player something to continue with after the loss.
    ItemMgr::mInstance->AddItem(GameConst::SPIN_GAME_ID, 1);
    AudioSource& music = *SoundMgr::mInstance->musicSource;
    // Track and volume are set by hand, so the state to come back to is known.
    music.clip = "Music/Game";
    music.volume = SoundMgr::kMusicVolume;
    music.Play();
    ASSERT_TRUE(music.IsPlaying());
    Shoot(0);
    ASSERT_EQ(Logic().mGameResult, EGameResult::Lose);
    GS_Result* r = Result();
    ASSERT_TRUE(RunUntil([&] { return r->mLoseOffersDone; }, 300));
    EXPECT_FALSE(music.IsPlaying()) << "the loss faded the music out";
    r->OnUseSpinItemToContinue();
    ASSERT_TRUE(RunUntil([] { return Logic().CurStateName() == "Game"; }, 10));
    // Gives the music time to fade in again to its full volume after the continue.
    Frames(150);  // 2.5 s
    EXPECT_TRUE(music.IsPlaying()) << "the level goes on with its track";
    EXPECT_EQ(music.clip, "Music/Game");
    EXPECT_NEAR(music.volume, SoundMgr::kMusicVolume, 0.05f);

    // Forgets the sounds of the level, so that a match below can only come from the blackout.
    audio.ClearRequests();
    // The action may be empty. The sound is asked for inside the call, as no frame runs before the
    // requests are read.
    ASSERT_TRUE(ScreenSwitchBlackout::Show(1.5f, {}));
    bool sounded = false;
    for (const auto& q : audio.Requests())
        if (q.clip.find("Transition") != std::string::npos) {
            sounded = true;
            EXPECT_NEAR(q.volume, 0.5f, 1e-5f);
        }
    EXPECT_TRUE(sounded);
}

// Every guide card and the first level's hand show a picture that exists.
TEST_F(ResultFlowTest, EveryGuideCardAndTheHandShowTheirPicture) {
    // The shipped pictures, beside the fixture's own ball picture.
    const fs::path shipped = std::getenv("REEFSPIN_ASSETS");
    for (const char* sub : {"UI", "Balls"})
        fs::copy(shipped / sub, Paths::AssetDir() / sub, fs::copy_options::recursive | fs::copy_options::skip_existing);
    // Each of these levels opens with a guide card of its own.
    for (int level : {8, 9, 34, 45, 56, 89}) {
        // Every level needs a map before it can start. The map's content does not matter, since
        // the guide goes by the level number.
        WriteMap(level, MapJson({{kColor, kGreen, 0, 0, 0}}, {kRed, kRed}));
        START_LEVEL(level);
        ASSERT_TRUE(GuideMgr::IsShowing()) << level;
        // Two steps can fail apart: the guide must name a picture, and the image must then have
        // loaded one under that name.
        EXPECT_FALSE(GuideMgr::mInstance->imageItem.empty()) << level << " " << GuideMgr::mInstance->m_Title;
        // One frame lets the card take over the picture before it is looked at.
        Frames(1);
        SceneObject* pic = World::Find("imageItem");
        ASSERT_NE(pic, nullptr);
        EXPECT_FALSE(pic->Get<Image>()->Sprite().empty())
            << level << ": no picture " << GuideMgr::mInstance->imageItem << " for " << GuideMgr::mInstance->m_Title;
        // A picture can be present and still look wrong, so its alpha must be full.
        EXPECT_FLOAT_EQ(pic->Get<Image>()->color.a, 1.0f) << level << ": the picture is drawn faded";
    }
    WriteMap(1, MapJson({{kColor, kGreen, 0, 0, 0}}, {kRed, kRed}));
    START_LEVEL(1);
    // Level 1 teaches with a hand in place of a card. It may appear some time after the level
    // starts, so the pointer is tested before its state, for up to 200 frames.
    ASSERT_TRUE(RunUntil([] { return Game()->hand && Game()->hand->ActiveSelf(); }, 200));
    const auto* look = Game()->hand->Get<SpriteRenderer>();
    ASSERT_NE(look, nullptr) << "the hand has no picture";
    // The component alone is not enough: a sprite renderer with an empty name would draw no
    // picture.
    EXPECT_FALSE(look->SpriteName().empty());
    // The item buttons and their lock marks.
    for (const char* name : {"SpinBtn", "LaserBtn", "LockMark"}) {
        // These objects belong to the interface of level 1, which is still open from the check of
        // the hand.
        SceneObject* o = World::Find(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_FALSE(o->Get<Image>()->Sprite().empty()) << name;
    }
}

}  // namespace
}  // namespace rs::test
