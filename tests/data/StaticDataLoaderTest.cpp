/*
 * Checks the loading of whole tables from encrypted files into StaticDataGame and the manager that
 * shares its tables. Small helpers build the plain bytes of a record, the fixture encrypts them
 * into a temporary Xml folder, and the tests load them and look at the tables, the log and the
 * errors. Failures come in two kinds. A cut record, bad padding or an impossible string length
 * ends only the file concerned and keeps the records before it, while a duplicate ID, a count
 * above capacity or a missing file throws StaticDataError and leaves the later tables empty.
 */
#include <gtest/gtest.h>

#include "DataTestUtil.h"
#include "data/FolderCfg.h"
#include "data/StaticDataGame.h"
#include "data/StaticDataMgr.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace rs {
namespace {

using test::Plain;

// Four 16-bit fields take 8 bytes and three 32-bit fields take 12. The padding test counts on this
// size.
std::vector<std::uint8_t> Item(std::uint16_t id) {
    // 20 bytes a record.
    return Plain().U16(id).U16(1).U16(2).U16(0).I32(1).F32(5).F32(0).Bytes();
}
// Keeps the given order and does not filter repeats, so tests can build unsorted tables and
// duplicate IDs.
std::vector<std::uint8_t> Items(std::initializer_list<std::uint16_t> ids) {
    std::vector<std::uint8_t> all;
    for (auto id : ids) all = test::Concat(all, Item(id));
    return all;
}
// The count is stored as given and just as many ratios follow. A count of 4 is thus a complete
// record that the array of three cannot hold.
std::vector<std::uint8_t> Level(std::uint16_t id, std::uint16_t ratioCount = 3) {
    Plain p;
    p.U16(id).U16(ratioCount);
    for (int i = 0; i < ratioCount; ++i) p.F32(0.5f);
    return p.Str("Reef01").F32(1).I32(3).I32(3).I32(2).Bytes();
}
std::vector<std::uint8_t> Guide(std::uint16_t id, const std::string& name) {
    return Plain().U16(id).Str(name).Str("").U16(1).Bool(true).Bytes();
}
std::vector<std::uint8_t> Lock(std::uint16_t id) { return Plain().U16(id).I32(10).U16(0).I32(12).I32(0).Bytes(); }
// Stores a single text, so only the first language slot is filled.
std::vector<std::uint8_t> String(std::uint16_t id, const std::string& ref, const std::string& en) {
    return Plain().U16(id).Str(ref).U16(1).Str(en).Bytes();
}
// The two zeroes at the end are the counts of the award arrays, which are both empty.
std::vector<std::uint8_t> Step(std::uint16_t id) {
    return Plain().U16(id).Str("T").Str("").Str("").Str("P").U16(1).Str("").I32(0).Str("E").Str("").Str("").U16(0).U16(0).Bytes();
}

// The manager and the shared holder outlive a single test, so they are reset before and after each
// one. The folder belongs to the fixture object, which the framework creates anew for every test,
// so no files carry over.
class StaticDataLoader : public ::testing::Test {
protected:
    void SetUp() override {
        StaticDataMgr::ResetForTests();
        Paths::SetAssetDir(mDir.Path());
    }
    void TearDown() override {
        StaticDataMgr::ResetForTests();
        Paths::Reset();
    }
    // Takes plain record bytes and encrypts them, as the loader expects. PutRaw writes its bytes
    // unchanged, for tests that damage the encrypted form.
    void Put(const std::string& name, const std::vector<std::uint8_t>& plain) {
        test::WriteFile(mDir / ("Xml/" + name), FileDes::Encrypt(plain));
    }
    void PutRaw(const std::string& name, const std::vector<std::uint8_t>& bytes) { test::WriteFile(mDir / ("Xml/" + name), bytes); }
    // A valid set of all six files.
    void PutAll() {
        Put("Guide.bytes", test::Concat(Guide(1, "a"), Guide(2, "b")));
        Put("Item.bytes", Items({1, 2}));
        Put("Level.bytes", test::Concat(Level(1), Level(2)));
        Put("Lock.bytes", Lock(12));
        Put("Strings.bytes", String(1, "r", "one"));
        Put("TaskStep.bytes", Step(1));
    }

