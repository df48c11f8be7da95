#pragma once
// The level in the window: the scene "Game" with its interface, the looks the headless level
// leaves out (aiming arrow and laser, slot plates, effects, the ball trail, colour-blind symbols),
// what scripts ask of it, and a "Menu" that is the title screen until the menus exist.
#include <string>

namespace rs::app {

inline constexpr const char* kLevelScene = "Game";

// Registers "Game" (with its interface and looks) and "Menu" (the title for now). Idempotent.
void RegisterLevelScenes();
// Loads the level's data and makes it the current level; the caller opens "Game".
void PrepareLevel(int level);
// Opens the current level through the screen blackout (the title's Play button).
void PlayCurrentLevel();
// Sets the ScriptHooks from the level: state, status, launch point, the greedy bot's aim.
void InstallLevelHooks();

// Which bot aims for `bot N` and --bot: "greedy" (the sim's) or "reckless" (plays to lose).
// False for an unknown name.
bool SetBotStyle(const std::string& style);

// Colour-blind mode: a symbol on every colour's balls. Saved under "ColorBlindMode".
bool ColorBlindMode();
void SetColorBlindMode(bool on);
// Switches it on for this run when asked on the command line (saved too).
void SetColorBlindOverride(bool on);

}  // namespace rs::app
