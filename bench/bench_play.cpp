// The play loop's cost: a whole frame with a full 20-layer cluster turning and a ball in flight
// (also the frame right after a burst), and how much faster than real time a scripted level plays headless.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "board/GameMap.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/settings/Settings.h"
#include "platform/loop/FrameLoop.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "play/FlyBall.h"
#include "play/GS_Game.h"
#include "play/GameLogic.h"
#include "play/GameScene.h"
#include "play/GlobalObjs.h"
#include "play/Shooter.h"
#include "play/Walls.h"
#include "world/SimRunner.h"
#include "progress/GlobalData.h"
#include "world/FreshWorld.h"

namespace fs = std::filesystem;
using namespace rs;

namespace {

// A scratch asset folder: the built tables, a 54-pixel ball picture and two maps.
const fs::path& Assets() {
    static const fs::path dir = [] {
        fs::path built = Paths::AssetDir();
        std::error_code ec;
        if (!fs::exists(built / "Xml")) built = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "assets";
        fs::path d = fs::temp_directory_path() / "rs-bench-play";
        fs::remove_all(d);
        fs::create_directories(d / "RingMaps");
        fs::create_directories(d / "Balls");
        fs::create_directories(d / "save");
        if (fs::exists(built / "Xml")) fs::copy(built / "Xml", d / "Xml", fs::copy_options::recursive);
        const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                       0, 0, 0, 54, 0, 0, 0, 54};
        std::ofstream(d / "Balls/Rand.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
        auto map = [](int layers) {
            nlohmann::json list = nlohmann::json::array();
            for (int l = 0; l < layers; ++l)
                for (int p = 0; p < 6; ++p)
                    for (int i = 0; i < l + 2; ++i)
                        list.push_back({{"BallType", 0}, {"ColorType", 1 + (p / 2 + l) % 3}, {"Layer", l}, {"Phase", p}, {"Index", i}});
            return nlohmann::json{{"PunishmentUpperLimit", 3}, {"NumPunishmentBubbles", 2}, {"NumColors", 3},
                                  {"Center", {{"Position", {0, 0.6, 0}}}}, {"NumberBallRandom", 0}, {"BallList", list}};
        };
        std::ofstream(d / "RingMaps/1.json") << map(2).dump();
        std::ofstream(d / "RingMaps/2.json") << map(20).dump();
        return d;
    }();
    return dir;
}

void OpenLevel(int level) {
    Log::SetConsoleEnabled(false);
    Paths::SetAssetDir(Assets());
    Paths::SetDataDir(Assets() / "save");
    FreshWorld();
    Random::Seed(3);
    Settings::Open();
    GlobalObjs::CreateAndStart();
    GameLogic::LoadLevelData(static_cast<std::uint16_t>(level));
    GlobalData::sCurLevel = static_cast<std::uint16_t>(level);
    RegisterGameScene();
    World::OpenSceneNow("Game");
}

// Level 2 with its walls moved out of reach: a 20-layer cluster is far wider than the
// phone's field.
GS_Game& OpenWideLevel() {
    OpenLevel(2);
    for (int i = 0; i < 10 && !(Walls::mInstance && Walls::mInstance->Placed()); ++i) FrameLoop::RunFrames(1);
    Walls& w = *Walls::mInstance;
    w.m_LeftWall->SetPosition({-40, 0, 0});
    w.m_RightWall->SetPosition({40, 0, 0});
    w.m_TopWall->SetPosition({0, 40, 0});
    w.m_BottomWall->SetPosition({0, -40, 0});
    for (int i = 0; i < 200 && !(GS_Game::mInstance && GS_Game::mInstance->mMap); ++i) FrameLoop::RunFrames(1);
    return *GS_Game::mInstance;
}

// Every timed frame has the cluster turning and a ball crossing the field.
void KeepTurningWithABallInFlight(GS_Game& game, RigidBody* body) {
    if (!game.CurrentFlyBall()) {
        SceneObject* obj = GS_Game::CreateAFlyBallObj(EBallType::Color, EColorType::Red, {-30, 25, 0}, "FlyBall");
        FlyBall* fly = obj->Get<FlyBall>();
        fly->StartFly(obj->Position(), obj->Position() + Vec3{1, 0.01f, 0}, &game);
        game.mFlyBall = obj->Ref();
    }
    if (body) body->SetAngularVelocityZ(1.0f);
}

void BM_FrameFullClusterWithFlight(benchmark::State& state) {
    GS_Game& game = OpenWideLevel();
    SceneObject* centre = game.mMap->GetCenter();
    RigidBody* body = centre ? centre->Get<RigidBody>() : nullptr;
    for (auto _ : state) {
        KeepTurningWithABallInFlight(game, body);
        FrameLoop::RunFrames(1);
    }
    state.counters["balls"] = game.mMap->GetBallCount();
    FreshWorld();
}
BENCHMARK(BM_FrameFullClusterWithFlight)->Unit(benchmark::kMicrosecond);

// The frame right after a burst: a wedge of the outer rings leaves the full cluster and starts
// to fall, while the cluster turns and a ball flies. Between timed frames the fallen balls go
// back to their pool and the board is filled again, so that every timed frame starts alike.
void BM_FrameRightAfterBurst(benchmark::State& state) {
    GS_Game& game = OpenWideLevel();
    GameMap& map = *game.mMap;
    const MapSnapshot full = map.CreateSnapshot();
    SceneObject* centre = map.GetCenter();
    RigidBody* body = centre ? centre->Get<RigidBody>() : nullptr;
    int phase = 0, burst = 0;
    long bodies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Let the last wedge fall out of the world and come back to the pool, then fill up.
        FrameLoop::RunFrames(200);
        map.RestoreFromSnapshot(full, true);
        FrameLoop::RunFrames(2);
        int gone = 0;
        for (int layer = 17; layer < 20; ++layer)
            for (int index = 0; index < layer + 2; ++index)
                if (map.GetBall(GameMap::BallID(layer, phase, index))) {
                    map.DeleteBall(layer, phase, index, true);
                    ++gone;
                }
        burst += gone;
        phase = (phase + 1) % 6;
        KeepTurningWithABallInFlight(game, body);
        state.ResumeTiming();
        FrameLoop::RunFrames(1);
        bodies += Physics::BodyCount();
    }
    state.counters["balls_leaving"] = benchmark::Counter(static_cast<double>(burst), benchmark::Counter::kAvgIterations);
    // Bodies after the timed frame: the centre, the flying ball and this burst's wedge once a fixed
    // step made them (a frame has none one time in six); no earlier wedge is still falling.
    state.counters["bodies"] = benchmark::Counter(static_cast<double>(bodies), benchmark::Counter::kAvgIterations);
    FreshWorld();
}
BENCHMARK(BM_FrameRightAfterBurst)->Unit(benchmark::kMicrosecond)->Iterations(120);

void BM_SimulatedLevelAgainstRealTime(benchmark::State& state) {
    long frames = 0;
    for (auto _ : state) {
        Paths::SetAssetDir(Assets());
        Paths::SetDataDir(Assets() / "save");
        Log::SetConsoleEnabled(false);
        SimOptions o;
        o.level = 1;
        o.seed = 5;
        o.aims = {-30, 25, 10, -10, 40, -40, 0, 15};
        o.bot = true;
        o.maxShots = 20;
        o.keepProgress = false;  // the play loop alone, without the disk
        std::ostringstream out, err;
        SimOutcome res;
        SimRunner::Run(o, out, err, &res);
        frames += res.frames;
    }
    // Game seconds played per real second.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    FreshWorld();
}
BENCHMARK(BM_SimulatedLevelAgainstRealTime)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
