/*
 * Drives SoundMgr through its static calls and through scene loads, and checks the outcome in the
 * requests that reach the recording backend, in the volume and mute of the music and effect
 * sources, and in the saved settings. A test that needs a manager calls MakeMgr first, but saves
 * beforehand whatever the manager is to read on creation. Fades move on as frames are run, so the
 * music tests step the loop and look at the volume after each frame.
 */
#include <algorithm>
#include <any>

#include "audio/AudioFixture.h"
#include "audio/SoundMgr.h"
#include "platform/Log.h"
#include "platform/scene/World.h"
#include "events/EventMgr.h"

using namespace rs;

namespace {

struct Counter {
    int n = 0;
    void On() { ++n; }
};

class SoundMgrTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        World::RegisterScene("Loading", [] {});
        World::RegisterScene("Menu", [] {});
        World::RegisterScene("Game", [] {});
        World::RegisterScene("Quiet", [] {});
        // Loaded before any manager exists, so a test can open a scene of its own and see what
        // that one sets off.
        World::OpenSceneNow("Loading");
    }
    SoundMgr& MakeMgr() {
        SceneObject& obj = World::Create("GlobalObjs");
        // Without this the next OpenSceneNow would destroy the manager along with its scene.
        obj.KeepAcrossScenes();
        SoundMgr& mgr = obj.Add<SoundMgr>();
        Frame();  // its start: sources, tables, switches
        return mgr;
    }
    // Runs frames until the music source reaches `volume` (or a limit), recording each volume.
    std::vector<float> RunMusic(SoundMgr& mgr, int frames) {
        std::vector<float> v;
        for (int i = 0; i < frames; ++i) {
            Frame();
            v.push_back(mgr.musicSource->volume);
        }
        return v;
    }
};

}  // namespace

TEST_F(SoundMgrTest, StaticOperationsDoNothingWithoutManager) {
    LogCapture cap;
    SoundMgr::PlaySoundEffect("Combo", 1.0f);
    SoundMgr::SetMusic(false);
    SoundMgr::PlayMusic("Game", true);
    SoundMgr::StopMusic(true);
    EXPECT_TRUE(backend.Requests().empty());
    EXPECT_TRUE(cap.Entries().empty());
    // With no manager the whole call is dropped: nothing is saved and the switch itself keeps its
    // value.
    EXPECT_FALSE(Settings::HasKey("mMusicOn"));
    EXPECT_TRUE(SoundMgr::mMusicOn);
}

TEST_F(SoundMgrTest, EffectsAreNamedAndShareOneSource) {
    SoundMgr& mgr = MakeMgr();
    LogCapture cap;
    SoundMgr::PlaySoundEffect("NoSuchSfx", 1.0f);
    EXPECT_TRUE(cap.Contains("SoundMgr:No sfx named:NoSuchSfx", LogLevel::Error));
    EXPECT_TRUE(backend.Requests().empty());

    SoundMgr::PlaySoundEffect("Combo", 0.1f);
    // Read now, because the next effect takes over the same source and its channel.
    const int first = mgr.soundSource->Channel();
    SoundMgr::PlaySoundEffect("Win", 1.0f);
    ASSERT_EQ(backend.Requests().size(), 2u);
    EXPECT_EQ(backend.Requests()[0].clip, "Sounds/Combo");
    EXPECT_FLOAT_EQ(backend.Requests()[0].volume, 0.1f);
    EXPECT_FALSE(backend.Requests()[0].loop);
    EXPECT_EQ(backend.Requests()[1].clip, "Sounds/Win");
    // The second effect cut off the first.
    EXPECT_NE(std::find(backend.stopped.begin(), backend.stopped.end(), first), backend.stopped.end());
}

TEST_F(SoundMgrTest, EveryEffectTheGamePlaysIsConfigured) {
    SoundMgr& mgr = MakeMgr();
    const char* names[] = {"ShootNormal", "ShootLaser", "UseLaserItem", "UseSpinItem", "IcyBomb", "IceBreak",
                           "Combo", "Compliment1", "Compliment2", "Compliment3", "SplitBall", "CenterBreak", "Win",
                           "Lose", "FishInCenter", "GetItem", "BallHit1", "BallHit7", "StarDing1", "StarDing3"};
    for (const char* n : names) EXPECT_TRUE(mgr.mSfxDic.contains(n)) << n;
}

