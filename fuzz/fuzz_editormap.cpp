// Arbitrary text as the designer's copy of map "1", opened in the map editor over an open map
// "2". A map that does not open changes nothing: map 2 stays open as it was, unsaved mark and
// all, and the scene holds the same objects. A map that opens saves to exactly its board's
// text, and that file opens again to the same board (the save is a fixed point).
//
// The world, the asset and designer folders (in memory where the system offers it) and the
// level records are set up once. The editor with map 2 open is kept from input to input: a
// refused open leaves it as it was, which is what each input checks, and the pool the refused
// board drew on is emptied, so every input meets the same editor and the same scene. After a map
// that opened, the scene is cleared and map 2 opened again in a new editor.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "JsonMutator.h"
#include "authoring/editor/MapEditor.h"
#include "board/GameMap.h"
#include "board/MapFiles.h"
#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/file/AtomicFile.h"
#include "platform/pool/Pool.h"
#include "platform/scene/World.h"
#include "world/FreshWorld.h"

namespace {

namespace fs = std::filesystem;

fs::path gRoot;
// The designer's copy of map 1, kept open between inputs; a save replaces the file, after which
// it is opened again.
std::optional<rs::fuzz::InputFile> gFuzzed;
std::optional<rs::MapEditor> gEditor;
fs::path gFuzzedPath;        // that file's name
std::string gOpenText;       // map 2's board as text
std::size_t gObjects = 0;    // objects in the scene while map 2 is open

// A small map of level 2: a centre and two balls.
constexpr const char* kOpenMap =
    R"({"Center":{"Position":[0,0,0]},"PunishmentUpperLimit":5,"NumPunishmentBubbles":3,"NumColors":3,)"
    R"("NumberBallRandom":0,"BallList":[{"BallType":0,"ColorType":2,"Layer":0,"Phase":0,"Index":0},)"
    R"({"BallType":2,"ColorType":0,"Layer":0,"Phase":3,"Index":1}]})";

std::string ReadBack(const fs::path& file) {
    std::string text;
    if (!rs::ReadWholeFile(file, text)) std::abort();
    return text;
}

// A new editor with map 2 open and edited.
void OpenMapTwo() {
    rs::fuzz::WriteInputFile(rs::MapFiles::DesignerFile("2"), reinterpret_cast<const std::uint8_t*>(kOpenMap),
                             std::strlen(kOpenMap));
    rs::Random::Seed(0x5eed);
    gEditor.emplace();
    gEditor->OnSceneStart();
    if (!gEditor->OpenMap("2")) std::abort();
    gEditor->mDirty = true;  // as after an edit
    gOpenText = gEditor->Board()->ToMapText();
    rs::Pool::Clear();
    gObjects = rs::World::ObjectCount();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rs::Log::SetConsoleEnabled(false);
    rs::FreshWorld();
    gRoot = rs::fuzz::ScratchFolder("reefspin_fuzz_editormap");
    rs::fuzz::WriteBallPicture(gRoot / "assets");
    fs::create_directories(gRoot / "maps");
    rs::Paths::SetAssetDir(gRoot / "assets");
    rs::Paths::SetDataDir(gRoot);
    rs::MapFiles::SetDesignerDir(gRoot / "maps");
    static rs::StaticDataGame holder;
    for (std::uint16_t id : {1, 2}) {
        auto rec = std::make_unique<rs::LevelData>();
        rec->mID = id;
        rec->mBallColorCount = 4;
        holder.mLevelDataMap->Add(std::move(rec));
    }
    rs::StaticDataMgr::Instance().LoadData(holder);
    OpenMapTwo();
    gFuzzedPath = rs::MapFiles::DesignerFile("1");
    gFuzzed.emplace(gFuzzedPath);
    return 0;
}

REEFSPIN_JSON_MUTATOR(rs::fuzz::kMapWords)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& fuzzed = gFuzzedPath;
    gFuzzed->Write(data, size);
    rs::Random::Seed(0x5eed);
    rs::MapEditor& editor = *gEditor;
    editor.mLastError.clear();
    if (!editor.OpenMap("1")) {
        // Refused whole: the open map, its name and its unsaved mark are as they were, and the
        // refused board left nothing in the scene but what went back to the pool.
        if (editor.mLastError.empty() || !editor.HasBoard() || !editor.mDirty) std::abort();
        if (editor.Board()->ToMapText() != gOpenText || editor.Board()->mMapName != "2") std::abort();
        rs::Pool::Clear();
        if (rs::World::ObjectCount() != gObjects) std::abort();
        return 0;
    }
    if (editor.mDirty || editor.Board()->mMapName != "1") std::abort();
    const std::string board = editor.Board()->ToMapText();
    if (!editor.SaveNow()) std::abort();
    if (ReadBack(fuzzed) != board) std::abort();
    if (!editor.OpenMap("1")) std::abort();
    if (editor.Board()->ToMapText() != board) std::abort();
    if (!editor.SaveNow() || ReadBack(fuzzed) != board) std::abort();
    editor.Close();
    gEditor.reset();
    gFuzzed.reset();
    gFuzzed.emplace(gFuzzedPath);
    // The boards and their dropped balls go with the scene.
    rs::fuzz::ClearScene();
    OpenMapTwo();
    return 0;
}
