#pragma once
// Runs the real program under SDL's offscreen driver for the end-to-end tests.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Png.h"
#include "support/ScratchDir.h"

namespace e2e {

namespace fs = std::filesystem;


struct Result {
    int status = -1;
    std::string out;  // stdout and stderr together
};

// Starts a command directly (no shell), with the test's environment less `unsetEnv`; args[0]
// is the path of the program.
inline Result RunCommand(std::vector<std::string> args, const std::vector<std::string>& unsetEnv = {},
                         const fs::path& workDir = {}) {
    Result r;
    if (args.empty()) return r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        for (const auto& name : unsetEnv) unsetenv(name.c_str());
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Starts the program under test ($REEFSPIN_BIN) directly, with the test's environment.
inline Result RunProgram(std::vector<std::string> args, const std::vector<std::string>& unsetEnv = {}) {
    const char* bin = std::getenv("REEFSPIN_BIN");
    if (!bin) return {};
    args.insert(args.begin(), bin);
    return RunCommand(std::move(args), unsetEnv);
}

// The status lines the program printed at each `expect`, in order (the last one at the end of the run).
inline std::vector<std::string> StatusLines(const std::string& out) {
    // A status line is a JSON object with the scene in it (its keys come sorted).
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(at, end - at);
        const std::size_t open = line.find("{\"");
        if (open != std::string::npos && line.find("\"scene\":", open) != std::string::npos) lines.push_back(line.substr(open));
        at = end + 1;
    }
    return lines;
}

// A whole-number field of a status line, or -1.
inline int Field(const std::string& line, const std::string& name) {
    const auto at = line.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + name.size() + 3);
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("REEFSPIN_BIN")) GTEST_SKIP() << "REEFSPIN_BIN is not set";
        dir = rs::test::MakeScratchFolder(std::string("reefspin-e2e-") +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string Script(const std::string& text) const {
        const std::string f = Path("script.txt");
        std::ofstream(f) << text;
        return f;
    }
    std::vector<std::string> Base() const { return {"--data-dir", Path("data"), "play", "--fixed-dt", "--seed", "7"}; }
    fs::path dir;
};

// How many different colours a 4-pixel grid of the picture holds (a blank picture has one).
inline int DistinctColours(const png::Image& img) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) seen.insert(img.Pixel(x, y));
    return static_cast<int>(seen.size());
}

}  // namespace e2e
