/*
 * Hands a button press to SoundMgr as a named effect.
 */
#include "audio/PlayButtonClickSound.h"

#include "audio/SoundMgr.h"

namespace rs {

void PlayButtonClickSound::OnClick() const {
    if (!m_SoundName.empty()) SoundMgr::PlaySoundEffect(m_SoundName, 1.0f);
}

}  // namespace rs
