#pragma once
// Another program run in the background: its standard output read without waiting, its end
// noticed by polling, and a stop that ends it at once. The standard error goes to a file (or is
// dropped), so a chatty child never blocks on a full pipe.
#include <string>
#include <vector>

namespace rs {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with the arguments (argv[0] is the program itself). False (with `error`
    // set) when it could not start.
    bool Start(const std::string& program, const std::vector<std::string>& args, std::string& error);
    // Reads what the child wrote so far; true once it has ended (then ExitCode is valid).
    bool Poll();
    const std::string& Output() const { return mOutput; }
    int ExitCode() const { return mExitCode; }
    bool Running() const { return mPid > 0 && !mEnded; }
    // Ends the child (if it still runs) and waits for it.
    void Kill();

private:
    void Drain();
    int mPid = -1;
    int mFd = -1;
    bool mEnded = false;
    int mExitCode = -1;
    std::string mOutput;
};

}  // namespace rs
