// Arbitrary text as the map file "RingMaps/1": the board logs what it cannot read and never
// crashes; whatever it placed is a consistent board.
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
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "world/FreshWorld.h"

namespace {

std::filesystem::path Assets() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("reefspin_fuzz_loadmap_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "Balls");
        std::filesystem::create_directories(d / "RingMaps");
        // Only the size of "Balls/Rand" matters to the board: a PNG header of 64 x 64.
        const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                       'I',  'H', 'D', 'R', 0,    0,    0,    64,   0, 0, 0, 64};
        std::ofstream(d / "Balls" / "Rand.png", std::ios::binary).write(reinterpret_cast<const char*>(png), 24);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rs::Log::SetConsoleEnabled(false);
    rs::FreshWorld();
    rs::Paths::SetAssetDir(Assets());
    static std::unique_ptr<rs::StaticDataGame> holder = [] {
        auto h = std::make_unique<rs::StaticDataGame>();
        auto rec = std::make_unique<rs::LevelData>();
        rec->mID = 1;
        rec->mBallColorCount = 4;
        h->mLevelDataMap->Add(std::move(rec));
        return h;
    }();
    rs::StaticDataMgr::Instance().LoadData(*holder);
    std::ofstream(Assets() / "RingMaps" / "1.txt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
    return 0;
}
