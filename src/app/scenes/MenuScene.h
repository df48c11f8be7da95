#pragma once
// The scenes around the levels in the window: "Loading" (the loading screen and the start-up
// routine, menus/flow) and "Menu" (start menu and level page, menus/) with the guide overlay of
// the level pages, and what scripts ask of the menu (its state, open panels, level buttons).
namespace rs::app {

// Registers "Loading" and "Menu" with the scene flow. Idempotent.
void RegisterMenuScenes();

}  // namespace rs::app
