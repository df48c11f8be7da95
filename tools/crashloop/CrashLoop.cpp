// Crash loop: runs the real program's saving commands (sim wins into a data folder, progress
// import, the restore of a lost store) and kills them with SIGKILL at random moments, then
// reopens the store and checks that it holds exactly one finished save and that nothing a
// command reported saved is lost.
//
//   reefspin_crashloop --bin build/reefspin --assets build/assets [--kills N] [--seed S] [--dir D]
//
// Prints the rounds, kills, kills inside a save and losses; exits 1 on the first loss or on a
// store that does not open whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

struct Options {
    std::string bin, assets;
    fs::path dir;
    int kills = 20;
    unsigned seed = 1;
    bool verbose = false;
};

struct Run {
    bool killed = false;
    int status = -1;
    std::string out;
};

// Runs the program with `args`; kills it after `killAfter` unless it ended first.
Run RunProgram(const Options& o, std::vector<std::string> args, std::optional<std::chrono::microseconds> killAfter,
               const fs::path& dataDir = {}) {
    Run r;
    args.insert(args.begin(), {o.bin, "--assets", o.assets, "--data-dir", (dataDir.empty() ? o.dir / "data" : dataDir).string()});
    const fs::path outFile = o.dir / "out.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::FILE* f = std::freopen(outFile.c_str(), "w", stdout);
        if (!f || ::dup2(::fileno(stdout), 2) < 0) _exit(126);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(o.bin.c_str(), argv.data());
        _exit(127);
    }
    int st = 0;
    if (killAfter) {
        const auto deadline = std::chrono::steady_clock::now() + *killAfter;
        while (::waitpid(pid, &st, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &st, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    } else {
        ::waitpid(pid, &st, 0);
    }
    r.killed = WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(outFile);
    r.out.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

// The store as `progress show` reads it, with nothing killed; none when it does not open whole.
std::optional<json> Show(const Options& o, std::string& why, const fs::path& dataDir = {}) {
    Run r = RunProgram(o, {"progress", "show"}, std::nullopt, dataDir);
    const auto at = r.out.find("{\n");
    if (r.status != 0 || at == std::string::npos) {
        why = "progress show exited " + std::to_string(r.status) + ": " + r.out;
        return std::nullopt;
    }
    json j = json::parse(r.out.substr(at), nullptr, false);
    if (j.is_discarded()) {
        why = "progress show printed no JSON: " + r.out;
        return std::nullopt;
    }
    return j;
}

std::map<int, int> Stars(const json& j) {
    std::map<int, int> m;
    for (const auto& l : j["levels"]) m[l["level"].get<int>()] = l["stars"].get<int>();
    return m;
}

// What a sim run reported: "level N: Win, stars S".
std::optional<std::pair<int, int>> ReportedWin(const std::string& out) {
    const auto at = out.find(": Win, stars ");
    if (at == std::string::npos) return std::nullopt;
    const auto lv = out.rfind("level ", at);
    return std::make_pair(std::atoi(out.c_str() + lv + 6), std::atoi(out.c_str() + at + 13));
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--bin") o.bin = next();
        else if (a == "--assets") o.assets = next();
        else if (a == "--kills") o.kills = std::atoi(next().c_str());
        else if (a == "--seed") o.seed = static_cast<unsigned>(std::atoi(next().c_str()));
        else if (a == "--dir") o.dir = next();
        else if (a == "-v") o.verbose = true;
        else {
            std::cerr << "usage: reefspin_crashloop --bin PROGRAM --assets DIR [--kills N] [--seed S] [--dir D] [-v]\n";
            return 2;
        }
    }
    if (o.bin.empty() || o.assets.empty() || o.kills < 1) {
        std::cerr << "reefspin_crashloop: needs --bin, --assets and --kills of at least 1\n";
        return 2;
    }
    const bool ownDir = o.dir.empty();
    if (ownDir) o.dir = fs::temp_directory_path() / ("reefspin-crashloop-" + std::to_string(::getpid()));
    fs::remove_all(o.dir);
    fs::create_directories(o.dir / "data");

    std::mt19937 rng(o.seed);
    std::string why;
    // The first save, unkilled: the store every round starts from.
    RunProgram(o, {"sim", "--level", "1", "--bot", "greedy"}, std::nullopt);
    std::optional<json> state = Show(o, why);
    if (!state) {
        std::cerr << "reefspin_crashloop: the first store does not open: " << why << "\n";
        return 1;
    }
    // How long a command takes, to aim the kills inside it.
    auto t0 = std::chrono::steady_clock::now();
    RunProgram(o, {"sim", "--level", "2", "--bot", "greedy"}, std::nullopt);
    const auto simTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    state = Show(o, why);

    int rounds = 0, kills = 0, finished = 0, restores = 0, losses = 0;
    while (kills < o.kills) {
        ++rounds;
        const int kind = static_cast<int>(rng() % 4);  // 0, 1: sim; 2: import; 3: restore
        std::vector<std::string> args;
        json imported;
        std::optional<json> before = state;
        if (kind == 3) {
            // A lost store: the newest backup comes back, so the round starts from what it holds
            // (a run killed after its last save and before its closing backup is newer).
            const fs::path data = o.dir / "data", ref = o.dir / "ref";
            fs::remove_all(ref);
            fs::create_directories(ref);
            fs::path bak = data / "progress.db.bak";
            if (!fs::exists(bak)) bak = data / "progress.db.bak.1";
            fs::copy_file(bak, ref / "progress.db");
            fs::copy_file(data / "progress.key", ref / "progress.key");
            before = Show(o, why, ref);
            if (!before) {
                std::cerr << "round " << rounds << ": the backup does not open whole: " << why << "\n";
                return 1;
            }
            std::ofstream(data / "progress.db", std::ios::trunc);
            ++restores;
        }
        if (kind <= 1 || kind == 3) {
            args = {"sim", "--level", std::to_string(1 + rng() % 6), "--bot", "greedy"};
        } else {
            imported = *state;
            imported["gems"] = static_cast<int>(rng() % 100000);
            imported["curLevel"] = 1 + static_cast<int>(rng() % 5);
            const fs::path file = o.dir / "import.json";
            std::ofstream(file) << imported.dump(2);
            args = {"progress", "import", file.string()};
        }
        std::uniform_int_distribution<long> delay(0, std::max<long>(1, simTime.count() * 6 / 5));
        Run r = RunProgram(o, args, std::chrono::microseconds(delay(rng)));
        if (r.killed) ++kills;
        else ++finished;

        std::optional<json> now = Show(o, why);
        if (!now) {
            std::cerr << "round " << rounds << ": the store does not open whole after "
                      << (r.killed ? "a kill" : "a finished run") << ": " << why << "\n";
            return 1;
        }
        // One finished save, whole: the state before, or the state the command makes.
        bool ok = true;
        std::string what;
        const auto was = Stars(*before), is = Stars(*now);
        if (kind == 2) {
            const bool old = *now == *before, neu = *now == imported;
            if (!r.killed && r.status == 0 && !neu) ok = false, what = "a reported import is not in the store";
            if (!old && !neu) ok = false, what = "the store is neither before nor after the import";
        } else {
            for (const auto& [level, stars] : was)
                if (is.count(level) == 0 || is.at(level) < stars)
                    ok = false, what = "level " + std::to_string(level) + " lost its stars";
            if (!r.killed && r.status == 0) {
                if (auto win = ReportedWin(r.out); win && (is.count(win->first) == 0 || is.at(win->first) < win->second))
                    ok = false, what = "a reported win of level " + std::to_string(win->first) + " is not in the store";
            }
            if (!r.killed && r.status != 0) ok = false, what = "the command failed: " + r.out;
        }
        if (!ok) {
            ++losses;
            std::cerr << "round " << rounds << " (" << args[0] << (r.killed ? ", killed" : ", finished") << "): " << what
                      << "\nbefore: " << before->dump() << "\nafter:  " << now->dump() << "\n";
            return 1;
        }
        if (o.verbose)
            std::cout << "round " << rounds << ": " << args[0] << (kind == 3 ? " after a lost store" : "")
                      << (r.killed ? " killed" : " finished") << "\n";
        state = now;
    }
    std::printf("reefspin_crashloop: %d rounds, %d kills, %d finished runs, %d lost-store restores, %d losses\n",
                rounds, kills, finished, restores, losses);
    if (ownDir) fs::remove_all(o.dir);
    return losses == 0 ? 0 : 1;
}
