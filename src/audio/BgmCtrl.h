#pragma once
// A scene's own music player with a list of tracks and a fade-and-switch between them. It does
// not look at the music switch; a SoundCtrl of type EST_Music on its object does.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace rs {

class AudioSource;
class Routine;

enum class EBgmIndex : int { MENU = 0, GAME_LXL = 1, GAME_SL = 2 };

class BgmCtrl : public Component {
public:
    std::vector<std::string> bgmList{"Music/Menu", "Music/Game", "Music/Game2"};
    AudioSource* audioSrc = nullptr;
    EBgmIndex bgmIndex = EBgmIndex::MENU;
    float fadeSpeed = 0.8f;
    bool musicStarted = false;

    static constexpr const char* kAudioVolKey = "AudioVol";
    static constexpr const char* kNotFirstLoginKey = "NotFirstLogin";

    // Uses the object's AudioSource (adds one when there is none) and starts the menu track.
    void OnCreate() override;
    void SwitchBgmByIndex(EBgmIndex index);
    void StartPlayMusic() { musicStarted = true; }
    AudioSource* GetBmgAS() const { return audioSrc; }

private:
    Routine FadeAndSwitch(EBgmIndex index);
};

}  // namespace rs
