#pragma once
// The one long-lived sound manager: named effects on a single effect source (a new effect cuts
// off the one playing), one music track per scene with a cross-fade on scene loads, a fade-out
// at the end of a level, and the two saved switches. Static operations do nothing without an
// instance.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace rs {

class AudioSource;

enum class ESoundType : int { EST_Sound = 0, EST_Music = 1 };

class SoundMgr : public Component {
public:
    struct BgmConfig {
        std::string m_SceneName;
        std::string m_Music;  // track resource, "Music/Game"
    };
    struct SfxConfig {
        std::string m_SfxName;
        std::string m_Sfx;  // sound resource, "Sounds/Combo"
    };

    static inline SoundMgr* mInstance = nullptr;
    static inline bool mMusicOn = true;
    static inline bool mSndEffectOn = true;

    static constexpr const char* kMusicOnKey = "mMusicOn";
    static constexpr const char* kSndEffectOnKey = "mSndEffectOn";
    static constexpr float kMusicVolume = 0.7f;
    static constexpr float kFadeFloor = 0.1f;

    AudioSource* musicSource = nullptr;
    AudioSource* soundSource = nullptr;
    // Set with the scene; DefaultBgmConfig / DefaultSfxConfig name every track and effect the
    // game plays.
    std::vector<BgmConfig> m_BgmConfig = DefaultBgmConfig();
    std::vector<SfxConfig> m_SfxConfig = DefaultSfxConfig();
    std::map<std::string, std::string> mBgmDic;
    std::map<std::string, std::string> mSfxDic;

    static std::vector<BgmConfig> DefaultBgmConfig();
    static std::vector<SfxConfig> DefaultSfxConfig();

    // Unknown names log "SoundMgr:No sfx named:" and play nothing.
    static void PlaySoundEffect(const std::string& sfxName, float volume);
    // Set, save and announce ("OnSndOnOffChanged") a switch; the source is muted while off.
    static void SetMusic(bool on);
    static void SetSndEffect(bool on);
    // The track configured for a scene.
    static void PlayMusic(const std::string& sceneName, bool crossFade);
    // A track by resource name; nothing when it is already playing.
    static void PlayMusicClip(const std::string& clip, bool crossFade);
    static void StopMusic(bool fadeOut);

    // Reads the switches from the settings store (missing means on).
    static void ReadSwitches();
    static void ResetStatics();

    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(const std::string& sceneName);
    void StopMusicRoutines();
    Routine CrossFade(std::string clip);
    Routine FadeOut();
    std::vector<RoutineHandle> mMusicRoutines;
    bool mFadingOut = false;
    std::uint64_t mSceneListener = 0;
};

}  // namespace rs
