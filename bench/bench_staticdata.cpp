// Start-up cost of the static data: deciphering and loading the six shipped tables, and the
// string lookups the interface makes when a tip or panel is shown.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "platform/resources/Resources.h"
#include "data/StaticDataGame.h"
#include "data/StaticDataMgr.h"
#include "data/StringMgr.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace {

// The built asset folder: $REEFSPIN_ASSETS, else beside the bench folder of the build.
bool FindAssets() {
    rs::Log::SetConsoleEnabled(false);
    if (const char* env = std::getenv("REEFSPIN_ASSETS")) {
        rs::Paths::SetAssetDir(env);
        return true;
    }
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return false;
    const auto assets = exe.parent_path().parent_path() / "assets";
    if (!std::filesystem::exists(assets / "Xml" / "Level.bytes")) return false;
    rs::Paths::SetAssetDir(assets);
    return true;
}

void BM_LoadAllTables(benchmark::State& state) {
    if (!FindAssets()) {
        state.SkipWithError("no built assets");
        return;
    }
    for (auto _ : state) {
        rs::StaticDataGame holder;
        holder.LoadData();
        benchmark::DoNotOptimize(holder.mLevelDataMap->size());
    }
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMicrosecond);

void BM_DecipherLevelTable(benchmark::State& state) {
    if (!FindAssets()) {
        state.SkipWithError("no built assets");
        return;
    }
    const auto bytes = rs::Resources::LoadBytes("Xml\\Level");
    for (auto _ : state) {
        auto stream = rs::FileDes::DecryptDataToStream(*bytes, "Level.bytes");
        rs::FileDes::CloseStream();
        benchmark::DoNotOptimize(stream.Length());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes->size()));
}
BENCHMARK(BM_DecipherLevelTable)->Unit(benchmark::kMicrosecond);

void BM_StringLookups(benchmark::State& state) {
    if (!FindAssets()) {
        state.SkipWithError("no built assets");
        return;
    }
    rs::StaticDataMgr::ResetForTests();
    rs::StaticDataMgr::Instance().LoadData();
    for (auto _ : state) {
        benchmark::DoNotOptimize(rs::StringMgr::Get(std::uint16_t{25}));
        // The last reference name of the table: the worst case of the linear search.
        benchmark::DoNotOptimize(rs::StringMgr::Get("任务-限时闯关-进度"));
    }
    rs::StaticDataMgr::ResetForTests();
}
BENCHMARK(BM_StringLookups);

}  // namespace

BENCHMARK_MAIN();
