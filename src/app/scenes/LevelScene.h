#pragma once
// The level in the window: the scene "Game" (play/GameScene) with its interface (play/ui), the
// effect and background templates (level/EffectTables), the looks the headless level leaves out
// (level/LevelLooks) and what scripts ask of it (level/LevelScriptHooks).
namespace rs::app {

// Registers "Game" with the scene flow. Idempotent.
void RegisterLevelScene();

}  // namespace rs::app
