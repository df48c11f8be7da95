#pragma once
namespace rs {
// Clears the menus' statics: the panel holder, the services context and the start-up jump flag,
// the blackout, the loading screen's scene names, the managers' instances and hooks, the rating
// prompt's counter and the map checks.
void ResetMenusStatics();
}  // namespace rs
