/*
 * Passes the reset on to the map editor and its input box.
 */
#include "authoring/AuthoringStatics.h"

#include "authoring/editor/EditorInput.h"
#include "authoring/editor/MapEditor.h"

namespace rs {

void ResetAuthoringStatics() {
    MapEditor::ResetStatics();
    EditorInput::ResetStatics();
}

}  // namespace rs
