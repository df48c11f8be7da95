/*
 * Empty registration functions that leave the registry untouched; AddSoundEffects is also defined
 * in SoundFx.cpp, so the two files cannot be linked together.
 */
#include "Registry.h"
namespace rs::art {
void AddInterfaceArt(Registry&) {}
void AddSoundEffects(Registry&) {}
void AddMusic(Registry&) {}
}
