/*
 * Checks the components that work beside audio sources: SoundCtrl mutes its object's sources by
 * the music or effects switch and plays clips on them in turn, a button click asks for a named
 * sound, and BgmCtrl starts the menu track and fades to another. Results are read from the sources
 * themselves or from the requests recorded by the fixture's backend.
 */
#include "audio/AudioFixture.h"
#include "audio/BgmCtrl.h"
#include "audio/PlayButtonClickSound.h"
#include "audio/SoundCtrl.h"
#include "audio/SoundMgr.h"
#include "platform/Log.h"
#include "platform/scene/World.h"

using namespace rs;

namespace {

class SoundCtrlTest : public AudioTest {
protected:
    void MakeMgr() {
        World::Create("GlobalObjs").Add<SoundMgr>();
        Frame();
        backend.ClearRequests();
    }
};

}  // namespace

TEST_F(SoundCtrlTest, SourcesFollowTheirSwitch) {
    MakeMgr();
    SceneObject& musicObj = World::Create("Jukebox");
    auto& m1 = musicObj.Add<AudioSource>();
    auto& m2 = musicObj.Add<AudioSource>();
    musicObj.Add<SoundCtrl>().mSoundType = ESoundType::EST_Music;
    SceneObject& sfxObj = World::Create("Bubbles");
    auto& s1 = sfxObj.Add<AudioSource>();
    auto& sfxCtrl = sfxObj.Add<SoundCtrl>();
    sfxCtrl.mSoundType = ESoundType::EST_Sound;
    sfxCtrl.ApplySwitches();

    SoundMgr::SetMusic(false);
    EXPECT_TRUE(m1.mute);
    EXPECT_TRUE(m2.mute);
    EXPECT_FALSE(s1.mute);
    SoundMgr::SetSndEffect(false);
    EXPECT_TRUE(s1.mute);
    SoundMgr::SetMusic(true);
    SoundMgr::SetSndEffect(true);
    EXPECT_FALSE(m1.mute);
    EXPECT_FALSE(s1.mute);

    // Once destroyed it no longer listens.
    sfxObj.Destroy();
    // Destroy takes effect at the end of the frame, so that is run by hand before the switch
    // changes. The last call has no expectation: it just has to get through without the destroyed
    // control.
    World::RunEndOfFrame();
    SoundMgr::SetSndEffect(false);
}

TEST_F(SoundCtrlTest, MutedOnCreationWhenSwitchIsOff) {
    // The field is set directly, so the mute has to come from adding the control, with no call to
    // a switch function. The control's type is left at its default, which follows the effects
    // switch.
    SoundMgr::mSndEffectOn = false;
    SceneObject& obj = World::Create("Bubbles");
    auto& src = obj.Add<AudioSource>();
    obj.Add<SoundCtrl>();
    EXPECT_TRUE(src.mute);
}

TEST_F(SoundCtrlTest, PlayClipUsesSourcesInTurn) {
    SceneObject& obj = World::Create("Multi");
    auto& a = obj.Add<AudioSource>();
    auto& b = obj.Add<AudioSource>();
    auto& c = obj.Add<AudioSource>();
    auto& ctrl = obj.Add<SoundCtrl>();
    // The first call takes the second source; after the last comes the first.
    const struct {
        const char* clip;
        AudioSource* source;
    } turns[] = {{"Sounds/One", &b}, {"Sounds/Two", &c}, {"Sounds/Three", &a}, {"Sounds/Four", &b}};
    for (const auto& t : turns) {
        ctrl.PlayClip(t.clip, true);
        EXPECT_EQ(t.source->clip, t.clip);
        EXPECT_FALSE(t.source->loop);
    }
    // The index moves on before each clip: from 0 the four calls use 1, 2, 0, 1.
    EXPECT_EQ(ctrl.curClipIdx, 1);

    // The fourth call reused b, so a is the one source that holds this clip; b must keep playing.
    ctrl.StopClip("Sounds/Three");
    EXPECT_EQ(a.Channel(), -1);
    EXPECT_NE(b.Channel(), -1);
    ctrl.StopAll();
    EXPECT_EQ(b.Channel(), -1);

    SceneObject& empty = World::Create("Empty");
    empty.Add<SoundCtrl>().PlayClip("Sounds/One", false);  // no sources: nothing
}

TEST_F(SoundCtrlTest, ButtonClickSound) {
    MakeMgr();
    SceneObject& button = World::Create("Button");
    auto& click = button.Add<PlayButtonClickSound>();
    click.OnClick();
    EXPECT_TRUE(backend.Requests().empty());
    click.m_SoundName = "ButtonClick";
    click.OnClick();
    auto r = RequestsFor("Sounds/ButtonClick");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FLOAT_EQ(r[0].volume, 1.0f);
}

TEST_F(SoundCtrlTest, BgmCtrlStartsMenuTrackAndFadesToAnother) {
    SceneObject& obj = World::Create("Bgm");
    auto& bgm = obj.Add<BgmCtrl>();
    // First login: the saved volume becomes 1.
    EXPECT_FLOAT_EQ(Settings::GetFloat("AudioVol", -1.0f), 1.0f);
    auto menu = RequestsFor("Music/Menu");
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_FLOAT_EQ(menu[0].volume, 1.0f);
    EXPECT_EQ(bgm.GetBmgAS(), obj.Get<AudioSource>());
    EXPECT_EQ(bgm.bgmIndex, EBgmIndex::MENU);

    bgm.SwitchBgmByIndex(EBgmIndex::GAME_LXL);
    // 1.0 down at 0.8 a second: 1.25 s.
    Frames(70);
    EXPECT_TRUE(RequestsFor("Music/Game").empty());
    Frames(10);
    auto game = RequestsFor("Music/Game");
    ASSERT_EQ(game.size(), 1u);
    EXPECT_FLOAT_EQ(game[0].volume, 1.0f);
    EXPECT_EQ(bgm.bgmIndex, EBgmIndex::GAME_LXL);
}

TEST_F(SoundCtrlTest, BgmCtrlUsesSavedVolumeAfterFirstLogin) {
    // Both are saved before the control is added, since it reads them then. Without the flag the
    // volume would be set to 1, as in the test above.
    Settings::SetBool("NotFirstLogin", true);
    Settings::SetFloat("AudioVol", 0.4f);
    World::Create("Bgm").Add<BgmCtrl>();
    auto menu = RequestsFor("Music/Menu");
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_FLOAT_EQ(menu[0].volume, 0.4f);
}
