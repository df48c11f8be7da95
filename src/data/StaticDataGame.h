#pragma once
// The holder of the six static tables and the loader that fills them from the enciphered data
// files, in the order Guide, Item, Level, Lock, Strings, TaskStep.
//
// Loading a table reads records until the plain stream ends (the normal end, logged as
// "<file>Load Data Done"); a record cut short by the end is dropped. A reader input/output
// failure is logged and keeps the records before it. A missing file, a duplicate id or an
// over-long array throws StaticDataError naming the file and record, after the clean-up, and
// the tables after it stay empty.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/BinaryReader.h"
#include "data/DataTable.h"
#include "data/GuideData.h"
#include "data/ItemData.h"
#include "data/LevelData.h"
#include "data/LockData.h"
#include "data/StaticDataError.h"
#include "data/StringsData.h"
#include "data/TaskStepData.h"
#include "platform/Log.h"
#include "platform/crypto/FileDes.h"

namespace rs {

using GuideDataMap = DataTable<GuideData>;
using ItemDataMap = DataTable<ItemData>;
using LevelDataMap = DataTable<LevelData>;
using LockDataMap = DataTable<LockData>;
using StringsDataMap = DataTable<StringsData>;
using TaskStepDataMap = DataTable<TaskStepData>;

class StaticDataGame {
public:
    StaticDataGame();

    std::shared_ptr<GuideDataMap> mGuideDataMap;
    std::shared_ptr<ItemDataMap> mItemDataMap;
    std::shared_ptr<LevelDataMap> mLevelDataMap;
    std::shared_ptr<LockDataMap> mLockDataMap;
    std::shared_ptr<StringsDataMap> mStringsDataMap;
    std::shared_ptr<TaskStepDataMap> mTaskStepDataMap;

    // Fills the six tables from the data files. Throws StaticDataError (see above).
    void LoadData();

    // "Guide.bytes" -> the resource "Xml\Guide", deciphered. Throws StaticDataError when missing.
    static MemoryStream OpenBinDataFile(std::string_view filename);

    template <class T>
    static void LoadDataBinWorker(std::string_view filename, DataTable<T>& table,
                                  const std::function<void(const T&)>& process = {}) {
        LoadFromStream(filename, OpenBinDataFile(filename), table, process);
    }

    // The record loop of one file over its plain stream (the worker after opening the file).
    template <class T>
    static void LoadFromStream(std::string_view filename, MemoryStream stream, DataTable<T>& table,
                               const std::function<void(const T&)>& process = {});

    // The holder the game uses: made on first use with empty tables.
    static StaticDataGame& Shared();
    static void ResetShared();

private:
    static std::string RecordPlace(std::string_view filename, std::size_t index, std::optional<std::uint16_t> id);
};

template <class T>
void StaticDataGame::LoadFromStream(std::string_view filename, MemoryStream stream, DataTable<T>& table,
                                    const std::function<void(const T&)>& process) {
    BinaryReader reader(std::move(stream));
    struct Cleanup {
        BinaryReader& reader;
        ~Cleanup() {
            reader.Close();
            FileDes::CloseStream();
        }
    } cleanup{reader};

    std::size_t index = 0;
    std::unique_ptr<T> pending;  // the record being read; handed to the table once whole
    std::uint16_t addedId = 0;
    // Where a failure happened: the id is known once the reader is past it.
    auto place = [&] {
        std::optional<std::uint16_t> id;
        if (!pending) id = addedId;
        else if (reader.Field() != "mID") id = pending->mID;
        return RecordPlace(filename, index, id);
    };
    auto done = [&] { Log::Info(std::string(filename) + "Load Data Done"); };
    try {
        for (;; ++index) {
            // Every record begins with its id, so with no byte left the next one would end at
            // once: the normal end, known without raising it.
            if (reader.Remaining() == 0) return done();
            pending = std::make_unique<T>();
            pending->ReadFromStream(reader);
            addedId = pending->mID;
            const T& added = table.Add(std::move(pending));
            if (process) process(added);
        }
    } catch (const EndOfStreamError&) {
        done();
    } catch (const DataIOError& e) {
        Log::Error(place() + e.what());
    } catch (const std::exception& e) {
        throw StaticDataError(place() + e.what());
    }
}

}  // namespace rs
