// The greedy bot on the shipped levels: one decision (every aim forecast and weighed) on a board
// part-way through a level, and whole levels played by the bot against real time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "board/GameMap.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/loop/FrameLoop.h"
#include "play/GS_Game.h"
#include "play/GameLogic.h"
#include "play/GameScene.h"
#include "play/GlobalObjs.h"
#include "play/sim/GreedyBot.h"
#include "play/sim/PlayStatus.h"
#include "progress/GlobalData.h"
#include "platform/scene/World.h"
#include "world/FreshWorld.h"
#include "world/SimRunner.h"

namespace fs = std::filesystem;
using namespace rs;

namespace {

// The build's own assets (the shipped maps and tables), wherever the benchmark is started from.
void UseBuiltAssets() {
    fs::path built = Paths::AssetDir();
    std::error_code ec;
    if (!fs::exists(built / "RingMaps")) built = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "assets";
    Paths::SetAssetDir(built);
    Log::SetConsoleEnabled(false);
}

// Level `level` after the bot's first `shots` shots, waiting for the next one.
GS_Game* PlayInto(int level, int shots) {
    UseBuiltAssets();
    FreshWorld();
    Random::Seed(7);
    if (!GlobalObjs::CreateAndStart()) return nullptr;
    GameLogic::LoadLevelData(static_cast<std::uint16_t>(level));
    GlobalData::sCurLevel = static_cast<std::uint16_t>(level);
    RegisterGameScene();
    World::OpenSceneNow("Game");
    int taken = 0;
    for (int frame = 0; frame < 600 + 1800 * (shots + 1); ++frame) {
        FrameLoop::RunFrames(1, 1.0f / 60.0f);
        GS_Game* game = GS_Game::mInstance;
        const GameLogic* logic = GameLogic::mInstance;
        if (!game || !logic || logic->mGameResult != EGameResult::NotYet) return nullptr;
        if (!game->CanShoot() || game->mShotsResolved < taken) continue;
        if (taken == shots) return game;
        const auto c = GreedyBot::Choose(*game);
        if (!c || !game->ShootToward(AimTarget(c->aim))) return nullptr;
        ++taken;
    }
    return nullptr;
}

void BM_GreedyDecision(benchmark::State& state) {
    GS_Game* game = PlayInto(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!game || !game->mMap) {
        state.SkipWithError("the level did not reach the shot");
        FreshWorld();
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(GreedyBot::Choose(*game));
    state.counters["balls"] = game->mMap->GetBallCount();
    FreshWorld();
}
// A small level's opening, and boards of bigger levels of later zones a few shots in.
BENCHMARK(BM_GreedyDecision)->Args({5, 0})->Args({45, 3})->Args({100, 5})->Unit(benchmark::kMillisecond);

void BM_GreedyLevelAgainstRealTime(benchmark::State& state) {
    long frames = 0;
    for (auto _ : state) {
        UseBuiltAssets();
        SimOptions o;
        o.level = static_cast<int>(state.range(0));
        o.seed = 2;
        o.bot = true;
        o.keepProgress = false;
        std::ostringstream out, err;
        SimOutcome res;
        SimRunner::Run(o, out, err, &res);
        frames += res.frames;
    }
    // Game seconds played per second of the benchmark.
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
    FreshWorld();
}
BENCHMARK(BM_GreedyLevelAgainstRealTime)->Arg(5)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
