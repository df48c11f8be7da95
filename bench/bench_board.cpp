// The board's hot paths on a full 20-layer board (1,380 balls).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "board/Ball.h"
#include "board/BoardServices.h"
#include "board/GameMap.h"
#include "board/MapText.h"
#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "world/FreshWorld.h"

namespace {

using namespace rs;
namespace fs = std::filesystem;

// Times map loading, link searches, a position lookup, a turn change and snapshots on one
// synthetic board. Assets writes the map file, and each benchmark first constructs a Board, which
// resets the world, points the paths at that folder and loads map "1". Benchmarks that need a
// different board cut or convert it before their loop, off the clock. The loops over slots share
// one rule: layer l has 6 phases of l + 2 slots, so 20 layers hold 6 * 230 = 1380.
constexpr int kLayers = 20;

// The static runs the writing on the first call only, and later Boards reuse the folder. The
// process id in its name keeps two runs at the same time from overwriting each other's files.
fs::path Assets() {
    static const fs::path dir = [] {
        auto d = fs::temp_directory_path() / ("reefspin_bench_board_" + std::to_string(::getpid()));
        fs::create_directories(d / "Balls");
        fs::create_directories(d / "RingMaps");
        const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                       'I',  'H', 'D', 'R', 0,    0,    0,    64,   0, 0, 0, 64};
        std::ofstream(d / "Balls" / "Rand.png", std::ios::binary).write(reinterpret_cast<const char*>(png), 24);
        MapText::Map map;
        map.punishmentUpperLimit = 5;
        map.numPunishmentBubbles = 2;
        map.numColors = 4;
        for (int l = 0; l < kLayers; ++l)
            for (int p = 0; p < 6; ++p)
                for (int i = 0; i <= l + 1; ++i) {
                    BallSignificantData b;
                    // Stones fall where l + p + i is a multiple of 11, starting with slot (0, 0,
                    // 0). Colours stay within 1 to 4 to match numColors: layer 3, phase 2 gives 1
                    // + 5 % 4 = 2.
                    b.mBallType = (l + p + i) % 11 == 0 ? EBallType::Stone : EBallType::Color;
                    b.mColorType = static_cast<EColorType>(1 + (l + p) % 4);
                    b.mLayer = l;
                    b.mPhase = p;
                    b.mIndex = i;
                    map.balls.push_back(b);
                }
        std::ofstream(d / "RingMaps" / "1.txt") << MapText::Write(map);
        return d;
    }();
    return dir;
}

struct Board {
    GameMap* map = nullptr;
    Board() {
        Log::SetConsoleEnabled(false);
        FreshWorld();
        Paths::SetAssetDir(Assets());
        // Static because Google Benchmark may call a benchmark function several times to settle
        // its iteration count, and each call makes a new Board; the tables are built once and
        // outlive them.
        static std::unique_ptr<StaticDataGame> holder = [] {
            auto h = std::make_unique<StaticDataGame>();
            auto rec = std::make_unique<LevelData>();
            rec->mID = 1;
            rec->mBallColorCount = 4;
            h->mLevelDataMap->Add(std::move(rec));
            return h;
        }();
        StaticDataMgr::Instance().LoadData(*holder);
        // Walls far enough for a 20-layer cluster.
        BoardServices::screenEdges = [](Vec3 p) {
            return ScreenEdgePoints{{p.x, 100, 0}, {-100, p.y, 0}, {100, p.y, 0}};
        };
        map = &World::Create("GameMap").Add<GameMap>();
        map->LoadMap("1");
    }
};

void BM_LoadMap(benchmark::State& state) {
    Board b;
    for (auto _ : state) {
        b.map->LoadMap("1");
        benchmark::DoNotOptimize(b.map->GetBallCount());
    }
    state.counters["balls"] = b.map->GetBallCount();
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

void BM_GetLinkedBalls(benchmark::State& state) {
    Board b;
    for (auto _ : state) benchmark::DoNotOptimize(b.map->GetLinkedBalls());
}
BENCHMARK(BM_GetLinkedBalls)->Unit(benchmark::kMicrosecond);

// Clearing ring 10 removes 6 * 12 = 72 balls, which leaves 390 inside the cut and 918 outside it.
void BM_GetUnlinkedBalls(benchmark::State& state) {
    Board b;
    // A cut ring: the outer half of the board hangs loose.
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i <= 11; ++i) b.map->DeleteBall(10, p, i, false);
    for (auto _ : state) benchmark::DoNotOptimize(b.map->GetUnlinkedBalls());
}
BENCHMARK(BM_GetUnlinkedBalls)->Unit(benchmark::kMicrosecond);

// Worst case: every one of the 1,380 slots is visited and none holds the point.
void BM_GetBallIDByPosition_Worst(benchmark::State& state) {
    Board b;
    // Argument 0 empties the board and asks for a point far to the side; 1 keeps the balls and
    // asks close to the centre.
    const bool full = state.range(0) != 0;
    if (!full) b.map->DeleteAllBalls(false);
    const Vec3 point = full ? Vec3{0.1f, 1.2f, 0} : Vec3{50, 0, 0};
    for (auto _ : state) benchmark::DoNotOptimize(b.map->GetBallIDByPosition(point));
}
BENCHMARK(BM_GetBallIDByPosition_Worst)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OnNewTurn_ManySplitting(benchmark::State& state) {
    Board b;
    // Layers 0 to 9 split; the rings beyond are empty, so every splitter buds.
    for (int l = 10; l < kLayers; ++l)
        for (int p = 0; p < 6; ++p)
            for (int i = 0; i <= l + 1; ++i) b.map->DeleteBall(l, p, i, false);
    // Converts the 390 balls left in layers 0 to 9, stones included; each keeps its colour.
    b.map->mBallDic.ForEach([](const std::string&, Ball* ball) { ball->SetBallType(EBallType::Spliting, ball->mColorType); });
    const MapSnapshot start = b.map->CreateSnapshot();
    for (auto _ : state) {
        b.map->OnNewTurn();
        // OnNewTurn changes the board, so each pass has to start from the same snapshot. The
        // restore and the frame after it run with the clock stopped.
        state.PauseTiming();
        b.map->RestoreFromSnapshot(start, true);
        FrameLoop::RunFrames(1);
        state.ResumeTiming();
    }
    state.counters["splitters"] = static_cast<double>(start.mBalls.size());
}
BENCHMARK(BM_OnNewTurn_ManySplitting)->Unit(benchmark::kMicrosecond);

void BM_SnapshotSave(benchmark::State& state) {
    Board b;
    for (auto _ : state) {
        b.map->SaveSnapshot();
        // Keeps the list short however many iterations run. The clear counts towards the measured
        // time.
        if (b.map->mSnapshotList.size() >= 20) b.map->mSnapshotList.clear();
    }
}
BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMicrosecond);

void BM_SnapshotRestore(benchmark::State& state) {
    Board b;
    const MapSnapshot snap = b.map->CreateSnapshot();
    for (auto _ : state) b.map->RestoreFromSnapshot(snap, true);
}
BENCHMARK(BM_SnapshotRestore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
