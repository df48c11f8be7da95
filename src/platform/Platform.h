#pragma once
namespace rs {
// Destroys every scene object and clears every static state of the engine layer: routines,
// tweens, pools, the frame loop and time, the random source (back to its default seed) and the
// resource caches, the physics world (reinstalled empty), the settings store (closed without a
// flush), the clock, the analytics, link and notification services and the data cipher's keys. Scene builders and
// templates stay registered.
void ResetPlatform();
}  // namespace rs
