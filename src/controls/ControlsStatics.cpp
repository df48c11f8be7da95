/*
 * Nulls the shared instance pointer, after which button reads return false.
 */
#include "controls/ControlsStatics.h"

#include "controls/InputMgr.h"

namespace rs {

void ResetControlsStatics() { InputMgr::mInstance = nullptr; }

}  // namespace rs
