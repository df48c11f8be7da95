/*
 * Empties every script hook at once; a hook added later needs a line here.
 */
#include "platform/script/ScriptHooks.h"

namespace rs {

void ScriptHooks::Reset() {
    currentState = nullptr;
    statusJson = nullptr;
    launchPoint = nullptr;
    botShot = nullptr;
    botFinished = nullptr;
    click = nullptr;
    typeText = nullptr;
}

}  // namespace rs
