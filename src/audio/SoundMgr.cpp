/*
 * Runs the game's music and named effects through two AudioSources on one object, which the static
 * calls reach through mInstance. OnCreate publishes the instance, reads the switches and adds the
 * sources; Start fills the name maps, listens for scene loads and applies the switches. A scene
 * load looks up its track and cross-fades to it. Fades are routines that share the music source's
 * volume, so the running ones are stopped before another starts.
 */
#include "audio/SoundMgr.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/settings/Settings.h"
#include "events/EventMgr.h"

namespace rs {

std::vector<SoundMgr::BgmConfig> SoundMgr::DefaultBgmConfig() {
    return {{"Menu", "Music/Menu"}, {"Game", "Music/Game"}};
}

std::vector<SoundMgr::SfxConfig> SoundMgr::DefaultSfxConfig() {
    std::vector<std::string> names{"ShootNormal", "ShootLaser",  "UseLaserItem", "UseSpinItem", "IcyBomb",
                                   "IceBreak",    "Combo",       "Compliment1",  "Compliment2", "Compliment3",
                                   "SplitBall",   "CenterBreak", "Win",          "Lose",        "FishInCenter",
                                   "GetItem",     "Transition",  "ButtonClick"};
    for (int n = 1; n <= 7; ++n) names.push_back("BallHit" + std::to_string(n));
    for (int n = 1; n <= 3; ++n) names.push_back("StarDing" + std::to_string(n));
    std::vector<SfxConfig> config;
    config.reserve(names.size());
    // The effect's name is also its resource name: "BallHit3" maps to "Sounds/BallHit3".
    for (auto& n : names) config.push_back({n, "Sounds/" + n});
    return config;
}

void SoundMgr::ReadSwitches() {
    mMusicOn = Settings::GetInt(kMusicOnKey, 1) > 0;
    mSndEffectOn = Settings::GetInt(kSndEffectOnKey, 1) > 0;
}

void SoundMgr::ResetStatics() {
    mInstance = nullptr;
    mMusicOn = true;
    mSndEffectOn = true;
}

void SoundMgr::OnCreate() {
    mInstance = this;
    ReadSwitches();
    musicSource = &Object().Add<AudioSource>();
    soundSource = &Object().Add<AudioSource>();
}

// The name maps are empty until this has run, so an effect asked for between OnCreate and Start is
// logged as unknown.
void SoundMgr::Start() {
    musicSource->loop = true;
    soundSource->loop = false;
    // The first entry of a name wins.
    for (const auto& c : m_BgmConfig) mBgmDic.try_emplace(c.m_SceneName, c.m_Music);
    for (const auto& c : m_SfxConfig) mSfxDic.try_emplace(c.m_SfxName, c.m_Sfx);
    // The listener captures this, so its id is kept for OnDestroy to remove it.
    mSceneListener = World::AddSceneLoadedListener([this](const std::string& scene) { OnSceneLoaded(scene); });
    // Passing the values just read through the setters mutes the new sources as needed and tells
    // the listening SoundCtrls.
    SetMusic(mMusicOn);
    SetSndEffect(mSndEffectOn);
}

void SoundMgr::OnDestroy() {
    // Zero means that Start never registered a listener.
    if (mSceneListener) World::RemoveSceneLoadedListener(mSceneListener);
    mSceneListener = 0;
    // Leaves the pointer alone when another manager has since taken it over.
    if (mInstance == this) mInstance = nullptr;
}

void SoundMgr::OnSceneLoaded(const std::string& sceneName) {
    // A scene without an entry lets the current music play on.
    if (mBgmDic.contains(sceneName)) PlayMusic(sceneName, true);
}

void SoundMgr::PlaySoundEffect(const std::string& sfxName, float volume) {
    if (!mInstance) return;
    auto it = mInstance->mSfxDic.find(sfxName);
    if (it == mInstance->mSfxDic.end()) {
        Log::Error("SoundMgr:No sfx named:" + sfxName);
        return;
    }
    // One effect source: a new effect cuts off the one playing.
    AudioSource& src = *mInstance->soundSource;
    src.volume = volume;
    src.clip = it->second;
    src.Play();
}

void SoundMgr::SetMusic(bool on) {
    if (!mInstance) return;
    // Must be set before the event is fired, because SoundCtrl reads this switch in its handler.
    mMusicOn = on;
    Settings::SetInt(kMusicOnKey, on ? 1 : 0);
    Settings::Flush();
    EventMgr::FireEvent("OnSndOnOffChanged", std::string{});
    // Off mutes the source without stopping it, so track changes and fades still take place.
    mInstance->musicSource->mute = !on;
    mInstance->musicSource->Apply();
}

void SoundMgr::SetSndEffect(bool on) {
    if (!mInstance) return;
    mSndEffectOn = on;
    Settings::SetInt(kSndEffectOnKey, on ? 1 : 0);
    Settings::Flush();
    EventMgr::FireEvent("OnSndOnOffChanged", std::string{});
    mInstance->soundSource->mute = !on;
    mInstance->soundSource->Apply();
}

void SoundMgr::PlayMusic(const std::string& sceneName, bool crossFade) {
    if (!mInstance) return;
    Log::Info("PlayMusic");
    auto it = mInstance->mBgmDic.find(sceneName);
    if (it == mInstance->mBgmDic.end()) {
        Log::Error("SoundMgr.Play:SceneName Not found :" + sceneName);
        return;
    }
    PlayMusicClip(it->second, crossFade);
}

void SoundMgr::PlayMusicClip(const std::string& clip, bool crossFade) {
    if (!mInstance) return;
    AudioSource& src = *mInstance->musicSource;
    // The same track fading out (the end of a level that goes on after all) is brought back.
    if (src.clip == clip && src.IsPlaying() && !mInstance->mFadingOut) return;
    Log::Info("Play Music:" + clip);
    // A fade still running would otherwise stop or retune the new track.
    mInstance->StopMusicRoutines();
    if (crossFade) {
        mInstance->mMusicRoutines.push_back(StartRoutine(mInstance->Object(), mInstance->CrossFade(clip)));
    } else {
        src.clip = clip;
        src.Play();
    }
}

void SoundMgr::StopMusic(bool fadeOut) {
    if (!mInstance) return;
    mInstance->StopMusicRoutines();
    if (fadeOut) {
        // Set after StopMusicRoutines, which clears it. While it is set, PlayMusicClip restarts
        // even the track that is playing.
        mInstance->mFadingOut = true;
        mInstance->mMusicRoutines.push_back(StartRoutine(mInstance->Object(), mInstance->FadeOut()));
    }
    else
        mInstance->musicSource->Stop();
}

void SoundMgr::StopMusicRoutines() {
    for (const RoutineHandle& h : mMusicRoutines) h.Stop();
    mMusicRoutines.clear();
    mFadingOut = false;
}

// Takes the name by value: the routine outlives the call that started it, and a reference could
// dangle after the first wait.
Routine SoundMgr::CrossFade(std::string clip) {
    AudioSource& src = *musicSource;
    float v = src.volume;
    if (src.IsPlaying()) {
        // The volume moves by 1 per second, so from 0.7 down to 0.1 takes about 0.6 s. With the
        // 0.1 s pause and the same climb back, a full cross-fade lasts about 1.3 s. It starts from
        // the present volume, so an interrupted fade does not jump.
        while (v > kFadeFloor) {
            v = std::max(v - Time::DeltaTime(), 0.0f);
            src.volume = v;
            src.Apply();
            co_await NextFrame();
        }
    }
    src.Stop();
    co_await WaitSeconds(0.1f);
    v = kFadeFloor;
    src.volume = v;
    src.clip = clip;
    src.Play();
    while (v < kMusicVolume) {
        v = std::min(v + Time::DeltaTime(), kMusicVolume);
        src.volume = v;
        src.Apply();
        co_await NextFrame();
    }
}

Routine SoundMgr::FadeOut() {
    AudioSource& src = *musicSource;
    float v = src.volume;
    // Goes down to silence, not to kFadeFloor, as no new track follows.
    while (v > 0) {
        v = std::max(v - Time::DeltaTime(), 0.0f);
        src.volume = v;
        src.Apply();
        co_await NextFrame();
    }
    src.Stop();
    // From here on the fade no longer counts as running.
    mFadingOut = false;
}

}  // namespace rs
