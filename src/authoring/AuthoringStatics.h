#pragma once
// Clears the authoring tools' process-wide state: the editor's and its input box's instances.
namespace rs {
void ResetAuthoringStatics();
}
