#pragma once
// The scene "Editor": a camera over the board (wheel zoom, right-drag pan) and the object that
// runs the editor each frame. Editor mode is on while the scene is open.
namespace rs {

inline constexpr const char* kEditorScene = "Editor";

// Makes the scene's objects and starts MapEditor::mInstance in it.
void BuildEditorScene();
// Registers the scene with the world (headless tools and tests; the window registers
// BuildEditorScene with its scene flow). Idempotent.
void RegisterEditorScene();

}  // namespace rs
