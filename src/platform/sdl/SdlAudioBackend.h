#pragma once
// Sound on SDL_mixer: one music stream (clips under "Music/") and a set of effect channels. Clips
// are WAV files in the asset folder ("<asset dir>/<clip>.wav"). Without a sound device the game
// runs silently and says so once.
#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"

namespace rs::sdl {

class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Opens the device; false when there is none (then keep the silent back end).
    bool Open();
    void Close();

    int Play(const std::string& clip, float volume, bool loop) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    bool IsPlaying(int channel) const override;

    struct Impl;

private:
    std::unique_ptr<Impl> mImpl;
};

}  // namespace rs::sdl
