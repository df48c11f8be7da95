#pragma once
namespace rs {
// Clears the tasks' statics: the task manager's instance and the award popup's input layer.
void ResetTasksStatics();
}  // namespace rs