    test::TempDir mDir;
};

TEST_F(StaticDataLoader, LoadsAllSixTablesAndBindsTheHoldersObjects) {
    PutAll();
    LogCapture log;
    StaticDataMgr& mgr = StaticDataMgr::Instance();
    EXPECT_EQ(StaticDataMgr::mInstance, &mgr);
    // Creating the manager reads nothing; its tables exist but stay empty until LoadData.
    EXPECT_TRUE(mgr.mLevelDataMap->empty());
    mgr.LoadData();
    EXPECT_TRUE(log.Contains("Read All Data Done!"));
    for (const char* file : {"Guide.bytes", "Item.bytes", "Level.bytes", "Lock.bytes", "Strings.bytes", "TaskStep.bytes"}) {
        EXPECT_TRUE(log.Contains(std::string(file) + "Load Data Done")) << file;
    }
    const StaticDataGame& holder = StaticDataGame::Shared();
    // Comparing the pointers shows that the manager shares the holder's tables and does not copy
    // them.
    EXPECT_EQ(mgr.mLevelDataMap.get(), holder.mLevelDataMap.get());
    EXPECT_EQ(mgr.mTaskStepDataMap.get(), holder.mTaskStepDataMap.get());
    EXPECT_EQ(mgr.mGuideDataMap->size(), 2u);
    EXPECT_EQ(mgr.GetLevelData(2)->mMapName, "Reef01");
    EXPECT_EQ(mgr.GetLockData(12)->mLockParam1, 12);
    EXPECT_EQ(mgr.GetItemData(3), nullptr);
    EXPECT_FALSE(FileDes::IsStreamOpen());

    // A second call (the map editor's) rebinds the same tables and reads no file.
    const LevelData* level = mgr.GetLevelData(1);
    // With the folder gone, any attempt to open a file would throw. The unchanged record address
    // below shows that the tables were not rebuilt either.
    std::filesystem::remove_all(mDir / "Xml");
    mgr.LoadData();
    EXPECT_EQ(mgr.GetLevelData(1), level);
}

TEST_F(StaticDataLoader, RecordsEnumerateInFileOrder) {
    StaticDataGame holder;
    // LoadFromStream takes plain bytes, so neither a file nor decryption is involved. The IDs are
    // out of order on purpose: a table sorted by ID would give 1, 3, 5, 9.
    StaticDataGame::LoadFromStream<ItemData>("Item.bytes", MemoryStream(Items({9, 3, 5, 1})), *holder.mItemDataMap);
    std::vector<std::uint16_t> ids;
    for (const ItemData& item : *holder.mItemDataMap) ids.push_back(item.mID);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{9, 3, 5, 1}));
}

TEST_F(StaticDataLoader, AnEmptyTableStillEndsWithLoadDataDone) {
    Put("Guide.bytes", {});
    EXPECT_EQ(test::ReadFile(mDir / "Xml/Guide.bytes").size(), 8u);  // one block of padding
    StaticDataGame holder;
    LogCapture log;
    // The input ends before the first field of the first record, which counts as the normal end of
    // a table and logs no error.
    StaticDataGame::LoadDataBinWorker<GuideData>("Guide.bytes", *holder.mGuideDataMap);
    EXPECT_TRUE(holder.mGuideDataMap->empty());
    EXPECT_TRUE(log.Contains("Guide.bytesLoad Data Done", LogLevel::Info));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(StaticDataLoader, ACutShortLastRecordIsDropped) {
    auto plain = test::Concat(test::Concat(Level(1), Level(2)), Level(3));
    const auto fourth = Level(4);
    // The cuts fall inside the ID, right after it, inside the second ratio (ID 2 bytes, count 2,
    // first ratio 4, so byte 9 belongs to the next one) and one byte before the end.
    for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{9}, fourth.size() - 1}) {
        auto bytes = test::Concat(plain, std::vector<std::uint8_t>(fourth.begin(), fourth.begin() + static_cast<std::ptrdiff_t>(cut)));
        Put("Level.bytes", bytes);
        // A new holder each time, as the same IDs would be duplicates in the old one.
        StaticDataGame holder;
        LogCapture log;
        StaticDataGame::LoadDataBinWorker<LevelData>("Level.bytes", *holder.mLevelDataMap);
        EXPECT_EQ(holder.mLevelDataMap->size(), 3u) << cut;
        EXPECT_FALSE(holder.mLevelDataMap->Contains(4)) << cut;
        EXPECT_TRUE(log.Contains("Level.bytesLoad Data Done")) << cut;
    }
}

