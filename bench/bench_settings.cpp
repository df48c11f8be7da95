// The cost of saving progress: a full GlobalData save (222 changed values in one synchronised
// transaction) and a read of one value from memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/settings/Settings.h"

namespace {

// Times writing, reading and opening the Settings store. The two benchmarks that use a disk each
// take a new directory from here, since mkdtemp fills in the X's in place with a unique name, and
// delete it through the database's parent path once Settings is reset.
std::filesystem::path ScratchDb() {
    std::string pattern = (std::filesystem::temp_directory_path() / "reefspin-bench-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data())) / "progress.db";
}

void BM_FlushFullSave(benchmark::State& state) {
    rs::Log::SetConsoleEnabled(false);
    auto db = ScratchDb();
    rs::Settings::Open(db);
    int round = 0;
    for (auto _ : state) {
        // A new round number changes all 2 * 110 + 2 = 222 values: the star counts cycle through 0
        // to 3, so neighbouring rounds always differ.
        ++round;
        for (int n = 1; n <= 110; ++n) {
            rs::Settings::SetInt("StarCnt_" + std::to_string(n), round % 4);
            rs::Settings::SetInt("LevelScore_" + std::to_string(n), round);
        }
        rs::Settings::SetInt("CurLevel", round);
        rs::Settings::SetInt("CurPassedLevel", round);
        benchmark::DoNotOptimize(rs::Settings::Flush());
    }
    rs::Settings::ResetStatics();
    std::filesystem::remove_all(db.parent_path());
}
BENCHMARK(BM_FlushFullSave)->Unit(benchmark::kMillisecond);

void BM_ReadValue(benchmark::State& state) {
    rs::Settings::ResetStatics();
    rs::Settings::SetInt("StarCnt_57", 3);
    for (auto _ : state) benchmark::DoNotOptimize(rs::Settings::GetInt("StarCnt_57"));
    rs::Settings::ResetStatics();
}
BENCHMARK(BM_ReadValue);

void BM_Open(benchmark::State& state) {
    rs::Log::SetConsoleEnabled(false);
    auto db = ScratchDb();
    rs::Settings::Open(db);
    // Fills the database before the loop, so each timed Open finds 300 values.
    for (int n = 1; n <= 300; ++n) rs::Settings::SetInt("Key_" + std::to_string(n), n);
    rs::Settings::Close();
    for (auto _ : state) {
        benchmark::DoNotOptimize(rs::Settings::Open(db));
        // Resets Settings so the next pass opens afresh; this is timed along with Open.
        rs::Settings::ResetStatics();
    }
    std::filesystem::remove_all(db.parent_path());
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
