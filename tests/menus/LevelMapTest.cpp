// The zone map: zones by the star thresholds, the lock message, the buttons' looks, the marker,
// the scroll to the last level played, the buttons that show only with their panels, and taps.
#include <fstream>

#include "events/EventMgr.h"
#include "menus/GUIManager.h"
#include "menus/MenusFixture.h"
#include "menus/flow/LevelEntry.h"
#include "menus/levelmap/ButtonLevel.h"
#include "menus/levelmap/ButtonLevelManager.h"
#include "menus/levelmap/LevelMapCheck.h"
#include "menus/levelmap/LevelMapScreen.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/ItemMgr.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

// Builds the zone map in a test world from stars and passed levels, then reads back the buttons,
// marker, texts and scroll. SetUp replaces two hooks: the map check, where an empty string means
// playable, and the level preparation, which here only records the number in prepared. Build makes
// the map at once without activating the screen's own object; tests about showing, scrolling or
// item events activate it themselves and let a frame pass.
class LevelMapTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // Every level can be played unless a test says otherwise (the maps' own check is the
        // board's; here only what the map does with its answer).
        LevelMapCheck::check = [](int) { return std::string(); };
        LevelEntry::prepareLevel = [this](std::uint16_t level) { prepared.push_back(level); };
        World::RegisterScene("Game", [] {});
    }
    ButtonLevelManager& Build() {
        SceneObject& machine = World::Create("MenuMgr");
        ButtonLevelManager& m = LevelMapScreen::Build(machine);
        m.uiRoot->SetActive(true);
        m.BuildMap();
        return m;
    }
    // Null when the map has no button for the level, which is how a test sees that a zone is not
    // built.
    static ButtonLevel* Button(int level) {
        SceneObject* o = Named("Level_" + std::to_string(level));
        return o ? o->Get<ButtonLevel>() : nullptr;
    }
    // Looks at the object's own flag, not its parents'; a null object counts as hidden.
    static bool Shown(SceneObject* o) { return o && o->ActiveSelf(); }

    std::vector<int> prepared;
};

TEST(ZoneCount, EveryReachedThresholdCounts) {
    struct Case {
        int stars;
        std::vector<int> thresholds;
        int zones;
    } cases[] = {
        {0, {0, 25, 50}, 1},  {24, {0, 25, 50}, 1}, {25, {0, 25, 50}, 2}, {60, {0, 25, 50}, 3},
        {15, {0, 30, 10}, 2},  // not ascending: the reached entries, not the first unreached index
        {5, {10, 20}, 0},
    };
    // A threshold equal to the stars is reached, so 25 stars open the second zone and 24 do not.
    // In {0, 30, 10} with 15 stars, 0 and 10 count and 30 is passed over, which gives 2.
    for (const Case& c : cases) EXPECT_EQ(ButtonLevelManager::ZonesReached(c.stars, c.thresholds), c.zones) << c.stars;
}

// In the second row 11 levels with 2 stars give 22, so only the threshold 0 is reached, one zone
// stands and 25 - 22 = 3 stars are still missing. In the third, 66 stars reach all three
// thresholds and no next zone is left to name.
TEST_F(LevelMapTest, ZonesPathLineAndLockMessageFollowTheStars) {
    struct Case {
        std::vector<int> thresholds;
        int passed, starsEach;
        int zones;
        const char* lock;
    } cases[] = {
        {{0, 25, 50}, 0, 0, 1, "COLLECT  <color=green>25</color>  MORE            TO UNLOCK"},
        {{0, 25, 50}, 11, 2, 1, "COLLECT  <color=green>3</color>  MORE            TO UNLOCK"},
        {{0, 25, 50}, 22, 3, 3, "COMING SOON!"},
    };
    for (const Case& c : cases) {
        FreshWorld();
        LevelLockDataManager::SetStarUnlock(c.thresholds);
        GlobalData::sLevelStars.assign(110, 0);
        Pass(c.passed, c.starsEach);
        ButtonLevelManager& m = Build();
        EXPECT_EQ(m.currentZone, c.zones);
        // Each zone adds 1347 units of path line and 11 buttons, so three zones give 4041 and 33.
        EXPECT_FLOAT_EQ(m.imageLine->sizeDelta.y, 1347.0f * static_cast<float>(c.zones));
        EXPECT_EQ(m.textLockZone->text, c.lock);
        EXPECT_EQ(m.listButtonLevel.size(), static_cast<std::size_t>(11 * c.zones));
    }
}

