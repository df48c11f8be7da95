#pragma once
// Starting a helper program of the desktop (a browser opener, a notifier) without a shell: the
// arguments go to the program exactly as given, never through a shell or a command line parser.
// The child runs on its own; finished children are reaped at the next start and at Reap().
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rs::Process {

// The program's full path when `name` is found on PATH (or is a path to an executable file).
std::optional<std::filesystem::path> FindOnPath(const std::string& name);
// Starts argv[0] (looked up on PATH) with the arguments; false when it could not be started.
bool SpawnDetached(const std::vector<std::string>& argv);
// Collects children that have finished.
void Reap();

}  // namespace rs::Process
