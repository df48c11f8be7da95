// Arbitrary text as the map file "RingMaps/1": the board logs what it cannot read and never
// crashes; whatever it placed is a consistent board.
//
// The world, the asset folder and the level record are set up once; each input writes the map
// file (in memory where the system offers it), loads it on a fresh board object and takes the
// board down again, with the random source reseeded so that an input plays the same every time.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "JsonMutator.h"
#include "board/GameMap.h"
#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "world/FreshWorld.h"

namespace {

std::optional<rs::fuzz::InputFile> gMapFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rs::Log::SetConsoleEnabled(false);
    rs::FreshWorld();
    const std::filesystem::path assets = rs::fuzz::ScratchFolder("reefspin_fuzz_loadmap");
    rs::fuzz::WriteBallPicture(assets);
    std::filesystem::create_directories(assets / "RingMaps");
    rs::Paths::SetAssetDir(assets);
    gMapFile.emplace(assets / "RingMaps" / "1.txt");
    static rs::StaticDataGame holder;
    auto rec = std::make_unique<rs::LevelData>();
    rec->mID = 1;
    rec->mBallColorCount = 4;
    holder.mLevelDataMap->Add(std::move(rec));
    rs::StaticDataMgr::Instance().LoadData(holder);
    return 0;
}

REEFSPIN_JSON_MUTATOR(rs::fuzz::kMapWords)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gMapFile->Write(data, size);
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
    rs::fuzz::ClearScene();
    return 0;
}
