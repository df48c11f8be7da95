#pragma once
// Between the interface canvas and the world: the result stars and the score bar's marks sit on
// the canvas, while the centre fish swim to them and effects appear at them in the world.
#include <string>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace rs {

class Graphic;
class Image;
class SceneObject;
class UiRect;

namespace UiWorld {

// A canvas point in the world (on the plane z = 0) through the main camera; the point itself
// when there is no camera.
Vec3 CanvasToWorld(Vec2 canvasPoint);
// The centre of an interface object's rectangle in the world.
Vec3 CenterOf(const SceneObject& uiObject);
// World units to canvas units at the main camera's scale.
float WorldToCanvasLength(float worldLength);
// Sets a picture; a missing one keeps the image's plain colour.
void SetPicture(Image& image, const std::string& sprite);

}  // namespace UiWorld

// Fades an interface object and everything under it as one: each graphic keeps its own opacity,
// multiplied by the group's. The group's object should carry no graphic of its own.
class FadeGroup : public Component, public IFadeable {
public:
    // Records the graphics below and their opacities (again after children were added).
    void Capture();
    float GetAlpha() const override { return mAlpha; }
    void SetAlpha(float alpha) override;

private:
    struct Entry {
        Graphic* graphic;
        float base;
    };
    std::vector<Entry> mEntries;
    float mAlpha = 1.0f;
    bool mCaptured = false;
};

}  // namespace rs
