#include "menus/MenusStatics.h"

#include "menus/Context.h"
#include "menus/GUIManager.h"
#include "menus/ScreenSwitchBlackout.h"

namespace rs {

void ResetMenusStatics() {
    GUIManager::ResetStatics();
    Context::sJumpToLevelPageAtStartup = false;
    Context::sOpenMenuScene = nullptr;
    ScreenSwitchBlackout::mInstance = nullptr;
}

}  // namespace rs
