/*
 * Measures how winnable a map is by running the game's bot in child processes and adding up the
 * outcomes they print. Start writes the map into a folder of its own and launches the first runs;
 * Poll then collects those that ended, updates the averages and launches further seeds. The folder
 * is removed when the last run is in or the check is cancelled.
 */
#include "authoring/editor/WinCheck.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "board/MapFiles.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/process/ChildProcess.h"

namespace rs {

namespace fs = std::filesystem;

WinCheck::WinCheck() = default;
WinCheck::~WinCheck() { Cancel(); }

bool WinCheck::Start(const std::string& program, const fs::path& assets, int level, const std::string& mapText,
                     int seeds, std::string& error) {
    // May set mCancelled for an earlier check, so the flag is cleared after this call and not
    // before.
    Cancel();
    mCancelled = false;
    mResult = {};
    mShotSum = mStarSum = 0;
    mProgram = program;
    mAssets = assets;
    mLevel = level;
    mSeeds = seeds;
    mNextSeed = 0;
    // The runs play the map as it stands, saved or not, from a folder of their own; their saves
    // go there too and never touch the designer's progress.
    static int sCheckNo = 0;
    // The process id keeps two open editors apart and the counter keeps checks within one apart.
    mDir = Paths::DataDir() / ("wincheck-" + std::to_string(::getpid()) + "-" + std::to_string(++sCheckNo));
    if (const FileResult written = MapFiles::WriteMap(mDir / "maps" / (std::to_string(level) + ".bytes"), mapText); !written) {
        error = written.error;
        return false;
    }
    // Must be set before Launch, whose loop stops at once when it is false.
    mRunning = true;
    Launch();
    // Launch moves on to the next seed after a failed start, so an empty list means that no seed
    // could be started.
    if (mRuns.empty()) {
        mRunning = false;
        error = "the bot's runs could not start (see the log)";
        CleanUp();
        return false;
    }
    return true;
}

void WinCheck::Launch() {
    while (mRunning && static_cast<int>(mRuns.size()) < kParallel && mNextSeed < mSeeds) {
        // Seeds count from 1. The number is used up before the start, so a seed that cannot start
        // is counted as failed and not tried again. With six seeds, 1 and 2 start together and 3
        // follows when either ends.
        const int seed = ++mNextSeed;
        auto run = std::make_unique<ChildProcess>();
        std::string error;
        const std::vector<std::string> args = {mProgram, "--data-dir", (mDir / ("run" + std::to_string(seed))).string(),
                                               "--assets", mAssets.string(), "sim", "--level", std::to_string(mLevel),
                                               "--maps", (mDir / "maps").string(), "--bot", "greedy", "--seed",
                                               std::to_string(seed), "--json"};
        if (!run->Start(mProgram, args, error)) {
            Log::Error("WinCheck:" + error);
            ++mResult.failed;
            continue;
        }
        mRuns.push_back(std::move(run));
    }
}

void WinCheck::Poll() {
    if (!mRunning) return;
    for (auto it = mRuns.begin(); it != mRuns.end();) {
        if (!(*it)->Poll()) {
            ++it;
            continue;
        }
        bool won = false;
        int shots = 0, stars = 0;
        if ((*it)->ExitCode() == 0 && ReadOutcome((*it)->Output(), won, shots, stars)) {
            ++mResult.runs;
            mShotSum += shots;
            if (won) {
                ++mResult.wins;
                mStarSum += stars;
            }
            // Shots are averaged over finished runs, stars over wins. A loss with 20 shots and a
            // win with 30 shots and 2 stars give 25 shots and 2 stars.
            mResult.averageShots = mShotSum / mResult.runs;
            mResult.averageStars = mResult.wins > 0 ? mStarSum / mResult.wins : 0.0;
        } else {
            ++mResult.failed;
            Log::Warning("WinCheck:a run of level " + std::to_string(mLevel) + " ended without an outcome (exit " +
                         std::to_string((*it)->ExitCode()) + ")");
        }
        it = mRuns.erase(it);
    }
    Launch();
    if (mRuns.empty() && mNextSeed >= mSeeds) {
        mRunning = false;
        CleanUp();
    }
}

// The flag is set just for a check that was still running, so cancelling a finished one leaves its
// result valid. The runs are killed before their folder is removed.
void WinCheck::Cancel() {
    const bool was = mRunning;
    mRunning = false;
    for (auto& run : mRuns) run->Kill();
    mRuns.clear();
    if (was) {
        mCancelled = true;
        CleanUp();
    }
}

void WinCheck::CleanUp() {
    if (mDir.empty()) return;
    std::error_code ec;
    fs::remove_all(mDir, ec);
    mDir.clear();
}

// Failed runs count as done: 2 finished and 1 failed out of 6 give 0.5.
float WinCheck::Progress() const {
    if (mSeeds <= 0) return 0;
    return static_cast<float>(mResult.runs + mResult.failed) / static_cast<float>(mSeeds);
}

std::string WinCheck::Summary() const {
    const Result& r = mResult;
    char line[160];
    std::snprintf(line, sizeof line, "win rate %d/%d (%.0f%%), average %.1f shots, %.1f stars", r.wins, r.runs,
                  r.WinRate() * 100.0, r.averageShots, r.averageStars);
    std::string s = line;
    if (r.failed > 0) s += ", " + std::to_string(r.failed) + " runs failed";
    if (r.runs > 0 && r.wins == 0) s += " - NO SEED WINS";
    return s;
}

// Takes the last line that names both fields, so other output around it does no harm. Parsing
// without exceptions turns broken text into a value that is no object, which returns false with
// the out values untouched.
bool WinCheck::ReadOutcome(const std::string& output, bool& won, int& shots, int& stars) {
    std::istringstream in(output);
    std::string line, last;
    while (std::getline(in, line))
        if (line.find("\"result\"") != std::string::npos && line.find("\"frames\"") != std::string::npos) last = line;
    if (last.empty()) return false;
    const auto j = nlohmann::json::parse(last, nullptr, false);
    if (!j.is_object() || !j.contains("result")) return false;
    won = j.value("result", std::string()) == "Win";
    shots = j.value("shots", 0);
    stars = j.value("stars", 0);
    return true;
}

}  // namespace rs
