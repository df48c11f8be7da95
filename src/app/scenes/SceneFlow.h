#pragma once
// Which scene opens next, in one place. Every scene of the program is registered here by name and
// opened by name: at once for the first scene of a run (`OpenNow`), behind the 1.5 s screen
// blackout otherwise (`LoadScene`). A level opens through `OpenLevel`, which first makes sure the
// level can be played. Requests from the game folders below (the return from a level or its result
// screen to the menu) come here through the hooks `Install` sets.
//
// The scenes: "Loading" (first: the loading screen, which opens the next scene), "Menu" (start
// menu and level page), "Game" (one level), and "Title" (the old title screen, for designers).
#include <functional>
#include <string>
#include <string_view>

namespace rs::app::SceneFlow {

inline constexpr const char* kTitle = "Title";
inline constexpr const char* kLoading = "Loading";
inline constexpr const char* kGame = "Game";
inline constexpr const char* kMenu = "Menu";
// Every move between scenes uses a blackout of this many seconds.
inline constexpr float kTransitionTime = 1.5f;

// `build` makes the scene's objects in the emptied world. Registering a name again replaces it.
void RegisterScene(const std::string& name, std::function<void()> build);
bool HasScene(std::string_view name);
// The registered names, sorted, separated by ", ".
std::string SceneNames();
// The scene a return to the menu opens.
std::string MenuScene();

// Sets the hooks through which the game folders ask for a scene (the return to the menu).
void Install();

// Opens a scene at once; false (logged) for a name nobody registered.
bool OpenNow(const std::string& name);
// Opens a scene behind the blackout; false when there is no such scene or a transition already
// runs (a double tap opens one scene only).
bool LoadScene(const std::string& name);

// Opens the level in "Game" behind the blackout; the level becomes the current level when the
// screen is dark. A level that cannot be played (play/LevelCheck) is not opened and nothing
// about it is kept: a message says why and the player stays where they are. False then.
bool OpenLevel(int level);
// The level the title's Play opens: one asked for (the command line's --level) until it has
// opened, else the current level.
int NextLevel();
void AskForLevel(int level);
// The same at once, for the first scene of a run; a level that cannot be played opens the menu
// scene with the message instead.
bool OpenLevelNow(int level);
// The first scene of a run through the loading screen: "Loading" opens at once and then `name`.
bool OpenThroughLoading(const std::string& name);
// The level through the loading screen (the level is prepared first); a level that cannot be
// played opens the menu through it, with the message.
bool OpenLevelThroughLoading(int level);

}  // namespace rs::app::SceneFlow
