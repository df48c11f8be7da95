// LevelCheck::Run: the bot runs spread over worker processes. The game keeps its state in
// process-wide statics, so each worker is a copy of this process made before any game state
// exists; the parent hands out one (level, seed) job at a time over a pipe and reads back one
// line per run, so a slow level never holds up the others.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>
#include <sstream>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "world/LevelCheck.h"

namespace rs {

namespace fs = std::filesystem;

namespace {

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads one line (without its end) from fd; false at the end of input.
bool ReadLine(int fd, std::string& buffer, std::string& line) {
    for (;;) {
        if (const auto nl = buffer.find('\n'); nl != std::string::npos) {
            line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return true;
        }
        char chunk[512];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

// The reason text travels last on its line, so it may hold spaces.
std::string EncodeRun(const LevelRun& r) {
    std::ostringstream s;
    std::string reason = r.reason;
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    s << r.level << " " << r.seed << " " << (r.win ? 1 : 0) << " " << r.shots << " " << r.stars << " " << r.waves
      << " " << reason << "\n";
    return s.str();
}

bool DecodeRun(const std::string& line, LevelRun& r) {
    std::istringstream s(line);
    int win = 0;
    if (!(s >> r.level >> r.seed >> win >> r.shots >> r.stars >> r.waves)) return false;
    r.win = win != 0;
    std::getline(s, r.reason);
    if (!r.reason.empty() && r.reason.front() == ' ') r.reason.erase(0, 1);
    return true;
}

[[noreturn]] void WorkerMain(int in, int out, const fs::path& dataDir, int maxShots) {
    Log::SetConsoleEnabled(false);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    Paths::SetDataDir(dataDir);
    std::string buffer, line;
    while (ReadLine(in, buffer, line)) {
        int level = 0;
        unsigned long long seed = 0;
        if (std::sscanf(line.c_str(), "%d %llu", &level, &seed) != 2) break;
        // Every run plays in a child of its own, from the same untouched copy of the state: a
        // run then gives what `sim` gives, whichever runs this worker happened to play before.
        const pid_t child = ::fork();
        if (child == 0) ::_exit(WriteAll(out, EncodeRun(LevelCheck::PlayOne(level, seed, maxShots))) ? 0 : 1);
        if (child < 0) break;
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) break;
    }
    fs::remove_all(dataDir, ec);
    // The copy of the parent's state is left as it is: no destructors, no flushing of its files.
    ::_exit(0);
}

struct Worker {
    pid_t pid = -1;
    int to = -1;    // jobs go here
    int from = -1;  // runs come back here
    std::string buffer;
    bool busy = false;
    int level = 0;
    std::uint64_t seed = 0;
};

void DrawProgress(int done, int total) {
    constexpr int kWidth = 40;
    const int filled = total > 0 ? done * kWidth / total : kWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "\r[%s] %d/%d runs", bar.c_str(), done, total);
    if (done >= total) std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

void AddRun(LevelReport& l, const LevelRun& r, std::map<std::string, int>& losses) {
    ++l.seeds;
    if (r.win) {
        ++l.wins;
        l.avgShots += r.shots;  // summed here, divided when all runs are in
        l.worstShots = std::max(l.worstShots, r.shots);
    } else {
        ++losses[r.reason];
    }
    l.avgStars += r.stars;
    l.avgWaves += r.waves;
}

}  // namespace

LevelCheckReport LevelCheck::Run(const LevelCheckOptions& o) {
    const int workers = std::max(1, o.jobs);
    // Set before the workers are made, so that they read the same maps.
    const MapsOverlay overlay(o.maps);
    const fs::path scratch = fs::temp_directory_path() / ("reefspin-levels-" + std::to_string(::getpid()));
    std::signal(SIGPIPE, SIG_IGN);

    // Workers first, while this process holds no game state yet.
    std::vector<Worker> pool;
    for (int w = 0; w < workers; ++w) {
        int down[2], up[2];
        if (::pipe(down) != 0) break;
        if (::pipe(up) != 0) {
            ::close(down[0]);
            ::close(down[1]);
            break;
        }
        std::cout.flush();
        std::cerr.flush();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            for (const Worker& earlier : pool) {
                ::close(earlier.to);
                ::close(earlier.from);
            }
            WorkerMain(down[0], up[1], scratch / ("worker-" + std::to_string(w)), o.maxShots);
        }
        ::close(down[0]);
        ::close(up[1]);
        if (pid < 0) {
            ::close(down[1]);
            ::close(up[0]);
            break;
        }
        Worker wk;
        wk.pid = pid;
        wk.to = down[1];
        wk.from = up[0];
        pool.push_back(wk);
    }