TEST_F(LevelMapTest, AFreshGameShowsLevelOneCurrentAndTheRestOfZoneOneLocked) {
    ButtonLevelManager& m = Build();
    ASSERT_EQ(m.listButtonLevel.size(), 11u);
    ButtonLevel* one = Button(1);
    ASSERT_NE(one, nullptr);
    EXPECT_FALSE(one->isLock);
    EXPECT_EQ(one->mFace, "UI/LevelCurrent");
    EXPECT_TRUE(Shown(&one->textLevel->Object()));
    EXPECT_EQ(one->textLevel->text, "1");
    EXPECT_FALSE(Shown(one->panelLock));
    EXPECT_FALSE(Shown(&one->imageStar->Object()));
    for (int l = 2; l <= 11; ++l) {
        ButtonLevel* b = Button(l);
        ASSERT_NE(b, nullptr) << l;
        EXPECT_TRUE(b->isLock) << l;
        EXPECT_EQ(b->mFace, "UI/LevelLock") << l;
        EXPECT_FALSE(Shown(&b->textLevel->Object())) << l;
        EXPECT_TRUE(Shown(b->panelLock)) << l;
    }
    // Zone two is not reached without stars, so level 12 has no button at all, not a locked one.
    EXPECT_EQ(Button(12), nullptr);
    EXPECT_EQ(m.MarkerLevel(), 1);
    EXPECT_EQ(m.objectHighlight->Get<UiRect>()->anchoredPosition, one->Object().Get<UiRect>()->anchoredPosition);
}

TEST_F(LevelMapTest, AfterPassingElevenWithoutTheStarsForZoneTwoTheMarkerStaysOnEleven) {
    Pass(11, 2);  // 22 stars, zone 2 needs 24
    // Stars are stored at the level minus one. The two changes turn 22 into 21, still short of
    // zone 2.
    GlobalData::sLevelStars[4] = 0;  // level 5 passed without a star
    GlobalData::sLevelStars[6] = 3;
    ButtonLevelManager& m = Build();
    EXPECT_EQ(m.currentZone, 1);
    EXPECT_EQ(Button(12), nullptr);
    // Level 12 would be next but has no button, so the marker stays on the last one there is, and
    // no button wears the current look.
    EXPECT_EQ(m.MarkerLevel(), 11);
    for (int l = 1; l <= 11; ++l) {
        ButtonLevel* b = Button(l);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isLock) << l;
        EXPECT_EQ(b->mFace, "UI/LevelPass") << l;
        EXPECT_TRUE(Shown(&b->textLevel->Object())) << l;
    }
    EXPECT_FALSE(Shown(&Button(5)->imageStar->Object())) << "no stars, no star picture";
    EXPECT_EQ(Button(7)->mStars, "UI/Stars_3");
    EXPECT_EQ(Button(1)->mStars, "UI/Stars_2");
}

TEST_F(LevelMapTest, WithTheStarsForZoneTwoLevelsTwelveToTwentyTwoFollowInOrder) {
    Pass(11, 3);  // 33 stars
    ButtonLevelManager& m = Build();
    EXPECT_EQ(m.currentZone, 2);
    ASSERT_EQ(m.listButtonLevel.size(), 22u);
    for (int l = 1; l <= 22; ++l) {
        EXPECT_EQ(m.listButtonLevel[static_cast<std::size_t>(l - 1)]->level, l);
        EXPECT_EQ(m.listButtonLevel[static_cast<std::size_t>(l - 1)]->Object().Name(), "Level_" + std::to_string(l));
        // Every button hangs from the zone container, zone 2's above zone 1's.
        EXPECT_EQ(m.listButtonLevel[static_cast<std::size_t>(l - 1)]->Object().Parent(), m.zoneContainer);
    }
    EXPECT_FALSE(Button(12)->isLock);
    EXPECT_EQ(Button(12)->mFace, "UI/LevelCurrent");
    EXPECT_TRUE(Button(13)->isLock);
    // Zone 1 takes the first 1347 units and y grows upward, so a button of zone 2 lies above that.
    EXPECT_GT(Button(12)->Object().Get<UiRect>()->anchoredPosition.y, 1347.0f);
    EXPECT_EQ(m.MarkerLevel(), 12);
    // 33 stars and 19 missing put the threshold of the third zone at 52.
    EXPECT_EQ(m.textLockZone->text, "COLLECT  <color=green>19</color>  MORE            TO UNLOCK");
}

