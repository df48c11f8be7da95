#pragma once
// The living part of the title screens: a ring of balls turning about a centre ball, as on the
// board, and bubbles rising behind. Drawn with the generated ball art, or with plain discs and a
// glint where the art is missing.
#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class SceneObject;

namespace ReefLife {

// Adds the bubbles, the centre and two rings (radii 135 and 205 canvas units) to `canvas`.
void Add(SceneObject& canvas, Vec2 ringCentre, float scale = 1.0f);

}  // namespace ReefLife
}  // namespace rs
