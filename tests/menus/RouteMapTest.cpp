// The route map: icons named by route and place, their looks by the passed level and the next
// lock, the challenge sign's level, the split lines, and the scroller's drag, tap and bounds.
#include "data/LockData.h"
#include "data/StaticDataGame.h"
#include "data/StaticDataMgr.h"
#include "menus/MenusFixture.h"
#include "menus/flow/LevelEntry.h"
#include "menus/routemap/LevelIcon.h"
#include "menus/routemap/LevelScroller.h"
#include "menus/routemap/LevelSplitLine.h"
#include "menus/routemap/Menu_Level.h"
#include "menus/routemap/RouteMapScreen.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace rs::test {
namespace {

// Builds the route map page in a test world and checks its icons, split lines and scroller against
// the player's progress. Locks and Pass set up the tables and the stars, Build then creates the
// page and lets it place itself, so progress has to be set before Build. Level starts are not
// played: the LevelEntry::prepareLevel hook notes the level in prepared, and that list shows
// whether a click or a tap got through.
class RouteMapTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // Lock tables live in a singleton, so they are cleared before and after a test; otherwise
        // one test's locks would decide another's next locked level.
        StaticDataMgr::ResetForTests();
        LevelEntry::prepareLevel = [this](std::uint16_t level) { prepared.push_back(level); };
        World::RegisterScene("Game", [] {});
    }
    void TearDown() override {
        MenusTest::TearDown();
        StaticDataMgr::ResetForTests();
    }
    // Level locks at these levels with these stars.
    void Locks(std::vector<std::pair<int, int>> locks) {
        StaticDataGame tables;
        std::uint16_t id = 100;
        // Row ids just count up from 100 to stay distinct; level and star count are what the tests
        // vary.
        for (auto [level, stars] : locks) {
            auto row = std::make_unique<LockData>();
            row->mID = id++;
            row->mLockType = ELockType::Level;
            row->mLockParam1 = level;
            row->mNeedStarCount = stars;
            tables.mLockDataMap->Add(std::move(row));
        }
        StaticDataMgr::Instance().LoadData(tables);
    }
    Menu_Level& Build() {
        SceneObject& machine = World::Create("MenuMgr");
        Menu_Level& page = RouteMapScreen::Build(machine);
        page.m_UIRoot->SetActive(true);
        page.Object().SetActive(true);
        // Three frames are 0.05 s, enough for the placing to happen; before it the icons' looks
        // can't be relied on.
        Frames(3);  // placed 0.01 s after it starts
        return page;
    }
    // Gives nullptr for a level without an icon. Most callers use the result directly, so they
    // must ask for levels the map has, 1 to 110.
    static LevelIcon* Icon(Menu_Level& page, int level) {
        auto it = page.mLevelIconDic.find(level);
        return it == page.mLevelIconDic.end() ? nullptr : it->second;
    }
    std::vector<int> prepared;
};

TEST_F(RouteMapTest, IconsTakeTheirLevelFromTheirNamesAndBadNamesAreLogged) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    SceneObject& route2 = UiFactory::CreateObject("Route_2", canvas, RectLayout::Stretch());
    SceneObject& notARoute = UiFactory::CreateObject("Path", canvas, RectLayout::Stretch());
    // The level is (route - 1) * 10 + place: Level_3 under Route_2 gives 13 and Level_10 gives 20.
    // Level_11 is refused; by the same sum it would be 21, the number of Route_3's first icon.
    struct Case {
        SceneObject* parent;
        const char* name;
        int level;
        const char* error;
    } cases[] = {
        {&route2, "Level_3", 13, nullptr},
        {&route2, "Level_10", 20, nullptr},
        {&route2, "Level_11", 0, "Levelbtn name has to be with format of level_x where x is in [1,10]"},
        {&route2, "Level_0", 0, "Levelbtn name has to be with format of level_x where x is in [1,10]"},
        {&route2, "Level_x", 0, "Levelbtn name has to be with format of level_x where x is in [1,10]"},
        {&route2, "Level", 0, "Level btn name has to be with format of Level_x"},
        {&notARoute, "Level_3", 0, "Level btn's parent must be with a name like 'Route_X' where X is greater than 0"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        SceneObject& o = UiFactory::CreateObject(c.name, *c.parent, RectLayout::Stretch());
        // The name is read during Add, as the checks follow without a frame, so name and parent
        // must be in place before the component is added.
        auto& icon = o.Add<LevelIcon>();
        EXPECT_EQ(icon.levelNumber, c.level) << c.name;
        EXPECT_EQ(icon.mMessage, c.level ? std::to_string(c.level) : std::string()) << c.name;
        if (c.error) {
            EXPECT_TRUE(log.Contains(c.error, LogLevel::Error)) << c.name;
        } else {
            EXPECT_EQ(log.Count(LogLevel::Error), 0) << c.name;
        }
    }
    // The number shrinks with its digits so that longer ones still fit: one digit 0.1, two 0.08,
    // three 0.06.
    EXPECT_FLOAT_EQ(LevelIcon::NumberScale(3), 0.1f);
    EXPECT_FLOAT_EQ(LevelIcon::NumberScale(13), 0.08f);
    EXPECT_FLOAT_EQ(LevelIcon::NumberScale(113), 0.06f);
}

