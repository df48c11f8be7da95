#pragma once
namespace rs {
// Clears the menus' statics: the panel holder, the start-up jump flag and the blackout.
void ResetMenusStatics();
}  // namespace rs
