#pragma once
// What scripts and the status line learn from the level (platform/script/ScriptHooks): the
// level machine's state, the status fields (with the launch point on the canvas, the
// colour-blind switch, the current level and the title of an open message box), the launch point for `shoot`, and the chosen bot's aim for `bot N`.
namespace rs::app {

void InstallLevelScriptHooks();

}  // namespace rs::app
