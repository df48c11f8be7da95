/*
 * Starts, stops and adjusts a source's sound through one process-wide back end, or through a
 * silent recorder while none is installed. A source holds at most one channel id: playing again
 * first stops the old channel, and LateUpdate pushes volume and mute to the current one. One-shots
 * go straight to the back end and their id is dropped, so Stop and Apply do not reach them.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

namespace rs {
namespace {
NullAudioBackend& Silent() {
    static NullAudioBackend b;
    return b;
}
AudioBackend* gBackend = nullptr;
}  // namespace

AudioBackend& AudioBackend::Current() { return gBackend ? *gBackend : Silent(); }
void AudioBackend::Install(AudioBackend* backend) { gBackend = backend; }

int NullAudioBackend::Play(const std::string& clip, float volume, bool loop) {
    mRequests.push_back({clip, volume, loop});
    const int ch = mNext++;
    if (loop) mChannels.emplace_back(ch, true);
    return ch;
}

void NullAudioBackend::Stop(int channel) {
    mChannels.erase(std::remove_if(mChannels.begin(), mChannels.end(), [&](auto& c) { return c.first == channel; }),
                    mChannels.end());
}

void NullAudioBackend::SetVolume(int, float) {}

bool NullAudioBackend::IsPlaying(int channel) const {
    return std::any_of(mChannels.begin(), mChannels.end(), [&](auto& c) { return c.first == channel; });
}

void AudioSource::Play() {
    Stop();
    if (clip.empty()) return;
    // A muted clip still starts, at volume 0, so that Apply can make it heard later without a
    // restart.
    mChannel = AudioBackend::Current().Play(clip, mute ? 0.0f : volume, loop);
    mPlaying = mChannel >= 0;
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    if (clipName.empty()) return;
    AudioBackend::Current().Play(clipName, mute ? 0.0f : volume * volumeScale, false);
}

void AudioSource::Stop() {
    if (mChannel >= 0) AudioBackend::Current().Stop(mChannel);
    mChannel = -1;
    mPlaying = false;
}

bool AudioSource::IsPlaying() const { return mChannel >= 0 && AudioBackend::Current().IsPlaying(mChannel); }

void AudioSource::Apply() {
    if (mChannel >= 0) AudioBackend::Current().SetVolume(mChannel, mute ? 0.0f : volume);
}

void AudioSource::LateUpdate(float) { Apply(); }
void AudioSource::OnHide() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace rs
