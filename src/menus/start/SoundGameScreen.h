#pragma once
// The offline award wheel on the start menu: the wheel and its shadow (turned by SoundGame), a
// pointer, the rotations collected on the hub, the collect button ("WheelTakeBtn") that pays the
// prizes in the reward popup, and the help button ("WheelHelpBtn") with the wheel's guide.
#include "platform/math/Vec.h"
#include "platform/scene/Component.h"

namespace rs {

class Button;
class SceneObject;
class SoundGame;
class Text;

namespace SoundGameScreen {

inline constexpr const char* kTakeBtn = "WheelTakeBtn";
inline constexpr const char* kHelpBtn = "WheelHelpBtn";

// Builds the wheel on `canvas` around `centre` (canvas units from the top left), `radius` wide.
SoundGame& Build(SceneObject& canvas, Vec2 centre, float radius);
// The collect button: takes the award and shows what it paid.
void Take(SoundGame& wheel);

}  // namespace SoundGameScreen

// Keeps the hub's count and the collect button in step with the wheel.
class SoundGameView : public Component {
public:
    SoundGame* wheel = nullptr;
    Text* count = nullptr;
    Text* caption = nullptr;
    Button* take = nullptr;
    void Update(float dt) override;
};

}  // namespace rs
