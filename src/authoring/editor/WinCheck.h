#pragma once
// Is the open map winnable? The greedy bot of the headless game (`reefspin sim --bot greedy`)
// plays the map over several seeds, each run a program of its own in the background, two at a
// time, so the editor keeps drawing; the runs can be cancelled. A map that no seed wins is
// flagged before it ships.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rs {

class ChildProcess;

class WinCheck {
public:
    static constexpr int kDefaultSeeds = 6;
    static constexpr int kParallel = 2;

    struct Result {
        int runs = 0;       // finished runs
        int wins = 0;
        int failed = 0;     // runs that did not report an outcome
        double averageShots = 0;
        double averageStars = 0;  // over the won runs
        double WinRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0.0; }
    };

    WinCheck();
    ~WinCheck();

    // Starts the runs of `level` with the given map text; `program` is the reefspin executable
    // and `assets` the asset folder it reads. False (with `error`) when the map could not be
    // written or no run could start.
    bool Start(const std::string& program, const std::filesystem::path& assets, int level, const std::string& mapText,
               int seeds, std::string& error);
    // Collects finished runs and starts waiting ones; call once a frame.
    void Poll();
    void Cancel();
    bool Running() const { return mRunning; }
    bool Finished() const { return !mRunning && mResult.runs + mResult.failed > 0 && !mCancelled; }
    bool Cancelled() const { return mCancelled; }
    float Progress() const;
    const Result& Outcome() const { return mResult; }
    // "win rate 4/6 (67%), average 23.5 shots, 2.1 stars"; "no seed wins" flagged.
    std::string Summary() const;

    // The outcome line of one run (the last JSON line of `sim --json`): won, shots, stars.
    static bool ReadOutcome(const std::string& output, bool& won, int& shots, int& stars);

private:
    void Launch();
    void CleanUp();
    std::string mProgram;
    std::filesystem::path mAssets, mDir;
    int mLevel = 0;
    int mSeeds = 0, mNextSeed = 0;
    bool mRunning = false, mCancelled = false;
    std::vector<std::unique_ptr<ChildProcess>> mRuns;
    Result mResult;
    double mShotSum = 0, mStarSum = 0;
};

}  // namespace rs