TEST_F(RouteMapTest, ABrandNewPlayerWithoutLocksCanStartLevelOne) {
    Menu_Level& page = Build();
    ASSERT_TRUE(page.Placed());
    ASSERT_EQ(page.mLevelIconDic.size(), 110u);
    // With no lock in the tables the next locked level is the one after the level to play: nothing
    // passed, level 1 open, level 2 locked.
    EXPECT_EQ(page.mNextLockedLevel, 2);
    EXPECT_TRUE(Icon(page, 1)->Enabled());
    EXPECT_TRUE(Icon(page, 1)->mIsCurLevel);
    EXPECT_FALSE(Icon(page, 2)->Enabled());
    // The click carries the level as text, the same form the icons keep in mMessage.
    page.OnLevelIconClick("1");
    RunFor(1.2f);
    EXPECT_EQ(prepared, std::vector<int>{1});
}

TEST_F(RouteMapTest, LooksFollowThePassedLevelAndTheNextLock) {
    Locks({{12, 20}});
    Pass(5, 2);
    // Index 2 is level 3. It has to come after Pass, which writes two stars to levels 1 to 5.
    GlobalData::sLevelStars[2] = 3;
    Menu_Level& page = Build();
    EXPECT_EQ(page.mNextLockedLevel, 12);
    EXPECT_TRUE(Icon(page, 3)->Enabled());
    EXPECT_TRUE(Icon(page, 3)->stars->Object().ActiveSelf());
    EXPECT_TRUE(Icon(page, 6)->Enabled());
    EXPECT_TRUE(Icon(page, 6)->mIsCurLevel);
    EXPECT_FALSE(Icon(page, 6)->stars->Object().ActiveSelf());
    EXPECT_EQ(page.m_CurLevelGlow->Parent()->Parent(), &Icon(page, 6)->Object()) << "the glow sits behind level 6";
    // Level 7 lies below the lock at 12 and is closed all the same, because only the level after
    // the last passed one opens.
    EXPECT_FALSE(Icon(page, 7)->Enabled());
    EXPECT_FALSE(Icon(page, 12)->Enabled());
    EXPECT_FLOAT_EQ(Icon(page, 12)->face->color.a, 0.6f);
}

// Runs without the fixture, so it sets the statics it needs and puts progress back to zero at the
// end.
TEST(RouteMapChallenge, TheSignGoesOnTheLatestLevelWithoutThreeStars) {
    GlobalData::sMaxLevelCnt = 110;
    GlobalData::sLevelStars.assign(110, 3);
    GlobalData::sCurPassedLevel = 12;
    GlobalData::sLevelStars[1] = 2;  // level 2
    EXPECT_EQ(Menu_Level::ChallengeLevel(), 2);
    GlobalData::sLevelStars[9] = 1;  // level 10
    // Levels 2 and 10 both lack stars now and the higher one wins; 0 means that no level gets the
    // sign.
    EXPECT_EQ(Menu_Level::ChallengeLevel(), 10);
    GlobalData::sLevelStars.assign(110, 3);
    EXPECT_EQ(Menu_Level::ChallengeLevel(), 0);
    GlobalData::sCurPassedLevel = 1;
    GlobalData::sLevelStars[0] = 0;
    EXPECT_EQ(Menu_Level::ChallengeLevel(), 0) << "only from two levels passed";
    GlobalData::sCurPassedLevel = 0;
    GlobalData::sLevelStars.assign(110, 0);
}

TEST_F(RouteMapTest, SplitLinesTellTheStarsTheNextLockNeedsOrHideTheirText) {
    Locks({{12, 20}, {34, 60}});
    Pass(4, 2);  // 8 stars
    Menu_Level& page = Build();
    auto line = [&](int route) { return page.m_IconRoot->FindChild("Route_" + std::to_string(route) + "/SplitLine"); };
    ASSERT_NE(line(1), nullptr);
    EXPECT_TRUE(line(1)->ActiveSelf());
    // This 12 is a number of stars, not the lock's level: the lock needs 20 and four levels with
    // two stars give 8, so 12 are missing.
    EXPECT_EQ(line(1)->Get<LevelSplitLine>()->m_StarCountText->text, "12");
    // Route 2's next lock (34) lies two routes on: the line stays, without its text and tips.
    EXPECT_TRUE(line(2)->ActiveSelf());
    // Route 2 covers levels 11 to 20, so the lock at 12 is inside it and the next one after it is
    // 34, in route 4. Route 5 starts at 41, beyond both locks, and its whole line is hidden.
    EXPECT_FALSE(line(2)->Get<LevelSplitLine>()->m_StarCountText->Object().ActiveSelf());
    EXPECT_FALSE(line(2)->Get<LevelSplitLine>()->m_Tip_En->ActiveSelf());
    // Past the last lock there is nothing to tell.
    EXPECT_FALSE(line(5)->ActiveSelf());
}

