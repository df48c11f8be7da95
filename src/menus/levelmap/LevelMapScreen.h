#pragma once
// Builds the zone map's screen under the menu machine: the scrolled path with zone 1's eleven
// buttons (further zones come from the zone template when the map is built), the marker, the
// lock message, the top bar (gems, stars, shop) and the bottom bar (return, items, item shop,
// daily login, share).
namespace rs {

class ButtonLevelManager;
class SceneObject;
struct Vec2;

namespace LevelMapScreen {

// The state object "Level" under `machine`, its canvas hidden until the state is entered.
ButtonLevelManager& Build(SceneObject& machine);
// Where button j (0..10) of a zone sits, in the zone's canvas units (origin bottom-left).
Vec2 ButtonSlot(int j);

}  // namespace LevelMapScreen
}  // namespace rs
