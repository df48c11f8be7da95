/*
 * Answers key questions by button name, using one fixed table of chords and the current state of
 * Input. Both key tests go through ChordOf, so a name the table lacks gives false. No state is
 * kept between calls.
 */
#include "authoring/editor/EditorKeys.h"

#include "platform/input/Input.h"

namespace rs::EditorKeys {

namespace {
bool Ctrl() { return Input::GetKey("Left Ctrl") || Input::GetKey("Right Ctrl"); }
bool Shift() { return Input::GetKey("Left Shift") || Input::GetKey("Right Shift"); }
}  // namespace

const std::vector<Binding>& Bindings() {
    static const std::vector<Binding> kBindings = {
        {"Add", "A"},
        {"Delete", "Delete"},
        {"Undo", "Ctrl+Z"},
        {"Redo", "Ctrl+Shift+Z"},
        {"Redo2", "Ctrl+Y"},
        {"ChangeColor", "C"},
        {"AddLayer", "L"},
        {"Save", "Ctrl+S"},
        {"Open", "Ctrl+O"},
        {"InputCmd", "/"},
        {"Shift", "Shift"},
        {"PlayTest", "F5"},
        {"Quit", "Ctrl+Q"},
    };
    return kBindings;
}

std::string_view ChordOf(std::string_view button) {
    for (const Binding& b : Bindings())
        if (button == b.button) return b.chord;
    return {};
}

// Strips the modifier prefixes first: "Ctrl+Shift+Z" sets both flags and leaves "Z", whose release
// is then tested. With Shift still down, "Ctrl+Z" fails the last comparison, so undo and redo
// cannot both fire.
bool ReleasedThisFrame(std::string_view button) {
    std::string_view chord = ChordOf(button);
    if (chord.empty()) return false;
    bool wantCtrl = false, wantShift = false;
    for (;;) {
        if (chord.starts_with("Ctrl+")) {
            wantCtrl = true;
            chord.remove_prefix(5);
        } else if (chord.starts_with("Shift+")) {
            wantShift = true;
            chord.remove_prefix(6);
        } else {
            break;
        }
    }
    // The bare "Shift" has no plus sign, so the loop leaves it whole. It stands for two keys and
    // is answered here, whatever Ctrl is doing.
    if (chord == "Shift") return Input::GetKeyUp("Left Shift") || Input::GetKeyUp("Right Shift");
    if (!Input::GetKeyUp(chord)) return false;
    // Shift matters only to chords that name it (Ctrl+Z and Ctrl+Shift+Z differ).
    return Ctrl() == wantCtrl && (!wantCtrl || Shift() == wantShift);
}

bool Held(std::string_view button) {
    const std::string_view chord = ChordOf(button);
    if (chord == "Shift") return Shift();
    return !chord.empty() && Input::GetKey(chord);
}

}  // namespace rs::EditorKeys
