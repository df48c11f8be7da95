#include "Registry.h"
namespace rs::art {
void AddFishArt(Registry&) {}
void AddEffectArt(Registry&) {}
void AddInterfaceArt(Registry&) {}
void AddSoundEffects(Registry&) {}
void AddMusic(Registry&) {}
}
