// Text drawn with DejaVu Sans Bold, for the logo, compliments and button captions.
#pragma once

#include <string>

#include "Canvas.h"

namespace rs::art {

// The text on a transparent picture just large enough for it: fill shaded from top to bottom
// colour, with an outline of outlinePx. Without the font, a blank 1x1 picture (logged once).
Canvas RenderText(const std::string& text, int ptSize, Rgba top, Rgba bottom, Rgba outline, int outlinePx);
bool TextAvailable();
void ShutdownText();

}  // namespace rs::art
