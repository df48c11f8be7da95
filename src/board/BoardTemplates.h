#pragma once
// The templates of board objects: "BallPrefabs/Ball" and "BallPrefabs/Center".
namespace rs {

// The centre template's own scale; the board multiplies it by the screen scale ratio.
inline constexpr float kCenterTemplateScale = 1.0f;
// The centre picture's radius in its local units (a 160-pixel picture at 100 pixels per unit).
inline constexpr float kCenterRadius = 0.8f;

// Registers the board's templates (idempotent).
void RegisterBoardTemplates();

}  // namespace rs
