#pragma once
// The tasks' part of the readable progress file (progress show / export / import): every task
// found in the store with its state by name, page and time left, and the running counts behind
// the task events.
namespace rs {

// Adds the sections "tasks" and "taskEvents" to the progress file.
void AddTaskProgressSections();

}  // namespace rs
