/*
 * Exercises DataTableTool in memory and on folders: JSON is encoded to plain record bytes, plain
 * bytes are dumped back to JSON, and Build turns a folder of sources into tables. Encode and Dump
 * wrap the first two steps for the tests that expect success, while the failure tests call the
 * tool directly and look for fragments of DataToolResult's message. The expected bytes are also
 * spelled out by hand and read through the game's loader, so encoder, dumper and loader are held
 * to one format. The build tests work on copies of the shipped sources and damage one file at a
 * time.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "DataTestUtil.h"
#include "data/BinaryWriter.h"
#include "data/DataTableTool.h"
#include "data/StaticDataGame.h"
#include "data/StaticDataMgr.h"

namespace rs {
namespace {

using Json = nlohmann::ordered_json;

// The second record gives two ratios where the field has room for three, so the tests can see how
// a partly filled array is stored and shown.
const char* kLevels = R"([
  {"mID": 1, "mStarBallCntRatio": [0.6, 0.3, 0.1], "mMapName": "Reef01", "mRotateSpeedRatio": 1.0,
   "mShootBallCount": 3, "mBallColorCount": 3, "mAddBallCount": 2},
  {"mID": 2, "mStarBallCntRatio": [0.6, 0.3], "mMapName": "Reef01", "mRotateSpeedRatio": 1.05,
   "mShootBallCount": 3, "mBallColorCount": 4, "mAddBallCount": 2}
])";

// Resets StaticDataMgr on both sides of each test, so that its state does not pass from one test
// to the next.
class DataTableToolTest : public ::testing::Test {
protected:
    void SetUp() override { StaticDataMgr::ResetForTests(); }
    void TearDown() override { StaticDataMgr::ResetForTests(); }

    std::vector<std::uint8_t> Encode(DataTableKind kind, const std::string& json) {
        std::vector<std::uint8_t> plain;
        DataToolResult r = DataTableTool::EncodeJson(kind, json, "Test.json", plain);
        // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and so cannot
        // be used in a function that returns one. A failed encode is recorded and the test goes on
        // with whatever plain holds.
        EXPECT_TRUE(r.ok) << r.message;
        return plain;
    }
    Json Dump(DataTableKind kind, const std::vector<std::uint8_t>& plain) {
        std::string out;
        DataToolResult r = DataTableTool::DumpPlain(kind, plain, "Test.bytes", out);
        EXPECT_TRUE(r.ok) << r.message;
        // After a failed dump the text may not be JSON, so a null value is returned instead of
        // letting parse throw over the real message.
        return r.ok ? Json::parse(out) : Json();
    }
    // Without REEFSPIN_SOURCE the tables are looked for below the current folder.
    std::filesystem::path ShippedTables() const {
        const char* src = std::getenv("REEFSPIN_SOURCE");
        return std::filesystem::path(src ? src : ".") / "content" / "tables";
    }
};

TEST_F(DataTableToolTest, DumpShowsArraysAtFullCapacityInFieldOrder) {
    const Json dumped = Dump(DataTableKind::Level, Encode(DataTableKind::Level, kLevels));
    ASSERT_EQ(dumped.size(), 2u);
    EXPECT_EQ(dumped[1]["mStarBallCntRatio"], Json::parse("[0.6, 0.3, 0.0]"));
    // Widening the float to double and printing it in full would give about 1.04999995, which is
    // not equal to the double 1.05. The comparison holds only if the dump writes the shortest text
    // that stands for the float.
    EXPECT_EQ(dumped[1]["mRotateSpeedRatio"], 1.05);  // the single-precision value, shown shortest
    // Walks the keys in printed order, which the ordered Json type keeps; this is what makes the
    // check on field order possible.
    std::vector<std::string> keys;
    for (auto it = dumped[0].begin(); it != dumped[0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mID", "mStarBallCntRatio", "mMapName", "mRotateSpeedRatio",
                                              "mShootBallCount", "mBallColorCount", "mAddBallCount"}));

    const Json strings = Dump(DataTableKind::Strings,
                              Encode(DataTableKind::Strings, R"([{"mID": 3, "mRefName": "道具未解锁", "mStrings": ["Locked", null]}])"));
    // In a string array an unused slot is shown as null, just like a null given in the source, so
    // two entries come back as three.
    EXPECT_EQ(strings[0]["mStrings"], Json::parse(R"(["Locked", null, null])"));
}

TEST_F(DataTableToolTest, TheEncoderWritesExactlyWhatTheReaderReads) {
    const auto plain = Encode(DataTableKind::Level, kLevels);
    test::Plain expected;
    // An array is stored as a 16-bit count and then that many elements. The first record writes 3
    // and three floats, the second 2 and two floats; the zero that a dump shows in the third slot
    // is never stored.
    expected.U16(1).U16(3).F32(0.6f).F32(0.3f).F32(0.1f).Str("Reef01").F32(1.0f).I32(3).I32(3).I32(2);
    expected.U16(2).U16(2).F32(0.6f).F32(0.3f).Str("Reef01").F32(1.05f).I32(3).I32(4).I32(2);
    EXPECT_EQ(plain, expected.Bytes());

    // Records read by the game's loader write back to the same bytes.
    const auto items = Encode(DataTableKind::Item, R"([
      {"mID": 1, "mDispName": 1, "mDesc": 2, "mItemType": "RotateCenter", "mMaxUseCntPerLevel": 2, "mCDTime": 10, "mfParam1": 50},
      {"mID": 2, "mDispName": 3, "mDesc": 4, "mItemType": 1, "mMaxUseCntPerLevel": 1, "mCDTime": 3.5, "mfParam1": 0}])");
    // The items go from bytes to records and back to bytes. The source gives mItemType once by
    // name and once as the number 1, which must come back as AimingLine.
    StaticDataGame holder;
    StaticDataGame::LoadFromStream<ItemData>("Item.bytes", MemoryStream(items), *holder.mItemDataMap);
    ASSERT_EQ(holder.mItemDataMap->size(), 2u);
    EXPECT_EQ(holder.mItemDataMap->Find(2)->mItemType, EItemFunctionType::AimingLine);
    std::ostringstream out;
    BinaryWriter w(out);
    // Walks the table in file order, which the byte comparison below depends on.
    for (const ItemData& item : *holder.mItemDataMap) item.WriteToStream(w);
    const std::string again = out.str();
    EXPECT_EQ(std::vector<std::uint8_t>(again.begin(), again.end()), items);
}

TEST_F(DataTableToolTest, MalformedSourcesNameTheFileRecordAndField) {
    // Each case has one defect, and all its fragments must appear in the message. The number 1e999
    // is too large for a double, so the parser itself rejects it. 70000 exceeds the 16-bit limit
    // of 65535, and four ratios exceed the capacity of 3. Records are counted from 1 but array
    // elements from 0: mStarBallCntRatio[1] is the second ratio. The last case is well typed
    // throughout and fails only because both records have mID 1.
    struct Case {
        DataTableKind kind;
        const char* json;
        std::vector<const char*> expect;
    } cases[] = {
        {DataTableKind::Level, "[{\"mID\": 1,", {"Test.json", "not valid JSON"}},
        {DataTableKind::Level, "[{\"mID\": 1e999}]", {"Test.json", "not valid JSON"}},
        {DataTableKind::Level, "{\"mID\": 1}", {"Test.json", "array of records"}},
        {DataTableKind::Item, "[3]", {"record 1", "expected an object"}},
        {DataTableKind::Lock,
         R"([{"mID": 12, "mNeedStarCount": 20, "mLockType": "Level", "mLockParam1": 12}])",
         {"record 1 (mID 12)", "mLockParam2", "missing"}},
        {DataTableKind::Lock,
         R"([{"mID": 12, "mNeedStarCount": 20, "mLockType": "Level", "mLockParam1": 12, "mLockParam2": 0, "mLockParm3": 1}])",
         {"mLockParm3", "not a field"}},
        {DataTableKind::Lock,
         R"([{"mID": 12, "mNeedStarCount": "20", "mLockType": "Level", "mLockParam1": 12, "mLockParam2": 0}])",
         {"mNeedStarCount", "whole number"}},
        {DataTableKind::Lock,
         R"([{"mID": 70000, "mNeedStarCount": 20, "mLockType": "Level", "mLockParam1": 12, "mLockParam2": 0}])",
         {"mID", "outside 0 .. 65535"}},
        {DataTableKind::Lock,
         R"([{"mID": 1, "mNeedStarCount": 20, "mLockType": "Door", "mLockParam1": 12, "mLockParam2": 0}])",
         {"mLockType", "unknown value"}},
        {DataTableKind::Level,
         R"([{"mID": 1, "mStarBallCntRatio": [0.6, 0.3, 0.1, 0.05], "mMapName": "R", "mRotateSpeedRatio": 1,
              "mShootBallCount": 3, "mBallColorCount": 3, "mAddBallCount": 2}])",
         {"mStarBallCntRatio", "capacity is 3"}},
        {DataTableKind::Level,
         R"([{"mID": 1, "mStarBallCntRatio": [0.6, "x"], "mMapName": "R", "mRotateSpeedRatio": 1,
              "mShootBallCount": 3, "mBallColorCount": 3, "mAddBallCount": 2}])",
         {"mStarBallCntRatio[1]", "expected a number"}},
        {DataTableKind::Guide,
         R"([{"mID": 1, "mGuideName": "a", "mNextGuideName": "", "mDesc": 1, "mShowOnlyOnce": true},
             {"mID": 1, "mGuideName": "b", "mNextGuideName": "", "mDesc": 1, "mShowOnlyOnce": 1}])",
         {"record 2 (mID 1)", "mShowOnlyOnce", "true or false"}},
        {DataTableKind::Guide,
         R"([{"mID": 1, "mGuideName": "a", "mNextGuideName": "", "mDesc": 1, "mShowOnlyOnce": true},
             {"mID": 1, "mGuideName": "b", "mNextGuideName": "", "mDesc": 1, "mShowOnlyOnce": false}])",
         {"record 2 (mID 1)", "duplicate mID 1"}},
    };
    // Bad input is reported through the result, with ok false and a message, and is not thrown, so
    // one loop can run all the cases.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> plain;
        const DataToolResult r = DataTableTool::EncodeJson(c.kind, c.json, "Test.json", plain);
        EXPECT_FALSE(r.ok) << c.json;
        for (const char* part : c.expect) EXPECT_NE(r.message.find(part), std::string::npos) << r.message;
    }
}

TEST_F(DataTableToolTest, StrictDumpRefusesWhatTheGameWouldSilentlyDrop) {
    auto plain = Encode(DataTableKind::Level, kLevels);
    // The last field of a record is the four-byte mAddBallCount, so dropping one byte leaves three
    // of its four. The first record is still whole, yet the dump must fail and name both record 2
    // and the field.
    plain.pop_back();
    std::string out;
    DataToolResult r = DataTableTool::DumpPlain(DataTableKind::Level, plain, "Level.bytes", out);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("Level.bytes: record 2 is cut short"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("mAddBallCount"), std::string::npos) << r.message;
}

TEST_F(DataTableToolTest, KnowsTheTablesByTheirNames) {
    // A name may carry an extension or the suffix Data, and its case does not matter. A near miss
    // such as Levels gives no table, and neither do the bare word data and the empty name.
    struct Case {
        const char* name;
        std::optional<DataTableKind> kind;
    } cases[] = {{"Level.bytes", DataTableKind::Level}, {"level", DataTableKind::Level},
                 {"LevelData", DataTableKind::Level},   {"Strings.bytes", DataTableKind::Strings},
                 {"StringsData", DataTableKind::Strings}, {"TaskStep.bytes", DataTableKind::TaskStep},
                 {"Guide.json", DataTableKind::Guide},  {"Levels.bytes", std::nullopt},
                 {"data", std::nullopt},                {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(DataTableTool::KindFromName(c.name), c.kind) << c.name;
}

TEST_F(DataTableToolTest, BuildChecksReferencesAndWritesNothingOnFailure) {
    // The output folder starts empty, so is_empty can show after the failure that nothing at all
    // was written.
    test::TempDir src, out;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedTables())) {
        std::filesystem::copy_file(entry.path(), src / entry.path().filename().string());
    }
    // An item naming a string that does not exist.
    auto items = Json::parse(test::ReadFile(src / "Item.json"));
    // items[1] is the record with mID 2. The new value is an ordinary number, so the failure comes
    // from looking it up among the strings and not from the field's own form.
    items[1]["mDesc"] = 999;
    const std::string text = items.dump(2);
    test::WriteFile(src / "Item.json", std::vector<std::uint8_t>(text.begin(), text.end()));
    DataToolResult r = DataTableTool::Build(src.Path(), out.Path());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("Item.json: mID 2: field mDesc"), std::string::npos) << r.message;
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));

    // Removing the file also removes the bad reference, which leaves the missing table as the only
    // fault for the second build.
    std::filesystem::remove(src / "Item.json");
    r = DataTableTool::Build(src.Path(), out.Path());
    EXPECT_NE(r.message.find("Item.json"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("missing"), std::string::npos) << r.message;
}

TEST_F(DataTableToolTest, BuildRefusesGuideChainsThatLoopOrDangle) {
    test::TempDir src, out;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedTables())) {
        std::filesystem::copy_file(entry.path(), src / entry.path().filename().string());
    }
    auto guides = Json::parse(test::ReadFile(src / "Guide.json"));
    // Replaces Guide.json in the source folder. Both variants start from the untouched guides, so
    // the loop of the first is gone when the second is built.
    const auto put = [&](const Json& g) {
        const std::string text = g.dump(2);
        test::WriteFile(src / "Guide.json", std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    Json looped = guides;
    // Guides are linked by name: mNextGuideName holds the mGuideName of the next one. Here the
    // second guide leads back to the first.
    looped[1]["mNextGuideName"] = looped[0]["mGuideName"];
    put(looped);
    DataToolResult r = DataTableTool::Build(src.Path(), out.Path());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("comes back"), std::string::npos) << r.message;

    Json dangling = guides;
    // No guide has this name, and the message must quote it so that the broken link can be found
    // in the source.
    dangling[0]["mNextGuideName"] = "引导-不存在";
    put(dangling);
    r = DataTableTool::Build(src.Path(), out.Path());
    EXPECT_NE(r.message.find("引导-不存在"), std::string::npos) << r.message;
}

}  // namespace
}  // namespace rs
