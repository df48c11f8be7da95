// The offline award wheel: rotations earned while away, the day's awards and their caps, the
// clock put back, damaged saved values, the prizes an award pays and the prize table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/settings/Settings.h"
#include "progress/GlobalData.h"
#include "progress/GuideMgr.h"
#include "progress/ItemMgr.h"
#include "progress/ProgressFixture.h"
#include "progress/SoundGame.h"
#include "support/ScratchDir.h"

namespace rs::test {
namespace {

using R = GameEnums::Reward;
constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kHour = 60 * kMinute;

// Puts the wheel in a world with an item stock and loaded global data, but keeps it hidden. A test
// can then write saved values first and call Show when they are ready.
class SoundGameTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // Ten turns buy one prize. The prizes by index are 0: one spin, 1: one laser, 2: two
        // spins.
        SoundGamePrizes::Set({10, {{R::SPIN, 1}, {R::LASER, 1}, {R::SPIN, 2}}});
        // A store file, so that saves are really written.
        ASSERT_TRUE(Settings::Open(dir.Path() / "progress.db"));
        items = &World::Create("Items").Add<ItemMgr>();
        items->LoadItemData();
        World::Create("GlobalObjs").Add<GlobalData>().Load();
        wheelObj = &World::Create("Wheel");
        // Deactivated before the component is added, so the wheel does not read the settings until
        // Show.
        wheelObj->SetActive(false);
        wheel = &wheelObj->Add<SoundGame>();
    }
    // Activation is the moment when the wheel loads its saved values and adds the turns for the
    // time away.
    void Show() { wheelObj->SetActive(true); }
    void Hide() { wheelObj->SetActive(false); }
    int Items(int id) const { return items->GetItemCnt(id); }

    ScratchDir dir;
    ItemMgr* items = nullptr;
    SceneObject* wheelObj = nullptr;
    SoundGame* wheel = nullptr;
};

