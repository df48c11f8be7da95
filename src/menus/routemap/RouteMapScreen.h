#pragma once
// Builds the route map under the menu machine: routes "Route_1" … of ten icons "Level_1" …
// "Level_10" climbing a tall reef, a split line with its star count and tips above each route,
// the glow and the challenge sign, and the bars the zone map has.
namespace rs {

class Menu_Level;
class SceneObject;

namespace RouteMapScreen {

// The state object "Level" under `machine`, hidden until the state is entered.
Menu_Level& Build(SceneObject& machine);

}  // namespace RouteMapScreen
}  // namespace rs
