/*
 * Gives the game one manager whose table pointers share the holder's tables, so lookups see
 * exactly what the loader filled. Instance() owns the manager it makes through a local slot, while
 * mInstance is a plain pointer kept in step by the constructor and destructor.
 */
#include "data/StaticDataMgr.h"

#include "data/StringMgr.h"
#include "platform/Log.h"
#include "platform/crypto/FileDes.h"

namespace rs {
namespace {

std::unique_ptr<StaticDataMgr>& OwnedInstance() {
    static std::unique_ptr<StaticDataMgr> owned;
    return owned;
}

}  // namespace

StaticDataMgr& StaticDataMgr::Instance() {
    // The constructor sets mInstance, which makes the dereference below valid.
    if (mInstance == nullptr) OwnedInstance() = std::make_unique<StaticDataMgr>();
    return *mInstance;
}

void StaticDataMgr::ResetForTests() {
    OwnedInstance().reset();
    mInstance = nullptr;
    sHolderLoadAttempted = false;
    StaticDataGame::ResetShared();
    StringMgr::Reset();
}

// The temporary holder dies at once, but its empty tables stay alive through the shared pointers,
// so lookups never meet a null table.
StaticDataMgr::StaticDataMgr() {
    // Empty tables until LoadData binds the holder's.
    LoadData(StaticDataGame());
    if (mInstance == nullptr) mInstance = this;
}

StaticDataMgr::~StaticDataMgr() {
    if (mInstance == this) mInstance = nullptr;
}

void StaticDataMgr::LoadData(const StaticDataGame& holder) {
    mGuideDataMap = holder.mGuideDataMap;
    mItemDataMap = holder.mItemDataMap;
    mLevelDataMap = holder.mLevelDataMap;
    mLockDataMap = holder.mLockDataMap;
    mStringsDataMap = holder.mStringsDataMap;
    mTaskStepDataMap = holder.mTaskStepDataMap;
}

void StaticDataMgr::LoadData() {
    StaticDataGame& holder = StaticDataGame::Shared();
    if (!sHolderLoadAttempted) {
        // Set before loading, so a load that throws also counts: a second pass would add the same
        // ids to tables already filled, and a duplicate id fails the load.
        sHolderLoadAttempted = true;
        try {
            holder.LoadData();
        } catch (const StaticDataError&) {
            LoadData(holder);
            throw;
        }
    }
    LoadData(holder);
    Log::Info("Read All Data Done!");
}

}  // namespace rs
