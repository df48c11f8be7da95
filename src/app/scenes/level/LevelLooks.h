#pragma once
// What the window shows of the level beyond the rules' objects: the aiming arrow, the laser line
// with its marker and launch glow, the queue's slot plates, the intro's level number, the trail's
// colour and the colour-blind symbols (C toggles them). One object of it joins every "Game" scene.
#include "app/scenes/level/ColorBlindMode.h"
#include "platform/scene/Component.h"

namespace rs {
class LineRenderer;
class SceneObject;
class Text;
}  // namespace rs

namespace rs::app {

class LevelLooks : public Component {
public:
    void Update(float dt) override;
    void LateUpdate(float dt) override;

    // Adds the looks to the current scene.
    static void AddToScene();

private:
    void Decorate();
    void UpdateIntro();
    void UpdateAim();
    void UpdateTrail();

    SceneObject* mArrowSprite = nullptr;
    LineRenderer* mLaser = nullptr;
    Text* mIntro = nullptr;
    float mTime = 0;
    float mIntroTime = 0;
    bool mDecorated = false;
    ColorSymbols mSymbols;
};

}  // namespace rs::app
