#pragma once
// What scripts, tools and tests ask of a running level: where it is, how it stands, where the
// launch point is on the canvas, and the greedy bot's shots.
#include <string>

#include "platform/math/Vec.h"

namespace rs {

// The active scene's name ("Game", "Menu", …), empty before any scene.
std::string CurrentSceneName();
// The level machine's current state ("Ready", "Game", "Result"), empty outside a level.
std::string CurrentStateName();
// One JSON line: scene, state, level, result, stars, queue, balls on the board.
std::string StatusJson();
// The launch point in canvas coordinates (720x1280, origin bottom-left, y up, as touches are).
Vec2 LaunchPointCanvas();
// The world point a shot at `aim` degrees from straight up (negative to the left) is fired at.
Vec3 AimTarget(float aim);
// The canvas point a finger is lifted at to shoot at that aim.
Vec2 AimCanvasPoint(float aim);
// Lets the greedy bot take the next n shots as soon as the shooter can shoot (n <= 0 stops it).
void BotTakeShots(int n);
// Shots the bot still has to take.
int BotShotsLeft();
// The bot's aim for the shot about to be taken; NaN when nothing can be shot now.
float BotChooseAim();
// Forgets the bot driver (its object dies with the world).
void ResetBotDriver();

}  // namespace rs