TEST_F(RouteMapTest, ADragOverAnIconDoesNotStartItButATapDoes) {
    Pass(5, 2);
    Menu_Level& page = Build();
    // Despite its name the variable holds level 6, the one after the five passed.
    LevelIcon* three = Icon(page, 6);  // the level to play next, in the middle of the view
    auto centre = [&] {
        const Rect r = three->Object().Get<UiRect>()->CanvasRect();
        return Canvas::CanvasToScreen({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    };
    Vec2 at = centre();
    // 30 pixels down and up again, released over the icon.
    auto frame = [](auto input) {
        // BeginFrame comes first to open a new input frame; the event is then set, and the frame
        // that follows handles it through the input hook.
        Input::BeginFrame();
        input();
        FrameLoop::RunFrames(1, 1.0f / 60.0f);
    };
    FrameLoop::SetInputHook([] { UiSystem::ProcessInput(); });
    frame([&] { Input::PointerDown(0, at); });
    frame([&] { Input::PointerMove(0, at + Vec2{0, 30}); });
    // The pointer ends exactly where it went down, so comparing start and end would see a tap; the
    // 30 pixels travelled in between must count.
    frame([&] { Input::PointerMove(0, at); });
    frame([&] { Input::PointerUp(0, at); });
    // Squared so that a speed in either direction passes.
    EXPECT_GT(page.m_LevelScroller->mMoveSpeed * page.m_LevelScroller->mMoveSpeed, 0.0f) << "the drag reached the map";
    RunFor(1.5f);
    EXPECT_TRUE(prepared.empty()) << "a drag is not a tap";
    // The flag that swallows a click after a drag must be down again, or the real tap below would
    // be lost.
    EXPECT_FALSE(page.mIgnoreNextLevelIconClick);
    // A tap that moves 5 pixels starts the level (brought back to the middle after the glide).
    page.m_LevelScroller->AutoScrollToLevel(5);
    // Measured again because the map has moved since the first press and the old point may no
    // longer be over the icon.
    at = centre();
    frame([&] { Input::PointerDown(0, at); });
    frame([&] { Input::PointerMove(0, at + Vec2{0, 5}); });
    frame([&] { Input::PointerUp(0, at + Vec2{0, 5}); });
    RunFor(1.3f);
    EXPECT_EQ(prepared, std::vector<int>{6});
}

TEST_F(RouteMapTest, TheScrollerKeepsTheIconsWithinTheirBoundsAndCentresALevel) {
    Pass(25, 1);
    Menu_Level& page = Build();
    LevelScroller& s = *page.m_LevelScroller;
    // Far beyond any map position, so the result can only be the bound itself.
    s.SetIconY(1e6f);
    EXPECT_FLOAT_EQ(s.IconY(), s.m_LevelIconRoot_MaxY);
    s.SetIconY(-1e6f);
    EXPECT_FLOAT_EQ(s.IconY(), s.m_LevelIconRoot_MinY);
    EXPECT_FLOAT_EQ(s.m_LevelBgRoot->anchoredPosition.y, s.m_LevelBgRoot_MinY) << "the background follows";
    s.AutoScrollToLevel(25);  // centres level 26
    const Rect r = Icon(page, 26)->Object().Get<UiRect>()->CanvasRect();
    // The middle is that of the visible band between mViewBottom and mViewTop, not of the whole
    // screen, to within one canvas unit.
    EXPECT_NEAR(r.y + r.h * 0.5f, 0.5f * (s.mViewBottom + s.mViewTop), 1.0f);
    const float y = s.IconY();
    // The argument is the last passed level and the one after it is centred; 0 is the exception
    // and leaves the map where it is.
    s.AutoScrollToLevel(0);
    EXPECT_FLOAT_EQ(s.IconY(), y) << "nothing below level 1";
    // The wheel moves the map and stops at the bounds.
    Input::BeginFrame();
    Input::MouseWheel(2);
    // Update is called directly, so the wheel is the only input at work. The exact step below also
    // needs level 26 to lie more than two wheel steps above the lower bound, or the clamp would
    // shorten it.
    s.Update(kDt);
    EXPECT_FLOAT_EQ(s.IconY(), y - 2 * LevelScroller::kWheelStep);
}

}  // namespace
}  // namespace rs::test
