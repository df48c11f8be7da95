/*
 * Keeps pointers to the AudioSources of its own object and mutes them by SoundMgr's static
 * switches, once at creation and again on every change event. Playing and stopping work on that
 * same list.
 */
#include "audio/SoundCtrl.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"
#include "events/EventMgr.h"

namespace rs {

void SoundCtrl::OnCreate() {
    mAudioSrc.clear();
    for (const auto& c : Object().Components())
        if (auto* src = dynamic_cast<AudioSource*>(c.get())) mAudioSrc.push_back(src);
    ApplySwitches();
    EventMgr::AddEventHandler("OnSndOnOffChanged", EventCallBack::Of(this, &SoundCtrl::OnSndOnOffChanged));
}

void SoundCtrl::OnDestroy() {
    // Names the same target and method as the registration, since the handler is bound to this
    // object and must not outlive it.
    EventMgr::RemoveEventHandler("OnSndOnOffChanged", EventCallBack::Of(this, &SoundCtrl::OnSndOnOffChanged));
}

void SoundCtrl::OnSndOnOffChanged() { ApplySwitches(); }

void SoundCtrl::ApplySwitches() {
    const bool muted = mSoundType == ESoundType::EST_Music ? !SoundMgr::mMusicOn : !SoundMgr::mSndEffectOn;
    for (AudioSource* src : mAudioSrc) {
        src->mute = muted;
        src->Apply();
    }
}

void SoundCtrl::PlayClip(const std::string& clip, bool /*loop*/) {
    // Also keeps the modulo below from dividing by zero.
    if (mAudioSrc.empty()) return;
    // Sources are used in turn so that a new clip does not cut off the last one.
    curClipIdx = (curClipIdx + 1) % static_cast<int>(mAudioSrc.size());
    // The index moves before use, so with three sources the first clips go to sources 1, 2 and 0.
    AudioSource* src = mAudioSrc[static_cast<std::size_t>(curClipIdx)];
    src->clip = clip;
    src->loop = false;
    src->Play();
}

void SoundCtrl::StopClip(const std::string& clip) {
    for (AudioSource* src : mAudioSrc)
        if (src->clip == clip) {
            src->Stop();
            // Ends at the first match, so a second source holding the same clip plays on.
            return;
        }
}

void SoundCtrl::StopAll() {
    for (AudioSource* src : mAudioSrc) src->Stop();
}

}  // namespace rs
