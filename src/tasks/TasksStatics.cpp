/*
 * Puts the task classes' static values back to null and zero.
 */
#include "tasks/TasksStatics.h"

#include "tasks/TaskAwardPanel.h"
#include "tasks/TaskMgr.h"

namespace rs {

void ResetTasksStatics() {
    TaskMgr::ResetStatics();
    TaskAwardPanel::sSpriteButtonInputLayer = 0;
}

}  // namespace rs
