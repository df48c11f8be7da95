/*
 * Plays one track at a time on a single AudioSource, starting with the first of the list. A switch
 * runs as a routine that lowers the volume frame by frame and then starts the new track at the
 * saved volume.
 */
#include "audio/BgmCtrl.h"

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/loop/Time.h"
#include "platform/routine/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/settings/Settings.h"

namespace rs {

void BgmCtrl::OnCreate() {
    audioSrc = Object().Get<AudioSource>();
    if (!audioSrc) audioSrc = &Object().Add<AudioSource>();
    bgmIndex = EBgmIndex::MENU;
    // Until the login flag is stored, the saved volume is set to 1 on every creation.
    if (!Settings::GetBool(kNotFirstLoginKey, false)) Settings::SetFloat(kAudioVolKey, 1.0f);
    audioSrc->volume = Settings::GetFloat(kAudioVolKey, 0.0f);
    audioSrc->clip = bgmList.empty() ? std::string{} : bgmList[0];
    audioSrc->Play();
}

void BgmCtrl::SwitchBgmByIndex(EBgmIndex index) { StartRoutine(Object(), FadeAndSwitch(index)); }

Routine BgmCtrl::FadeAndSwitch(EBgmIndex index) {
    while (audioSrc->volume > 0) {
        Log::Info(fmt::format("audioSrc.volume------{}", audioSrc->volume));
        audioSrc->volume -= Time::DeltaTime() * fadeSpeed;
        audioSrc->Apply();
        co_await NextFrame();
    }
    const auto i = static_cast<std::size_t>(index);
    // A negative index becomes a huge unsigned value, so this one test catches both ends. bgmIndex
    // and the clip then stay as they were.
    if (i >= bgmList.size()) {
        Log::Error(fmt::format("BgmCtrl:No track at index {}", static_cast<int>(index)));
        co_return;
    }
    bgmIndex = index;
    audioSrc->clip = bgmList[i];
    audioSrc->volume = Settings::GetFloat(kAudioVolKey, 0.0f);
    audioSrc->Play();
}

}  // namespace rs
