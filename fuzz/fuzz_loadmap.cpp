// Arbitrary text as the map file "RingMaps/1": the board logs what it cannot read and never
// crashes; whatever it placed is a consistent board.
//
// The world, the asset folder and the level record are set up once; each input writes the map
// file (in memory where the system offers it), loads it on a fresh board object and takes the
// board down again, with the random source reseeded so that an input plays the same every time.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "board/GameMap.h"
#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/pool/Pool.h"
#include "platform/routine/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/scene/World.h"
#include "world/FreshWorld.h"

namespace {

namespace fs = std::filesystem;

fs::path gMapFile;

fs::path MakeAssets() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path d = base / ("reefspin_fuzz_loadmap_" + std::to_string(::getpid()));
    fs::create_directories(d / "Balls");
    fs::create_directories(d / "RingMaps");
    // Only the size of "Balls/Rand" matters to the board: a PNG header of 64 x 64.
    const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                   'I',  'H', 'D', 'R', 0,    0,    0,    64,   0, 0, 0, 64};
    std::ofstream(d / "Balls" / "Rand.png", std::ios::binary).write(reinterpret_cast<const char*>(png), 24);
    static const fs::path dir = d;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    });
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rs::Log::SetConsoleEnabled(false);
    rs::FreshWorld();
    const fs::path assets = MakeAssets();
    rs::Paths::SetAssetDir(assets);
    gMapFile = assets / "RingMaps" / "1.txt";
    static rs::StaticDataGame holder;
    auto rec = std::make_unique<rs::LevelData>();
    rec->mID = 1;
    rec->mBallColorCount = 4;
    holder.mLevelDataMap->Add(std::move(rec));
    rs::StaticDataMgr::Instance().LoadData(holder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(gMapFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    rs::Random::Seed(0x5eed);
    rs::SceneObject& obj = rs::World::Create("GameMap");
    auto& map = obj.Add<rs::GameMap>();
    map.LoadMap("1");
    // Whatever was placed answers every query.
    map.GetLinkedBalls();
    map.GetUnlinkedBalls();
    map.GetBallsColorList();
    map.FindSpinLosingBalls();
    map.OnNewTurn();
    map.SaveSnapshot();
    map.DeleteAllBalls(true);
    map.RestoreLastSnapShot();
    if (!map.mRandColorList.empty() && map.GetBallCount() > 0 && map.GetCenter() == nullptr) std::abort();
    map.DestroyMap();
    // The dropped balls wait for their return to the pool: the whole scene goes instead.
    rs::World::Reset();
    rs::Routines::StopAll();
    rs::Tween::KillAll();
    rs::Pool::Clear();
    return 0;
}
