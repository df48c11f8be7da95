// A disk that stops taking writes while the game runs: whichever of the game's stores was saving
// (a sound switch, gems, the item stock, a task counter, the level progress), the player is told
// "Progress could not be saved: …", and the next save point writes what was pending once the
// disk takes writes again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "audio/SoundMgr.h"
#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/Time.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessagePopup.h"
#include "play/GlobalObjs.h"
#include "progress/GlobalData.h"
#include "progress/ProgressStatics.h"
#include "progress/SaveFailureNotice.h"
#include "tasks/TaskEvents.h"
#include "world/FreshWorld.h"
#include "support/FaultVfs.h"
#include "support/ScratchDir.h"

namespace rs {
namespace {

using test::gFaults;

class SaveFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::InstallFaultVfs();
        gFaults.Clear();
        Reset();
    }
    void TearDown() override {
        gFaults.Clear();
        Reset();
        Paths::SetAssetDir(savedAssets);
    }
    static void Reset() {
        FreshWorld();
        ResetProgressStatics();
        StaticDataMgr::ResetForTests();
    }
    // Past the quiet time after a closed message, in frames of the longest length.
    static void LetAMinutePass() { FrameLoop::RunFrames(200, Time::kMaxDeltaTime); }

    std::filesystem::path savedAssets = Paths::AssetDir();
};

TEST_F(SaveFailureTest, EveryStoreOfTheRunningGameToldAndWrittenAtTheNextSavePoint) {
    const char* assets = std::getenv("REEFSPIN_ASSETS");
    if (!assets) GTEST_SKIP() << "REEFSPIN_ASSETS is not set";
    Paths::SetAssetDir(assets);
    test::ScratchDir dir;
    const auto db = dir / "progress.db";
    ASSERT_TRUE(Settings::Open(db));
    ASSERT_TRUE(GlobalObjs::CreateAndStart());
    FrameLoop::RunFrames(10);
    ASSERT_EQ(MessagePopup::Current(), nullptr);

    struct Store {
        const char* name;
        std::function<void()> change;
        std::string key;
        int expected;
    };
    const bool musicWas = SoundMgr::mMusicOn;
    const Store stores[] = {
        {"music switch", [musicWas] { SoundMgr::SetMusic(!musicWas); }, SoundMgr::kMusicOnKey, musicWas ? 0 : 1},
        {"gems", [] { GlobalData::AddGem(7); }, std::string(GlobalData::kGem), GlobalData::sGem + 7},
        {"task counter", [] { SendLaserUsed(); }, std::string(kLaserUsesKey), 1},
        {"level progress", [] {
             GlobalData::sCurLevel = 4;
             GlobalData::Save();
         }, std::string(GlobalData::kCurLevel), 4},
    };
    for (const Store& s : stores) {
        SCOPED_TRACE(s.name);
        gFaults.FailEveryWrite();
        LogCapture log;
        s.change();
        MessagePopup* told = MessagePopup::Current();
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->Title(), SaveFailureNotice::kTitle);
        EXPECT_EQ(told->Message().rfind("Progress could not be saved: ", 0), 0u) << told->Message();
        EXPECT_TRUE(log.Contains("Progress could not be saved: ", LogLevel::Error));
        EXPECT_TRUE(Settings::HasUnflushedChanges());
        told->Confirm();
        gFaults.Clear();
        LetAMinutePass();
    }

    // The disk takes writes again: the next save point writes everything still pending.
    GlobalData::Save();
    EXPECT_FALSE(Settings::HasUnflushedChanges());
    EXPECT_TRUE(Settings::SaveError().empty());
    EXPECT_EQ(MessagePopup::Current(), nullptr);
    Reset();  // the process ends without another save
    ASSERT_TRUE(Settings::Open(db));
    for (const Store& s : stores) EXPECT_EQ(Settings::GetInt(s.key, -1), s.expected) << s.name;
}

TEST_F(SaveFailureTest, OneMessageAtATimeAndTheSameReasonNotAgainRightAfterItWasClosed) {
    LogCapture log;
    SaveFailureNotice::Report("disk full");
    MessagePopup* first = MessagePopup::Current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Message(), "Progress could not be saved: disk full");
    SaveFailureNotice::Report("disk full");  // while it is up: no second one
    EXPECT_EQ(MessagePopup::Current(), first);
    first->Close();
    EXPECT_EQ(MessagePopup::Current(), nullptr);

    SaveFailureNotice::Report("disk full");  // just closed: logged only
    EXPECT_EQ(MessagePopup::Current(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    SaveFailureNotice::Report("I/O error");  // another reason: told at once
    ASSERT_NE(MessagePopup::Current(), nullptr);
    EXPECT_EQ(MessagePopup::Current()->Message(), "Progress could not be saved: I/O error");
    MessagePopup::Current()->Confirm();

    LetAMinutePass();
    SaveFailureNotice::Report("I/O error");  // a minute later: told again
    EXPECT_NE(MessagePopup::Current(), nullptr);
}

}  // namespace
}  // namespace rs
