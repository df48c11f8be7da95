/*
 * Finds a program, starts it with posix_spawn and remembers its pid, so that it can be collected
 * later without waiting. SpawnDetached calls Reap first, which keeps finished children from piling
 * up over repeated starts.
 */
#include "platform/services/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/Log.h"

extern char** environ;

namespace rs::Process {

std::optional<std::filesystem::path> FindOnPath(const std::string& name) {
    if (name.empty()) return std::nullopt;
    // A name with a slash is a path already and is not searched for on PATH.
    if (name.find('/') != std::string::npos) {
        if (::access(name.c_str(), X_OK) == 0) return std::filesystem::path(name);
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // Shells read an empty PATH entry as the current folder; here it is skipped.
        if (dir.empty()) continue;
        std::filesystem::path candidate = std::filesystem::path(dir) / name;
        std::error_code ec;
        // Folders can pass the X_OK test too, hence the regular file check.
        if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

namespace {
// Only our own children: the process may have others that belong to someone else.
std::vector<pid_t>& Children() {
    static std::vector<pid_t> pids;
    return pids;
}
}  // namespace

void Reap() {
    auto& pids = Children();
    std::erase_if(pids, [](pid_t pid) {
        int status = 0;
        // waitpid gives 0 while the child runs, which keeps it listed. A collected pid or an error
        // such as ECHILD removes it.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool SpawnDetached(const std::vector<std::string>& argv) {
    Reap();
    if (argv.empty()) return false;
    const auto program = FindOnPath(argv[0]);
    if (!program) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // These pointers borrow from argv, which outlives the spawn call; posix_spawn does not change
    // the strings.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The argument list must end with a null pointer.
    args.push_back(nullptr);
    // The helper's output is not the game's: it goes nowhere.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The resolved path selects the program, while the child still sees argv[0] as the caller
    // wrote it.
    const int rc = ::posix_spawn(&pid, program->c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Warning("Process:Cannot start " + program->string());
        return false;
    }
    // True means the child was started, not that it succeeded at its task.
    Children().push_back(pid);
    return true;
}

}  // namespace rs::Process
