#pragma once
// Mutes the extra sound sources of an object by the music or the effects switch, and plays clips
// on them in turn.
#include <string>
#include <vector>

#include "audio/SoundMgr.h"
#include "platform/scene/Component.h"

namespace rs {

class AudioSource;

class SoundCtrl : public Component {
public:
    ESoundType mSoundType = ESoundType::EST_Sound;
    std::vector<AudioSource*> mAudioSrc;
    int curClipIdx = 0;

    // Collects the sources of the object (add them before this component), applies the
    // switches and listens for "OnSndOnOffChanged".
    void OnCreate() override;
    void OnDestroy() override;

    void PlayClip(const std::string& clip, bool loop);
    void StopClip(const std::string& clip);
    void StopAll();
    void ApplySwitches();

private:
    void OnSndOnOffChanged();
};

}  // namespace rs