    LevelCheckReport report = CheckMaps(o);
    if (pool.empty()) report.errors.push_back("no worker process could be started");

    // Later levels take longer: hand them out first so that the last runs are short ones.
    std::deque<std::pair<int, std::uint64_t>> jobs;
    std::map<int, std::size_t> index;
    for (std::size_t i = 0; i < report.levels.size(); ++i) index[report.levels[i].level] = i;
    for (auto it = report.levels.rbegin(); it != report.levels.rend(); ++it) {
        if (!it->errors.empty()) continue;
        for (int s = 0; s < o.seeds; ++s)
            jobs.emplace_back(it->level, static_cast<std::uint64_t>(o.firstSeed) + static_cast<std::uint64_t>(s));
    }
    const int total = static_cast<int>(jobs.size());
    int done = 0;
    std::map<int, std::map<std::string, int>> losses;
    auto record = [&](const LevelRun& r) {
        const auto at = index.find(r.level);
        if (at == index.end()) return;
        AddRun(report.levels[at->second], r, losses[r.level]);
        ++done;
        if (o.progress) DrawProgress(done, total);
    };
    auto give = [&](Worker& w) {
        if (jobs.empty() || w.pid < 0) return;
        const auto [level, seed] = jobs.front();
        if (!WriteAll(w.to, std::to_string(level) + " " + std::to_string(seed) + "\n")) return;
        jobs.pop_front();
        w.busy = true;
        w.level = level;
        w.seed = seed;
    };
    auto retire = [&](Worker& w) {
        if (w.to >= 0) ::close(w.to);
        if (w.from >= 0) ::close(w.from);
        w.to = w.from = -1;
        int status = 0;
        if (w.pid > 0) ::waitpid(w.pid, &status, 0);
        w.pid = -1;
    };

    if (o.progress && total > 0) DrawProgress(0, total);
    for (Worker& w : pool) give(w);
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : pool)
            if (w.busy) {
                fds.push_back({w.from, POLLIN, 0});
                owners.push_back(&w);
            }
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            report.errors.push_back(std::string("waiting for the workers failed: ") + std::strerror(errno));
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            Worker& w = *owners[i];
            std::string line;
            LevelRun run;
            if (ReadLine(w.from, w.buffer, line) && DecodeRun(line, run)) {
                w.busy = false;
                record(run);
                give(w);
                continue;
            }
            // The worker died on this run: the level gets the error, the others go on.
            const auto at = index.find(w.level);
            if (at != index.end())
                report.levels[at->second].errors.push_back("level " + std::to_string(w.level) + ": the run with seed " +
                                                           std::to_string(w.seed) + " stopped the worker process");
            w.busy = false;
            retire(w);
        }
        if (!jobs.empty() && std::none_of(pool.begin(), pool.end(), [](const Worker& w) { return w.pid > 0; })) {
            report.errors.push_back(std::to_string(jobs.size()) + " runs were not played: every worker stopped");
            break;
        }
    }
    for (Worker& w : pool) retire(w);
    std::error_code ec;
    fs::remove_all(scratch, ec);

    for (LevelReport& l : report.levels) {
        if (l.seeds == 0) continue;
        l.avgShots = l.wins > 0 ? l.avgShots / l.wins : 0;
        l.avgStars /= l.seeds;
        l.avgWaves /= l.seeds;
        for (const auto& [reason, count] : losses[l.level])
            l.losses.push_back(reason + " x" + std::to_string(count));
    }
    SumUpZones(report);
    return report;
}

}  // namespace rs
