#pragma once
// The editor's named input buttons and the keys behind them. A chord ("Ctrl+S") acts when its
// last key is released with the modifiers held; a plain key acts only without Ctrl, so Ctrl+Z
// is undo and Z alone nothing. The window shows this table.
#include <string>
#include <string_view>
#include <vector>

namespace rs::EditorKeys {

struct Binding {
    const char* button;  // "Add", "Delete", …
    const char* chord;   // "A", "Ctrl+Z", …
};

// The named buttons in the order the window lists them.
const std::vector<Binding>& Bindings();
// The chord of a named button ("" when unknown).
std::string_view ChordOf(std::string_view button);
// The button's chord was completed this frame (its key released with exactly its modifiers).
bool ReleasedThisFrame(std::string_view button);
// The button's key is held ("Shift": either shift key).
bool Held(std::string_view button);

}  // namespace rs::EditorKeys
