#pragma once
namespace rs {
// Clears the sound manager's instance and switches.
void ResetAudioStatics();
}  // namespace rs
