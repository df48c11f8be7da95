#pragma once
// The interface of the level scene around play: the top bar (score bar, shop, share, the folding
// menu with the sound switches and the return button), the item buttons in the bottom bar, the
// result panels of the win and the loss, the three-stars tip, the award popup and the guides'
// overlay. Built after the scene's world objects and wired into its states.
#include <string>

namespace rs {

class Button;
class SceneObject;

struct LevelInterface {
    SceneObject* canvas = nullptr;
    SceneObject* upPanel = nullptr;
    SceneObject* downPanel = nullptr;
    SceneObject* resultCanvas = nullptr;
};

// Builds into the current world; wires GS_Game, GS_Result and FishMgr when they exist.
LevelInterface BuildLevelInterface();
// Builds the interface each time the scene "Game" loads (idempotent).
void InstallLevelInterface();
// Clears what the level's interface keeps across scenes (a fresh world).
void ResetLevelInterfaceStatics();

// The in-level buttons: return to the level map, open the shop, share.
namespace LevelButtons {
void OnReturnBtn();
void OnShopBtn();
void OnShareBtn();
// How often share was pressed (there is no link to open).
int ShareCount();
}  // namespace LevelButtons

// A button of the level's interface by its object name (tests and scripts press it).
Button* FindLevelButton(const std::string& name);

}  // namespace rs