TEST_F(LevelMapTest, ALevelWhoseMapIsMissingOrDamagedIsLockedWithItsReason) {
    LevelMapCheck::check = [](int level) -> std::string {
        if (level == 2) return "its map file RingMaps/2 cannot be read";
        if (level == 3) return "its map file RingMaps/3 is missing";
        return {};
    };
    // With two levels passed, 2 would be open as a passed level and 3 as the next one, so only the
    // map check can be what locks them.
    Pass(2, 1);
    // The capture starts before Build, because the warning is logged while the map is built.
    LogCapture log;
    Build();
    ButtonLevel* two = Button(2);
    ButtonLevel* three = Button(3);
    EXPECT_TRUE(two->isLock);
    EXPECT_NE(two->mLockReason.find("cannot be read"), std::string::npos) << two->mLockReason;
    EXPECT_TRUE(Shown(&two->textReason->Object()));
    EXPECT_TRUE(three->isLock);
    EXPECT_NE(three->mLockReason.find("is missing"), std::string::npos) << three->mLockReason;
    EXPECT_TRUE(log.Contains("Level 3: its map file", LogLevel::Warning));
    EXPECT_FALSE(Button(1)->isLock);
    three->OnClickLevel();
    // Longer than the 1.2 seconds in which the tap test expects a playable level to start, so a
    // late start would be seen too.
    RunFor(1.6f);
    EXPECT_TRUE(prepared.empty()) << "a level without a map never opens";
}

TEST_F(LevelMapTest, ATapOnAPlayableLevelStartsItOnceThroughTheBlackoutAndALockedOneDoesNothing) {
    Pass(3, 2);
    ButtonLevelManager& m = Build();
    m.uiRoot->SetActive(true);
    Frames(1);
    // The tap lands on a locked button too; only prepared tells that nothing came of it.
    ASSERT_TRUE(Tap("Level_6"));  // locked
    RunFor(1.6f);
    EXPECT_TRUE(prepared.empty());
    ASSERT_TRUE(Tap("Level_4"));
    Frames(3);
    ASSERT_TRUE(Tap("Level_4"));  // the double tap's second half
    // Taps on the same and on another level during the blackout still land, but the first choice
    // stands: one entry, level 4.
    ASSERT_TRUE(Tap("Level_2"));
    RunFor(1.2f);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0], 4);
    EXPECT_EQ(GlobalData::sCurLevel, 4);
    Frames(1);
    EXPECT_EQ(World::CurrentScene(), "Game");
}

TEST_F(LevelMapTest, EachShowingScrollsTheLastLevelPlayedToTheMiddle) {
    Pass(11, 3);
    GlobalData::sCurLevel = 9;
    // Does without the Build helper: here showing the screen has to build the map by itself, and
    // Built confirms it.
    SceneObject& machine = World::Create("MenuMgr");
    ButtonLevelManager& m = LevelMapScreen::Build(machine);
    m.uiRoot->SetActive(true);
    m.Object().SetActive(true);
    Frames(1);  // shown: built and scrolled
    ASSERT_TRUE(m.Built());
    EXPECT_EQ(m.currentLevel, 9);
    // Measured on the canvas, so the button's place includes the current scroll.
    auto middleOf = [&](int level) {
        const Rect b = Button(level)->Object().Get<UiRect>()->CanvasRect();
        return b.y + b.h * 0.5f;
    };
    const Rect view = m.view->CanvasRect();
    EXPECT_NEAR(middleOf(9), view.y + view.h * 0.5f, 1.0f);
    const float first = m.content->anchoredPosition.y;
    m.Object().SetActive(false);
    // Moved away while hidden, so only a new scroll on showing can bring it back.
    m.content->anchoredPosition.y = 0;
    m.Object().SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(m.content->anchoredPosition.y, first) << "the second showing scrolls to the same place";
    // Level 1 cannot come to the middle: the content stops at its bottom end.
    GlobalData::sCurLevel = 1;
    m.currentLevel = 1;
    m.ScrollToCurrentLevel();
    EXPECT_FLOAT_EQ(m.content->anchoredPosition.y, 0.0f);
}

