#pragma once
// The level's pictures that the rules only name: the effect templates ("Effects/Combo", "Effects/Win",
// … each a picture that grows, turns and fades while particles fly out), the flying ball's trail
// ("Effects/BallTail") and the backgrounds ("SceneBg/Reef01" … "Reef10", a picture with a few
// background fish). Registering them again replaces the same templates.
namespace rs::app {

void RegisterEffectTemplates();
void RegisterBackgroundTemplates();

}  // namespace rs::app
