// Where each part of the art registers the painters of the names it draws.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"

namespace rs::art {

struct Audio {
    int rate = 22050;
    std::vector<float> samples;  // mono, -1..1
};

struct Registry {
    std::map<std::string, std::function<Canvas()>> images;
    std::map<std::string, std::function<Audio()>> sounds;
};

void AddBallArt(Registry& r);
void AddFishArt(Registry& r);
void AddBackgroundArt(Registry& r);
void AddEffectArt(Registry& r);
void AddInterfaceArt(Registry& r);
void AddSoundEffects(Registry& r);
void AddMusic(Registry& r);
void AddIconArt(Registry& r);
// The application icon as SVG (IconArt.cpp); false when the file could not be written.
bool WriteScalableIcon(const std::string& path);

// Output helpers (ImageIO.cpp); false with a message on stderr when writing fails.
bool SavePng(const Canvas& c, const std::string& path);
bool SaveWav(const Audio& a, const std::string& path);

}  // namespace rs::art
