/*
 * Spawns a program with its standard output tied to a pipe and gathers that output in memory.
 * After Start, the owner calls Poll until it returns true; while the child runs, a call empties
 * the pipe and checks for the exit without blocking. Start and the destructor both go through
 * Kill, so one object holds at most one child.
 */
#include "platform/process/ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rs {

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args, std::string& error) {
    Kill();
    mOutput.clear();
    mEnded = false;
    mExitCode = -1;
    int fds[2];
    if (::pipe(fds) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    // args is passed on unchanged, so its first entry becomes argv[0]. The pointers refer to the
    // caller's strings, which outlive the spawn call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns its error code, hence strerror(rc) below rather than errno. It does not
    // search PATH.
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        error = "cannot start " + program + ": " + std::strerror(rc);
        return false;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    mPid = pid;
    mFd = fds[0];
    return true;
}

void ChildProcess::Drain() {
    if (mFd < 0) return;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(mFd, buf, sizeof buf);
        if (n > 0) {
            mOutput.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        // A negative result, such as an empty non-blocking pipe, leaves the descriptor open for
        // the next call.
        if (n == 0) {  // the child closed its end
            ::close(mFd);
            mFd = -1;
        }
        return;
    }
}

bool ChildProcess::Poll() {
    if (mPid <= 0) return true;
    if (mEnded) return true;
    Drain();
    int status = 0;
    const pid_t r = ::waitpid(mPid, &status, WNOHANG);
    if (r == mPid) {
        // Picks up what the child wrote between the first drain and its exit.
        Drain();
        if (mFd >= 0) {
            ::close(mFd);
            mFd = -1;
        }
        mEnded = true;
        // An exit with 3 gives 3; death by signal 9 gives 137.
        mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return true;
    }
    return false;
}

void ChildProcess::Kill() {
    if (mPid > 0 && !mEnded) {
        ::kill(mPid, SIGKILL);
        // Waiting here reaps the child, so no zombie is left behind.
        int status = 0;
        ::waitpid(mPid, &status, 0);
        mEnded = true;
        mExitCode = 128 + SIGKILL;
    }
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
    }
    mPid = -1;
}

}  // namespace rs