TEST_F(LevelMapTest, ItemCountsFollowTheirEventAndGemsAndStarsShow) {
    World::Create("ItemMgr").Add<ItemMgr>();
    GlobalData::sGem = 45;
    Pass(3, 3);
    ButtonLevelManager& m = Build();
    m.Object().SetActive(true);
    Frames(1);
    EXPECT_EQ(m.bars.gems->text, "45");
    EXPECT_EQ(m.bars.stars->text, "9");
    // The starting counts come from ItemMgr, so the checks work with differences. Item 1 feeds the
    // spin text and item 2 the laser text.
    const int spin = ItemMgr::mInstance->GetItemCnt(1), laser = ItemMgr::mInstance->GetItemCnt(2);
    EXPECT_EQ(m.bars.spin->text, std::to_string(spin));
    ItemMgr::mInstance->AddItem(1, 3);
    EXPECT_EQ(m.bars.spin->text, std::to_string(spin + 3));
    ItemMgr::mInstance->AddItem(2, 2);
    EXPECT_EQ(m.bars.laser->text, std::to_string(laser + 2));
    m.Object().SetActive(false);
    ItemMgr::mInstance->AddItem(2, 5);
    // The stock is now laser + 7, while the text keeps the count from before the hiding.
    EXPECT_EQ(m.bars.laser->text, std::to_string(laser + 2)) << "not listening while hidden";
}

TEST_F(LevelMapTest, ButtonsWithoutTheirPanelsStayHiddenAndShowOnceRegistered) {
    ButtonLevelManager& m = Build();
    m.uiRoot->SetActive(true);
    EXPECT_NE(Named("ReturnBtn"), nullptr);
    for (const char* name : {"ShopBtn", "PowerShopBtn", "DailyLoginBtn", "ShareBtn"}) EXPECT_EQ(Named(name), nullptr) << name;
    int shares = 0;
    GUIManager::RegisterPanel(std::string(GUIManager::kShop), []() -> SceneObject& {
        SceneObject& p = World::Create("TestShop");
        p.Add<ShopPanel>();
        return p;
    });
    GUIManager::RegisterPanel(LevelPageBars::kDailyLoginPanel, []() -> SceneObject& { return World::Create("TestDaily"); });
    LevelPageBars::onShare = [&] { ++shares; };
    // Applies the registrations to a map that is already built, whose optional buttons were left
    // hidden.
    LevelPageBars::RefreshOptionalButtons(m.uiRoot);
    for (const char* name : {"ShopBtn", "PowerShopBtn", "DailyLoginBtn", "ShareBtn"}) EXPECT_NE(Named(name), nullptr) << name;
    ASSERT_TRUE(Tap("ShopBtn"));
    ASSERT_NE(GUIManager::Shop(), nullptr);
    EXPECT_EQ(GUIManager::Shop()->mSection, ShopPanel::Section::Top);
    // ShopBtn and PowerShopBtn open the same registered shop and differ in the section it turns
    // to.
    ASSERT_TRUE(Tap("PowerShopBtn"));
    EXPECT_EQ(GUIManager::Shop()->mSection, ShopPanel::Section::Items);
    ASSERT_TRUE(Tap("ShareBtn"));
    EXPECT_EQ(shares, 1);
    ASSERT_TRUE(Tap("DailyLoginBtn"));
    EXPECT_NE(Named("TestDaily"), nullptr);
}

}  // namespace
}  // namespace rs::test