TEST_F(StaticDataLoader, BadPaddingKeepsTheRecordsDecipheredBeforeTheLastBlock) {
    // Five 20-byte items are 100 bytes: 13 blocks. Spoiling the padding leaves 96 bytes, which
    // hold four whole records.
    auto cipher = FileDes::Encrypt(Items({1, 2, 3, 4, 5}));
    ASSERT_EQ(cipher.size(), 104u);
    // Byte 95 ends the twelfth block. Chaining carries the flipped bit into the last byte of the
    // thirteenth block, which is padding. The twelfth block, bytes 88 to 95, is part of the fifth
    // item, which starts at byte 80, so the first four items stay intact.
    cipher[95] ^= 0x40;
    PutAll();
    // Must come after PutAll, which writes a good Item.bytes of its own.
    PutRaw("Item.bytes", cipher);
    LogCapture log;
    StaticDataMgr::Instance().LoadData();  // decryption failures never reach the caller
    const auto& mgr = *StaticDataMgr::mInstance;
    EXPECT_EQ(mgr.mItemDataMap->size(), 4u);
    EXPECT_EQ(mgr.GetItemData(5), nullptr);
    EXPECT_TRUE(log.Contains("Item.bytes", LogLevel::Error));
    EXPECT_TRUE(log.Contains("padding", LogLevel::Error));
    EXPECT_EQ(mgr.mLevelDataMap->size(), 2u);  // the files after it still load
}

TEST_F(StaticDataLoader, ADuplicateIdFailsThatFileAndStopsTheRest) {
    PutAll();
    // The third record repeats ID 1. Records are counted from 1 in the message, hence "record 3",
    // and the fourth is not added.
    Put("Item.bytes", Items({1, 2, 1, 4}));
    StaticDataMgr& mgr = StaticDataMgr::Instance();
    try {
        mgr.LoadData();
        ADD_FAILURE() << "no failure";
    } catch (const StaticDataError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Item.bytes"), std::string::npos) << what;
        EXPECT_NE(what.find("record 3"), std::string::npos) << what;
        EXPECT_NE(what.find("duplicate mID 1"), std::string::npos) << what;
    }
    // LoadData threw, yet the manager is bound to the holder's tables, so what was read before the
    // failure can be seen through it.
    EXPECT_EQ(mgr.mGuideDataMap->size(), 2u);
    EXPECT_EQ(mgr.mItemDataMap->size(), 2u);  // the records before the duplicate stay
    EXPECT_TRUE(mgr.mLevelDataMap->empty());
    EXPECT_TRUE(mgr.mTaskStepDataMap->empty());
    // The decryption stream must be closed on the way out of a failure too.
    EXPECT_FALSE(FileDes::IsStreamOpen());
}

TEST_F(StaticDataLoader, ACountAboveCapacityFailsTheFileNamingRecordAndField) {
    PutAll();
    // Only the second record has four ratios, so the first one must still be in the table
    // afterwards.
    Put("Level.bytes", test::Concat(Level(1), Level(2, 4)));
    StaticDataGame holder;
    try {
        holder.LoadData();
        ADD_FAILURE() << "no failure";
    } catch (const StaticDataError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Level.bytes: record 2 (mID 2)"), std::string::npos) << what;
        EXPECT_NE(what.find("mStarBallCntRatio"), std::string::npos) << what;
        EXPECT_NE(what.find("capacity 3"), std::string::npos) << what;
    }
    EXPECT_EQ(holder.mLevelDataMap->size(), 1u);
    EXPECT_TRUE(holder.mLockDataMap->empty());
    EXPECT_FALSE(FileDes::IsStreamOpen());
}

TEST_F(StaticDataLoader, AMissingFileFailsItAndTheFilesAfterIt) {
    PutAll();
    // Level.bytes is loaded before Lock.bytes, the strings and the task steps after it. The checks
    // below depend on that order.
    std::filesystem::remove(mDir / "Xml/Lock.bytes");
    StaticDataMgr& mgr = StaticDataMgr::Instance();
    try {
        mgr.LoadData();
        ADD_FAILURE() << "no failure";
    } catch (const StaticDataError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Lock.bytes"), std::string::npos) << what;
        EXPECT_NE(what.find("not found"), std::string::npos) << what;
    }
    EXPECT_EQ(mgr.mLevelDataMap->size(), 2u);
    EXPECT_TRUE(mgr.mLockDataMap->empty());
    EXPECT_TRUE(mgr.mStringsDataMap->empty());
    EXPECT_TRUE(mgr.mTaskStepDataMap->empty());
}

