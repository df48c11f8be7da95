#include "tasks/TasksStatics.h"

#include "tasks/TaskMgr.h"

namespace rs {

void ResetTasksStatics() { TaskMgr::ResetStatics(); }

}  // namespace rs