TEST_F(SoundMgrTest, FirstConfigEntryOfANameWins) {
    SceneObject& obj = World::Create("GlobalObjs");
    SoundMgr& mgr = obj.Add<SoundMgr>();
    // The tables are replaced between Add and the first frame, because the start in that frame
    // builds the dictionaries from them. MakeMgr runs that frame itself, so it can't be used here.
    mgr.m_SfxConfig = {{"Hit", "Sounds/A"}, {"Hit", "Sounds/B"}};
    mgr.m_BgmConfig = {{"Menu", "Music/Menu"}, {"Menu", "Music/Game"}};
    Frame();
    EXPECT_EQ(mgr.mSfxDic.at("Hit"), "Sounds/A");
    EXPECT_EQ(mgr.mBgmDic.at("Menu"), "Music/Menu");
}

TEST_F(SoundMgrTest, EffectsOffPlaySilentlyUntilSwitchedOn) {
    MakeMgr();
    SoundMgr::SetSndEffect(false);
    SoundMgr::PlaySoundEffect("Combo", 0.5f);
    SoundMgr::SetSndEffect(true);
    SoundMgr::PlaySoundEffect("Combo", 0.5f);
    auto r = RequestsFor("Sounds/Combo");
    ASSERT_EQ(r.size(), 2u);
    // An effect played while the switch is off is still requested, at volume 0.
    EXPECT_FLOAT_EQ(r[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(r[1].volume, 0.5f);
}

TEST_F(SoundMgrTest, SwitchesAreSavedAndAnnounced) {
    Counter c;
    // Added before the manager so that the start's two announcements count; the two SetMusic calls
    // bring the total to 4.
    EventMgr::AddEventHandler("OnSndOnOffChanged", EventCallBack::Of(&c, &Counter::On));
    SoundMgr& mgr = MakeMgr();
    // The start writes both switches back and announces each.
    EXPECT_EQ(c.n, 2);
    EXPECT_EQ(Settings::GetInt("mMusicOn", -1), 1);
    EXPECT_EQ(Settings::GetInt("mSndEffectOn", -1), 1);

    SoundMgr::SetMusic(false);
    EXPECT_EQ(Settings::GetInt("mMusicOn", -1), 0);
    EXPECT_TRUE(mgr.musicSource->mute);
    EXPECT_FALSE(mgr.soundSource->mute);
    SoundMgr::SetMusic(true);
    EXPECT_EQ(Settings::GetInt("mMusicOn", -1), 1);
    EXPECT_FALSE(mgr.musicSource->mute);
    EXPECT_EQ(c.n, 4);
}

TEST_F(SoundMgrTest, SwitchesAreReadOnCreation) {
    struct Case {
        int stored;  // -1: missing
        bool on;
    };
    // A missing value means on; a stored one means on when above zero, so 5 is on and -3 is off.
    // Here -1 marks the missing case and is not stored.
    for (Case k : {Case{-1, true}, Case{0, false}, Case{1, true}, Case{5, true}, Case{-3, false}}) {
        Settings::ResetStatics();
        if (k.stored != -1) Settings::SetInt("mMusicOn", k.stored);
        SoundMgr::ReadSwitches();
        EXPECT_EQ(SoundMgr::mMusicOn, k.on) << k.stored;
        EXPECT_TRUE(SoundMgr::mSndEffectOn);
    }
    Settings::ResetStatics();
    Settings::SetInt("mSndEffectOn", 0);
    SoundMgr& mgr = MakeMgr();
    EXPECT_FALSE(SoundMgr::mSndEffectOn);
    EXPECT_TRUE(mgr.soundSource->mute);
}

TEST_F(SoundMgrTest, SceneLoadCrossFadesBetweenTracks) {
    SoundMgr& mgr = MakeMgr();
    // The scene loaded before the manager registered gets no music.
    EXPECT_TRUE(backend.Requests().empty());

    World::OpenSceneNow("Menu");
    // Nothing was playing: 0.1 s of silence, then the track rises from 0.1 to 0.7.
    auto vols = RunMusic(mgr, 60);
    auto menu = RequestsFor("Music/Menu");
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_FLOAT_EQ(menu[0].volume, 0.1f);
    EXPECT_TRUE(menu[0].loop);
    EXPECT_FLOAT_EQ(vols.back(), 0.7f);

    World::OpenSceneNow("Game");
    // 36 frames of fall leave 54 of the 90 for the rise.
    vols = RunMusic(mgr, 90);
    // Down at one unit per second to 0.1 (or just below), then up again to 0.7.
    const auto low = std::min_element(vols.begin(), vols.end());
    EXPECT_LE(*low, 0.1f + 1e-4f);
    // The last step down may overshoot by up to one frame, 1/60 or about 0.017, so the low point
    // lies between about 0.083 and 0.1.
    EXPECT_GT(*low, 0.1f - 1.0f / 60.0f - 1e-4f);
    EXPECT_TRUE(std::is_sorted(vols.begin(), low, std::greater<float>()));
    EXPECT_TRUE(std::is_sorted(low, vols.end()));
    // Entry 0 is taken after one frame, so 36 frames of fall end at index 35; the tolerance below
    // covers that.
    const long fallFrames = low - vols.begin();
    EXPECT_NEAR(fallFrames, 36, 2);  // 0.6 s at 60 frames a second
    auto game = RequestsFor("Music/Game");
    ASSERT_EQ(game.size(), 1u);
    EXPECT_FLOAT_EQ(game[0].volume, 0.1f);
    EXPECT_FLOAT_EQ(vols.back(), 0.7f);
    EXPECT_EQ(mgr.musicSource->clip, "Music/Game");

    // The same track again: untouched.
    backend.ClearRequests();
    World::OpenSceneNow("Game");
    vols = RunMusic(mgr, 30);
    EXPECT_TRUE(backend.Requests().empty());
    EXPECT_FLOAT_EQ(vols.back(), 0.7f);

    // A scene without a track keeps the music.
    World::OpenSceneNow("Quiet");
    Frames(5);
    EXPECT_TRUE(mgr.musicSource->IsPlaying());
}

TEST_F(SoundMgrTest, LevelEndFadesOutAndReloadFadesInFromPointOne) {
    SoundMgr& mgr = MakeMgr();
    World::OpenSceneNow("Game");
    Frames(60);
    ASSERT_TRUE(mgr.musicSource->IsPlaying());

    SoundMgr::StopMusic(true);
    // This fade runs down to 0, where the cross-fade turns at 0.1, and then stops the source.
    auto vols = RunMusic(mgr, 60);
    EXPECT_FLOAT_EQ(vols.back(), 0.0f);
    EXPECT_FALSE(mgr.musicSource->IsPlaying());
    EXPECT_EQ(mgr.musicSource->clip, "Music/Game");  // keeps its last track

    backend.ClearRequests();
    // The clip is still Music/Game, so the name alone can't decide that there is nothing to do: a
    // stopped track has to start again, while a playing one is left untouched.
    World::OpenSceneNow("Game");
    vols = RunMusic(mgr, 60);
    auto game = RequestsFor("Music/Game");
    ASSERT_EQ(game.size(), 1u);
    EXPECT_FLOAT_EQ(game[0].volume, 0.1f);
    EXPECT_FLOAT_EQ(vols.back(), 0.7f);
}

TEST_F(SoundMgrTest, UnknownSceneMusicIsLogged) {
    MakeMgr();
    LogCapture cap;
    SoundMgr::PlayMusic("Nowhere", true);
    EXPECT_TRUE(cap.Contains("PlayMusic", LogLevel::Info));
    EXPECT_TRUE(cap.Contains("SoundMgr.Play:SceneName Not found :Nowhere", LogLevel::Error));
}

TEST_F(SoundMgrTest, PlayWithoutCrossFadeStartsAtOnceAndCancelsAFade) {
    SoundMgr& mgr = MakeMgr();
    SoundMgr::PlayMusicClip("Music/Menu", false);
    ASSERT_TRUE(mgr.musicSource->IsPlaying());
    SoundMgr::StopMusic(true);
    // Three frames leave the fade-out part way. If it kept running, the 90 frames after
    // PlayMusicClip would be enough to carry it to 0 and stop the new track.
    Frames(3);
    SoundMgr::PlayMusicClip("Music/Game", false);
    Frames(90);
    // The fade-out that was running does not stop the new track.
    EXPECT_TRUE(mgr.musicSource->IsPlaying());
    EXPECT_EQ(mgr.musicSource->clip, "Music/Game");
}
