/*
 * Fills the six tables from their data files and keeps the shared holder. For each file in turn,
 * OpenBinDataFile finds the resource, loads its bytes and returns the deciphered stream, which the
 * record loop in the header reads into the table. RecordPlace builds the prefix that loop puts
 * before its error texts.
 */
#include "data/StaticDataGame.h"

#include "data/FolderCfg.h"
#include "platform/Paths.h"
#include "platform/resources/Resources.h"

namespace rs {
namespace {

// The slot is built on the first call, and returning it by reference lets Shared and ResetShared
// work on the same pointer.
std::unique_ptr<StaticDataGame>& SharedSlot() {
    static std::unique_ptr<StaticDataGame> holder;
    return holder;
}

}  // namespace

// Each table exists from the start, since LoadData dereferences the pointers and a manager may
// bind them before any file is read.
StaticDataGame::StaticDataGame()
    : mGuideDataMap(std::make_shared<GuideDataMap>()),
      mItemDataMap(std::make_shared<ItemDataMap>()),
      mLevelDataMap(std::make_shared<LevelDataMap>()),
      mLockDataMap(std::make_shared<LockDataMap>()),
      mStringsDataMap(std::make_shared<StringsDataMap>()),
      mTaskStepDataMap(std::make_shared<TaskStepDataMap>()) {}

void StaticDataGame::LoadData() {
    LoadDataBinWorker<GuideData>("Guide.bytes", *mGuideDataMap);
    LoadDataBinWorker<ItemData>("Item.bytes", *mItemDataMap);
    LoadDataBinWorker<LevelData>("Level.bytes", *mLevelDataMap);
    LoadDataBinWorker<LockData>("Lock.bytes", *mLockDataMap);
    LoadDataBinWorker<StringsData>("Strings.bytes", *mStringsDataMap);
    LoadDataBinWorker<TaskStepData>("TaskStep.bytes", *mTaskStepDataMap);
}

MemoryStream StaticDataGame::OpenBinDataFile(std::string_view filename) {
    // The resource path drops the ".bytes" ending: "TaskStep.bytes" is "Xml\TaskStep".
    const std::string base(filename.substr(0, filename.size() >= 6 ? filename.size() - 6 : 0));
    const std::string resource = FolderCfg::BinPath + base;
    auto bytes = Resources::LoadBytes(resource);
    // Stopping here keeps a missing file apart from an empty one: a stream without bytes would
    // count as the normal end of a table with no records.
    if (!bytes) {
        const std::string relative = Resources::Normalize(resource);
        throw StaticDataError(std::string(filename) + ": data file not found (resource \"" + resource + "\", looked for " +
                              (Paths::AssetDir() / (relative + ".bytes")).string() + ")");
    }
    return FileDes::DecryptDataToStream(*bytes, filename);
}

std::string StaticDataGame::RecordPlace(std::string_view filename, std::size_t index, std::optional<std::uint16_t> id) {
    // The index counts from 0 and the message from 1: index 0 with id 7 in "Item.bytes" gives
    // "Item.bytes: record 1 (mID 7): ".
    std::string place = std::string(filename) + ": record " + std::to_string(index + 1);
    if (id) place += " (mID " + std::to_string(*id) + ")";
    return place + ": ";
}

StaticDataGame& StaticDataGame::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<StaticDataGame>();
    return *slot;
}

void StaticDataGame::ResetShared() {
    // References from Shared() end here, but tables that a manager also holds live on through
    // their shared pointers.
    SharedSlot().reset();
}

}  // namespace rs
