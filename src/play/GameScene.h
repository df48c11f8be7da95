#pragma once
// The level scene "Game": the camera, the level machine with its states "Ready", "Game" and
// "Result", the walls along the interface panels of the 720x1280 portrait layout, and the
// shooter with its queue slots. The same scene is built headless and in a window.
#include "platform/math/Vec.h"
#include "play/Walls.h"

namespace rs {

struct GameSceneLayout {
    static constexpr Vec2 kCanvas{720.0f, 1280.0f};
    // Top bar (level number, score), bottom bar (shooter queue, item buttons), thin side rails.
    static constexpr UIRect kUpPanel{{0.0f, 560.0f}, {720.0f, 160.0f}};
    static constexpr UIRect kDownPanel{{0.0f, -520.0f}, {720.0f, 240.0f}};
    static constexpr UIRect kLeftPanel{{-356.0f, 0.0f}, {8.0f, 1280.0f}};
    static constexpr UIRect kRightPanel{{356.0f, 0.0f}, {8.0f, 1280.0f}};
    static constexpr int kQueueSlots = 5;
    static constexpr float kWallRange = 7.5f;
    // Camera size once the walls are placed, and the bottom wall's inner face, in the world.
    static float CameraSize();
    static float BottomFaceY();
    // Height of the shooter's first slot, where every shot leaves from.
    static float LaunchY();
};

// Registers the scene "Game" and the template "BallPrefabs/FlyBall" (idempotent).
void RegisterGameScene();
// Builds the scene's objects into the current world.
void BuildGameScene();

}  // namespace rs
