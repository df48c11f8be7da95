#pragma once
namespace rs {
// Clears the board model's process-wide state: the ball diameter, image caches, the editor flag,
// the ball theme, the board's service hooks, the fish manager and the background.
void ResetBoardStatics();
}  // namespace rs
