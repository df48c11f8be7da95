// The level importer on large layouts: a 301 x 301 grid (about 181 KB of JSON, 90,000 cells)
// should convert in well under a second.
#include <benchmark/benchmark.h>

#include <string>

#include "authoring/TestLevel.h"
#include "platform/Log.h"

namespace {

// Times TestLevel::ConvertLevelText on generated square layouts of growing size. Layout writes n *
// n codes row by row into one flat array: -1 in the middle cell, 1 to 4 elsewhere, so row 2,
// column 5 of a large grid gets 1 + 29 % 4 = 2.
std::string Layout(int n) {
    std::string text = "{\"numColors\": 4, \"layout\": [";
    for (int r = 0; r < n; ++r)
        for (int j = 0; j < n; ++j) {
            const int code = r == n / 2 && j == n / 2 ? -1 : 1 + (r * 7 + j * 3) % 4;
            text += (r || j ? "," : "") + std::to_string(code);
        }
    return text + "]}";
}

void ImportLayout(benchmark::State& state) {
    rs::Log::SetConsoleEnabled(false);
    const int n = static_cast<int>(state.range(0));
    const std::string level = Layout(n);
    for (auto _ : state) {
        // A new importer for each pass, so nothing held in the object carries over.
        rs::TestLevel tl;
        auto text = tl.ConvertLevelText(level, 0);
        if (!text) state.SkipWithError("the layout did not convert");
        benchmark::DoNotOptimize(text);
    }
    state.counters["cells"] = static_cast<double>(n) * n;
    state.counters["json_bytes"] = static_cast<double>(level.size());
}
BENCHMARK(ImportLayout)->Arg(41)->Arg(101)->Arg(301)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
