// The glossy-sphere shading shared by balls, icons and effects.
#pragma once

#include "Canvas.h"

namespace rs::art {

struct SphereHit {
    float nx = 0, ny = 0, nz = 0;  // surface normal, y pointing down the picture
    float sd = 0;                  // signed distance to the outline, pixels
};

SphereHit SphereAt(Vec2 p, Vec2 c, float r);
Rgba ShadeSphere(const SphereHit& h, Rgba base, float gloss);
void DrawSphere(Canvas& cv, Vec2 c, float r, Rgba base, float gloss);
Rgba BallBaseColour(int colour);  // 1..10
Canvas CenterBall(bool shineOnly);

}  // namespace rs::art
