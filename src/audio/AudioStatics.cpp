/*
 * Passes the reset on to SoundMgr, which holds the static state.
 */
#include "audio/AudioStatics.h"

#include "audio/SoundMgr.h"

namespace rs {

void ResetAudioStatics() { SoundMgr::ResetStatics(); }

}  // namespace rs
