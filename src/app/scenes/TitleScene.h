#pragma once
// The title screen that `reefspin play` opens until the menus exist: an underwater background
// (the generated "SceneBg/Reef01" picture when the assets have it, a drawn gradient otherwise),
// the game's name, a turning ring of balls and rising bubbles, and Play for the current level.
namespace rs::app {

// Registers the scene "Title" with the scene flow.
void RegisterTitleScene();

}  // namespace rs::app
