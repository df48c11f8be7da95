#pragma once
// The builders of the scenes the menus own: "Loading" (the loading screen and the start-up
// routine) and "Menu" (the menu machine with the start menu and the level page, the rating
// prompt, and the guard that sends a scene opened without the global objects to "Loading").
// The scene set-up registers them and adds what lives in higher folders (the guide overlay).
#include <string>

namespace rs::MenuScenes {

inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kMenuScene = "Menu";
// Which level page the menu installs: "zones" (the default) or "routes".
inline constexpr const char* kLevelPageKey = "LevelPage";
// The rating prompt's store addresses, by channel.
inline constexpr const char* kDesktopStoreUrl = "https://flathub.org/apps/io.github.reefspin.Reefspin";

void BuildLoadingScene();
void BuildMenuScene();
// The level page the setting names ("zones" when unset or unknown).
std::string LevelPage();

}  // namespace rs::MenuScenes
