#pragma once
// Builds the start menu under the menu machine: the reef, the game's name over a turning ring of
// balls and rising bubbles, Start and Quit, the player's invite code, and the settings panel with
// the language switch.
namespace rs {

class Menu_Start;
class SceneObject;

namespace StartMenuScreen {

// The state object "Start" under `machine`; its canvas is hidden until the state shows.
Menu_Start& Build(SceneObject& machine);

}  // namespace StartMenuScreen
}  // namespace rs
