#pragma once
// A sound source on a scene object: a clip (a sound resource such as "Sounds/Combo" or
// "Music/Game"), volume, loop and mute, played and stopped. What is heard comes from the audio
// back end (SDL_mixer in a window, a silent one headless).
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"

namespace rs {

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool mute = false;

    void Play();
    // Plays a clip once over whatever this source plays (effects).
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
    void Stop();
    bool IsPlaying() const;
    // Pushes volume and mute changes to the back end (called every frame by LateUpdate too).
    void Apply();

    void LateUpdate(float dt) override;
    void OnHide() override;
    void OnDestroy() override;

    int Channel() const { return mChannel; }

private:
    int mChannel = -1;
    bool mPlaying = false;
};

// The back end the sources speak to. The default one is silent and only keeps count.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Returns a channel id, or -1 when the clip cannot be played.
    virtual int Play(const std::string& clip, float volume, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual bool IsPlaying(int channel) const = 0;

    static AudioBackend& Current();
    // Installs a back end (nullptr restores the silent one). Not owned.
    static void Install(AudioBackend* backend);
};

// Silent back end: remembers what was asked, so tests can check it. A clip without a loop
// "plays" for a fixed time.
class NullAudioBackend : public AudioBackend {
public:
    struct Request {
        std::string clip;
        float volume;
        bool loop;
    };
    int Play(const std::string& clip, float volume, bool loop) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    bool IsPlaying(int channel) const override;
    const std::vector<Request>& Requests() const { return mRequests; }
    void ClearRequests() { mRequests.clear(); }

private:
    std::vector<Request> mRequests;
    std::vector<std::pair<int, bool>> mChannels;  // channel, looping
    int mNext = 1;
};

}  // namespace rs
