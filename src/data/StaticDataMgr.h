#pragma once
// The process-wide access point of the static tables. All game code reads them through
// StaticDataMgr::mInstance; the tables are the holder's very objects, never copies, and never
// change after loading, so references to records stay valid for the run.
#include <cstdint>
#include <memory>

#include "data/StaticDataGame.h"

namespace rs {

class StaticDataMgr {
public:
    // Set when a manager is made, cleared when it is destroyed.
    static inline StaticDataMgr* mInstance = nullptr;
    // The single manager, made with six empty tables on first use.
    static StaticDataMgr& Instance();
    // Destroys the manager and the shared holder and forgets the string and cipher settings:
    // a fresh world for tests.
    static void ResetForTests();

    StaticDataMgr();
    ~StaticDataMgr();
    StaticDataMgr(const StaticDataMgr&) = delete;
    StaticDataMgr& operator=(const StaticDataMgr&) = delete;

    // Binds the six tables to the shared holder's, filling the holder from the data files the
    // first time. Logs "Read All Data Done!". A failed file load throws StaticDataError after
    // binding what was loaded; the load is not retried.
    void LoadData();
    // Binds to the given holder's tables without reading any file.
    void LoadData(const StaticDataGame& holder);

    std::shared_ptr<const GuideDataMap> mGuideDataMap;
    std::shared_ptr<const ItemDataMap> mItemDataMap;
    std::shared_ptr<const LevelDataMap> mLevelDataMap;
    std::shared_ptr<const LockDataMap> mLockDataMap;
    std::shared_ptr<const StringsDataMap> mStringsDataMap;
    std::shared_ptr<const TaskStepDataMap> mTaskStepDataMap;

    // Lookups by id; none when the table has no such record.
    const GuideData* GetGuideData(std::uint16_t id) const { return mGuideDataMap->Find(id); }
    const ItemData* GetItemData(std::uint16_t id) const { return mItemDataMap->Find(id); }
    const LevelData* GetLevelData(std::uint16_t id) const { return mLevelDataMap->Find(id); }
    const LockData* GetLockData(std::uint16_t id) const { return mLockDataMap->Find(id); }
    const StringsData* GetStringsData(std::uint16_t id) const { return mStringsDataMap->Find(id); }
    const TaskStepData* GetTaskStepData(std::uint16_t id) const { return mTaskStepDataMap->Find(id); }

private:
    static inline bool sHolderLoadAttempted = false;
};

}  // namespace rs