TEST_F(SoundGameTest, RotationsFromTheTimeAwayTable) {
    // At 15:00 UTC, one hour ago is still today, 30 hours ago is 09:00 the day before, and 20
    // hours ahead is 11:00 tomorrow.
    const std::int64_t now = UtcMillis(2026, 3, 7, 15, 0);
    struct Case {
        const char* name;
        std::int64_t quitAgo;       // 0: no quit time saved
        std::int64_t lastAwardAgo;  // 0: none; negative: after now
        int savedAwards, savedTurns;
        int turns, awards;
        bool cheated;
    };
    // The wheel earns 5 turns an hour, one per 12 minutes, so 36 minutes add 3. The cap is 100
    // turns before the day's first award and 200 after one: 30 hours would give 150 but stop at
    // 100, and 190 + 50 stops at 200. After three awards nothing is added, and a saved count of 9
    // reads as 3.
    const Case cases[] = {
        {"two hours away, no award today", 2 * kHour, 0, 0, 0, 10, 0, false},
        {"30 hours away, the last award on an earlier day", 30 * kHour, 30 * kHour, 2, 0, 100, 0, false},
        {"three awards today: nothing more", 5 * kHour, kHour, 3, 4, 4, 3, false},
        {"the last award dated tomorrow", 2 * kHour, -20 * kHour, 1, 0, 10, 1, true},
        {"a quit time after now adds nothing", -3 * kHour, kHour, 0, 7, 7, 0, false},
        {"saved turns are kept and grow", 36 * kMinute, kHour, 1, 15, 18, 1, false},
        {"the sum stays under the day's cap", 10 * kHour, kHour, 1, 190, 200, 1, false},
        {"a damaged award count is clamped", 10 * kHour, kHour, 9, 2, 2, 3, false},
        {"a negative award count reads as none", 2 * kHour, kHour, -4, 0, 10, 0, false},
        {"no quit time: nothing", 0, kHour, 0, 3, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hiding comes before the wipe because a wheel that is hidden saves its state, which would
        // otherwise end up among this case's values.
        Hide();
        Settings::DeleteAll();
        time->wall = now;
        if (c.quitAgo != 0) Settings::SetInt64(SoundGame::kQuitTimeKey, now - c.quitAgo);
        if (c.lastAwardAgo != 0) Settings::SetInt64(SoundGame::kLastAwardKey, now - c.lastAwardAgo);
        Settings::SetInt(SoundGame::kAwardCountKey, c.savedAwards);
        Settings::SetInt(SoundGame::kRotationKey, c.savedTurns);
        CheatResistantClock::SetTimeSource(time);  // now is `now`
        // Created before Show, since the warning about a date in the future is logged while the
        // wheel loads.
        LogCapture log;
        Show();
        EXPECT_EQ(wheel->mCurRotationCount, c.turns);
        EXPECT_EQ(wheel->mCurAwardCount, c.awards);
        EXPECT_EQ(log.Contains("Cheated"), c.cheated);
        // The corrected values must also be in the settings, not just in the wheel. The fallback
        // of -1 shows a missing key.
        EXPECT_EQ(Settings::GetInt(SoundGame::kRotationKey, -1), c.turns);
        EXPECT_EQ(Settings::GetInt(SoundGame::kAwardCountKey, -1), c.awards);
    }
}

TEST_F(SoundGameTest, TheTimeAwayCountsOnceAndTheWheelSavesWhenHidden) {
    Settings::SetInt64(SoundGame::kQuitTimeKey, CheatResistantClock::NowMillis() - kHour);
    Show();
    EXPECT_EQ(wheel->mCurRotationCount, 5);
    // Shown a while: had the game died now, that time would not count as away.
    time->mono += 3 * kHour;
    EXPECT_EQ(Settings::GetInt64(SoundGame::kQuitTimeKey, -1), 0);
    wheelObj->SetActive(false);
    EXPECT_EQ(Settings::GetInt64(SoundGame::kQuitTimeKey, 0), CheatResistantClock::NowMillis());
    EXPECT_FALSE(Settings::HasUnflushedChanges());
    // One more hour away adds 5 turns to the 5 already held. The three hours on screen add none,
    // or the total would be 25.
    time->mono += kHour;
    Show();
    EXPECT_EQ(wheel->mCurRotationCount, 10);
}

TEST_F(SoundGameTest, AnAwardPaysAPrizePerTenTurnsFromTheCurrentOneAndCountsForTheDay) {
    // No quit time is saved, so Show adds nothing and the count stays at 35. That pays three
    // prizes and leaves 5 turns.
    Settings::SetInt(SoundGame::kRotationKey, 35);
    Settings::SetInt(SoundGame::kItemIdxKey, 1);
    Show();
    ASSERT_TRUE(wheel->CanTakeAward());
    const int spins = Items(ItemMgr::SpinItemID), lasers = Items(ItemMgr::LaserItemID);
    const auto paid = wheel->TakeAward();
    // Prizes 1, 2 and 0: a laser, two spins, a spin.
    EXPECT_EQ(Items(ItemMgr::SpinItemID) - spins, 3);
    EXPECT_EQ(Items(ItemMgr::LaserItemID) - lasers, 1);
    // Payments are merged by kind: three spins and one laser make two entries, although three
    // prizes were won.
    EXPECT_EQ(paid.size(), 2u);
    EXPECT_EQ(wheel->mCurRotationCount, 5);
    // Three steps from index 1 in a list of three lead back to index 1.
    EXPECT_EQ(wheel->mCurItemIdx, 1);
    EXPECT_EQ(wheel->mCurAwardCount, 1);
    // The 5 turns left are fewer than the 10 one prize costs, so a second call pays nothing.
    EXPECT_FALSE(wheel->CanTakeAward());
    EXPECT_TRUE(wheel->TakeAward().empty());
    EXPECT_FALSE(Settings::HasUnflushedChanges());
    EXPECT_EQ(Settings::GetInt(SoundGame::kAwardCountKey), 1);
    EXPECT_EQ(Settings::GetInt64(SoundGame::kLastAwardKey), CheatResistantClock::NowMillis());
    // The same day, the next award's cap is 200; the next day the count starts again.
    EXPECT_EQ(wheel->RotationCap(), 200);
    Hide();
    // Moves from 15:04 to 11:04 the next day. The award count returns to 0, and with it the cap of
    // 100, so 5 + 100 turns are cut to 100.
    time->mono += 20 * kHour;
    Show();
    EXPECT_EQ(wheel->mCurAwardCount, 0);
    EXPECT_EQ(wheel->mCurRotationCount, 100);
}

TEST_F(SoundGameTest, NoItemStockTakesNoAward) {
    Settings::SetInt(SoundGame::kRotationKey, 20);
    Show();
    // With no stock to receive the prizes, TakeAward must leave turns and count untouched so that
    // the award is not lost. The items pointer is dead from here on.
    World::DestroyImmediate(items->Object());
    EXPECT_TRUE(wheel->TakeAward().empty());
    EXPECT_EQ(wheel->mCurRotationCount, 20);
    EXPECT_EQ(wheel->mCurAwardCount, 0);
}

TEST_F(SoundGameTest, TheWheelTurnsClockwiseAndTheHelpAreaOpensItsGuide) {
    SceneObject& disc = World::Create("Disc");
    SceneObject& shadow = World::Create("Shadow");
    wheel->m_RotationTarget = disc.Ref();
    wheel->m_RotationTarget_Shadow = shadow.Ref();
    Show();
    // Two seconds give -30 degrees, which is 15 degrees a second; a negative z angle turns
    // clockwise. The shadow must follow the disc exactly.
    wheel->Update(2.0f);
    EXPECT_FLOAT_EQ(disc.LocalEuler().z, -30.0f);
    EXPECT_FLOAT_EQ(shadow.LocalEuler().z, -30.0f);

    AddString(25, "The wheel keeps turning while you are away.");
    AddGuideRow(6, SoundGame::kGuideName, "", 25, false);
    // The guide row finds its text through string id 25. Both rows must be bound before LoadGuides
    // reads the tables.
    BindTables();
    auto& guides = World::Create("Guides").Add<GuideMgr>();
    guides.LoadGuides();
    wheel->OnClickSoundGameRect();
    // The second click comes while the guide is already showing, and it is counted too.
    wheel->OnClickSoundGameRect();
    EXPECT_TRUE(GuideMgr::IsShowing());
    EXPECT_EQ(guides.m_Text, "The wheel keeps turning while you are away.");
    EXPECT_EQ(Settings::GetInt(SoundGame::kGuideCountKey), 2);
    EXPECT_FALSE(Settings::HasUnflushedChanges());
}

TEST_F(SoundGameTest, TheShippedPrizesReadAndBadTablesAreNamed) {
    ScratchDir dir;
    // Writes the text to the same file each time and returns "ok" or the reader's error, so each
    // check below is a search in one string.
    auto read = [&](const std::string& text) {
        std::ofstream(dir.Path() / "SoundGamePrizes.json") << text;
        std::string error;
        return SoundGamePrizes::ReadFile(dir.Path() / "SoundGamePrizes.json", error) ? std::string("ok") : error;
    };
    const std::string two = R"([{"type": "SPIN", "amount": 1}, {"type": "LASER", "amount": 2}])";
    EXPECT_EQ(read(R"({"turnsPerPrize": 10, "prizes": )" + two + "}"), "ok");
    EXPECT_NE(read(R"({"turnsPerPrize": 0, "prizes": )" + two + "}").find("turnsPerPrize"), std::string::npos);
    EXPECT_NE(read(R"({"turnsPerPrize": 10, "prizes": [{"type": "SPIN", "amount": 1}]})").find("2 to 12"), std::string::npos);
    // Prizes are numbered from 1 in messages: the gem is the first entry and is reported as prize
    // 1.
    EXPECT_NE(read(R"({"turnsPerPrize": 10, "prizes": [{"type": "GEM", "amount": 1}, {"type": "SPIN", "amount": 1}]})")
                  .find("prize 1 is not an item"),
              std::string::npos);
    EXPECT_NE(read(R"({"turnsPerPrize": 10, "prizes": [{"type": "SPIN", "amount": 0}, {"type": "SPIN", "amount": 1}]})")
                  .find("prize 1"),
              std::string::npos);
    // Text that is not valid JSON must still give a message that names the file.
    EXPECT_NE(read("[").find("SoundGamePrizes.json"), std::string::npos);
    std::string error;
    auto shipped = SoundGamePrizes::ReadFile(std::filesystem::path(std::getenv("REEFSPIN_SOURCE")) / "content/data/SoundGamePrizes.json", error);
    ASSERT_TRUE(shipped) << error;
    EXPECT_GE(shipped->prizes.size(), 2u);
}

}  // namespace
}  // namespace rs::test
