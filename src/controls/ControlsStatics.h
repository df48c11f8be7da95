#pragma once
namespace rs {
// Forgets the input manager (its object dies with the world).
void ResetControlsStatics();
}  // namespace rs