TEST_F(StaticDataLoader, AnInputOutputFailureKeepsTheRecordsBeforeIt) {
    // The third guide's name has a length that wraps negative.
    auto plain = test::Concat(Guide(1, "a"), Guide(2, "b"));
    // Five length bytes with seven bits each: four times 0xFF gives 28 one bits and 0x0F adds four
    // more. That makes 0xFFFFFFFF, which is -1 as a signed 32-bit length. The ID 3 is read before
    // it, so the message can name it.
    plain = test::Concat(plain, Plain().U16(3).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x0F).Bytes());
    PutAll();
    Put("Guide.bytes", plain);
    LogCapture log;
    // Unlike a duplicate ID, this failure is only logged: LoadData returns normally and the item
    // table after it is still filled.
    StaticDataMgr::Instance().LoadData();
    EXPECT_EQ(StaticDataMgr::mInstance->mGuideDataMap->size(), 2u);
    EXPECT_TRUE(log.Contains("Guide.bytes: record 3 (mID 3): field mGuideName", LogLevel::Error));
    EXPECT_EQ(StaticDataMgr::mInstance->mItemDataMap->size(), 2u);
}

TEST_F(StaticDataLoader, FileNamesLoseTheirEndingUnderTheBinPath) {
    EXPECT_EQ(FolderCfg::BinPath, "Xml\\");
    Put("TaskStep.bytes", Step(4));
    MemoryStream stream = StaticDataGame::OpenBinDataFile("TaskStep.bytes");
    // The bytes equal the plain record exactly, so the padding has already been removed.
    EXPECT_EQ(stream.Bytes(), Step(4));
    // The test opened the file directly and not through a full load, so it closes the stream
    // itself.
    FileDes::CloseStream();
    try {
        StaticDataGame::OpenBinDataFile("Guide.bytes");
        ADD_FAILURE() << "no failure";
    } catch (const StaticDataError& e) {
        const std::string what = e.what();
        // The message gives both the name asked for, with a backslash and no ending, and the real
        // path that was tried.
        EXPECT_NE(what.find("\"Xml\\Guide\""), std::string::npos) << what;
        EXPECT_NE(what.find((mDir.Path() / "Xml" / "Guide.bytes").string()), std::string::npos) << what;
    }
}

TEST_F(StaticDataLoader, ProcessSeesEachRecordAfterItIsAdded) {
    Put("Lock.bytes", test::Concat(Lock(12), Lock(23)));
    StaticDataGame holder;
    std::vector<std::uint16_t> seen;
    // The callback looks its record up in the table, so the record has to be added before the
    // callback runs.
    StaticDataGame::LoadDataBinWorker<LockData>("Lock.bytes", *holder.mLockDataMap, [&](const LockData& lock) {
        EXPECT_TRUE(holder.mLockDataMap->Contains(lock.mID));
        seen.push_back(lock.mID);
    });
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{12, 23}));
}

TEST_F(StaticDataLoader, ManagerConventionAndFreshWorld) {
    EXPECT_EQ(StaticDataMgr::mInstance, nullptr);
    {
        // The constructor registers the object as the instance, Instance() then returns it and
        // creates no second one, and the destructor clears the pointer again.
        StaticDataMgr scoped;
        EXPECT_EQ(StaticDataMgr::mInstance, &scoped);
        EXPECT_EQ(&StaticDataMgr::Instance(), &scoped);
    }
    EXPECT_EQ(StaticDataMgr::mInstance, nullptr);
    PutAll();
    StaticDataMgr::Instance().LoadData();
    EXPECT_EQ(StaticDataMgr::mInstance->mLevelDataMap->size(), 2u);
    StaticDataMgr::ResetForTests();
    EXPECT_EQ(StaticDataMgr::mInstance, nullptr);
    // The reset must empty the shared holder as well as drop the manager, or the next load would
    // meet the old records.
    EXPECT_TRUE(StaticDataGame::Shared().mLevelDataMap->empty());
}

// The missing file is put back before the second call, so a strings table that is still empty
// shows that no file was read again. Reading again would also meet guide IDs 1 and 2 as duplicates
// and throw.
TEST_F(StaticDataLoader, AFailedLoadIsNotRetried) {
    PutAll();
    std::filesystem::remove(mDir / "Xml/Strings.bytes");
    StaticDataMgr& mgr = StaticDataMgr::Instance();
    EXPECT_THROW(mgr.LoadData(), StaticDataError);
    PutAll();
    // Reloading would add the earlier tables' records a second time.
    EXPECT_NO_THROW(mgr.LoadData());
    EXPECT_EQ(mgr.mGuideDataMap->size(), 2u);
    EXPECT_TRUE(mgr.mStringsDataMap->empty());
}

}  // namespace
}  // namespace rs
