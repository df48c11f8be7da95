#pragma once
namespace rs {
// Clears the board model's process-wide state: the ball diameter, image caches, the editor flag,
// the ball theme and the board's service hooks.
void ResetBoardStatics();
}  // namespace rs
