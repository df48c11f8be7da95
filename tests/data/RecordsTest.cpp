/*
 * Checks how a single record is decoded from the binary table format and encoded back. Each test
 * spells out the stored bytes with Plain, passes them through ReadOne and compares the fields;
 * WriteOne goes the other way, so a record can be written, read again and compared with the
 * original. The layout tests pin the order and width of the stored fields. The others pin short
 * lists, counts above an array's capacity, input that ends early, and the values a record has
 * before anything is read.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "DataTestUtil.h"
#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"
#include "data/GuideData.h"
#include "data/ItemData.h"
#include "data/LevelData.h"
#include "data/LockData.h"
#include "data/StaticDataError.h"
#include "data/StringsData.h"
#include "data/TaskStepData.h"
#include "platform/Log.h"

namespace rs {
namespace {

using test::Plain;

// The record starts default constructed, so whatever the stream does not fill, such as the unused
// slots of a fixed array, keeps its default. Exceptions from ReadFromStream pass straight to the
// test, and left is then not written. Callers preset left to 99, so a 0 afterwards shows both that
// it was set and that the layout used up the input to the last byte.
template <class T>
T ReadOne(const std::vector<std::uint8_t>& bytes, std::size_t* left = nullptr) {
    // The braces matter: with parentheses this line would declare a function named r instead of a
    // reader.
    BinaryReader r{MemoryStream(bytes)};
    T record;
    record.ReadFromStream(r);
    if (left) *left = r.Remaining();
    return record;
}

// Gathers the output in a string, which may hold zero bytes, and copies it into the byte vector
// that ReadOne takes.
template <class T>
std::vector<std::uint8_t> WriteOne(const T& record) {
    std::ostringstream out;
    BinaryWriter w(out);
    record.WriteToStream(w);
    const std::string s = out.str();
    // Iterators do not convert to bytes, so the braces pick the vector's range constructor and not
    // a two-element list.
    return {s.begin(), s.end()};
}

// Each layout is spelled out here field by field, in stored order, independent of the record's
// own field list.
TEST(Records, LevelDataLayout) {
    std::size_t left = 99;
    // The U16(3) after the ID is the number of ratios, and the three floats follow it directly.
    const auto level = ReadOne<LevelData>(
        Plain().U16(7).U16(3).F32(0.6f).F32(0.3f).F32(0.1f).Str("Reef01").F32(1.25f).I32(5).I32(4).I32(3).Bytes(), &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(level.mID, 7);
    EXPECT_EQ(level.mStarBallCntRatio, (std::array<float, 3>{0.6f, 0.3f, 0.1f}));
    EXPECT_EQ(level.mMapName, "Reef01");
    EXPECT_EQ(level.mRotateSpeedRatio, 1.25f);
    EXPECT_EQ(level.mShootBallCount, 5);
    EXPECT_EQ(level.mBallColorCount, 4);
    EXPECT_EQ(level.mAddBallCount, 3);
}

// The item type is stored as a 16-bit number, here 1 for AimingLine.
TEST(Records, ItemDataLayout) {
    std::size_t left = 99;
    const auto item = ReadOne<ItemData>(Plain().U16(2).U16(3).U16(4).U16(1).I32(2).F32(3.5f).F32(9.0f).Bytes(), &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(item.mID, 2);
    EXPECT_EQ(item.mDispName, 3);
    EXPECT_EQ(item.mDesc, 4);
    EXPECT_EQ(item.mItemType, EItemFunctionType::AimingLine);
    EXPECT_EQ(item.mMaxUseCntPerLevel, 2);
    EXPECT_EQ(item.mCDTime, 3.5f);
    EXPECT_EQ(item.mfParam1, 9.0f);
}

// The level is written with a ratio count of 0. Its expected line runs from mID straight to
// mRotateSpeedRatio, so neither the ratios nor the map name may appear between them.
TEST(Records, LevelAndItemReadersLogTheirFieldsToAListener) {
    // The capture has to exist before the reads, since it is what receives the lines they log.
    LogCapture log;
    ReadOne<LevelData>(Plain().U16(7).U16(0).Str("Reef01").F32(1.25f).I32(5).I32(4).I32(3).Bytes());
    ReadOne<ItemData>(Plain().U16(2).U16(3).U16(4).U16(1).I32(2).F32(3.5f).F32(9.0f).Bytes());
    EXPECT_TRUE(log.Contains("LevelData: mID 7 mRotateSpeedRatio 1.25 mShootBallCount 5 mBallColorCount 4 mAddBallCount 3",
                             LogLevel::Info));
    EXPECT_TRUE(log.Contains("ItemData: mID 2 mDispName 3 mDesc 4 mItemType 1 mMaxUseCntPerLevel 2 mCDTime 3.5 mfParam1 9",
                             LogLevel::Info));
}

TEST(Records, LockDataLayoutKeepsUnknownEnumValues) {
    std::size_t left = 99;
    const auto lock = ReadOne<LockData>(Plain().U16(7).I32(30).U16(1).I32(8).I32(-1).Bytes(), &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(lock.mID, 7);
    EXPECT_EQ(lock.mNeedStarCount, 30);
    EXPECT_EQ(lock.mLockType, ELockType::Item);
    EXPECT_EQ(lock.mLockParam1, 8);
    EXPECT_EQ(lock.mLockParam2, -1);
    // A lock type of 9 must come through as the number 9, neither refused nor replaced, so the
    // check compares the integer behind the enum.
    const auto odd = ReadOne<LockData>(Plain().U16(1).I32(0).U16(9).I32(0).I32(0).Bytes());
    EXPECT_EQ(static_cast<int>(odd.mLockType), 9);
}

TEST(Records, GuideDataLayout) {
    std::size_t left = 99;
    // The flag is stored as one byte, and 2 is used to show that a value other than 1 also reads
    // as true.
    const auto guide = ReadOne<GuideData>(Plain().U16(4).Str("引导-声控").Str("").U16(25).Byte(2).Bytes(), &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(guide.mID, 4);
    EXPECT_EQ(guide.mGuideName, "引导-声控");
    EXPECT_EQ(guide.mNextGuideName, "");
    EXPECT_EQ(guide.mDesc, 25);
    EXPECT_TRUE(guide.mShowOnlyOnce);
}

// The text count of 1 fills the first slot only. The other two stay without a value, which is
// different from holding an empty string.
TEST(Records, StringsDataWithOneTextHasNoChinese) {
    std::size_t left = 99;
    const auto row = ReadOne<StringsData>(Plain().U16(10).Str("SpinName").U16(1).Str("Super Spin").Bytes(), &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(row.mRefName, "SpinName");
    EXPECT_EQ(row.mStrings[0], "Super Spin");
    EXPECT_FALSE(row.mStrings[1].has_value());
    EXPECT_FALSE(row.mStrings[2].has_value());
}

TEST(Records, TaskStepDataLayoutWithOneAwardKeepsTwoSlots) {
    std::size_t left = 99;
    // Both award arrays carry their own count at the end of the record: U16(1).U16(2) is one item
    // ID, 2, and U16(1).I32(5) is one amount, 5. The second slot of each array therefore keeps its
    // zero.
    const auto step = ReadOne<TaskStepData>(Plain()
                                                .U16(3)
                                                .Str("ReefRace")
                                                .Str("LevelPassed")
                                                .Str("10")
                                                .Str("RaceInfo")
                                                .U16(32)
                                                .Str("TaskRace")
                                                .I32(4320)
                                                .Str("LevelPassed")
                                                .Str("20")
                                                .Str("level")
                                                .U16(1)
                                                .U16(2)
                                                .U16(1)
                                                .I32(5)
                                                .Bytes(),
                                            &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(step.mTaskName, "ReefRace");
    EXPECT_EQ(step.mTriggerEventName, "LevelPassed");
    EXPECT_EQ(step.mTriggerEventParam, "10");
    EXPECT_EQ(step.mPageName, "RaceInfo");
    EXPECT_EQ(step.mDispText, 32);
    EXPECT_EQ(step.mDisplayImage, "TaskRace");
    EXPECT_EQ(step.mTimeLimit, 4320);
    EXPECT_EQ(step.mFinishEventName, "LevelPassed");
    EXPECT_EQ(step.mFinishEventParam, "20");
    EXPECT_EQ(step.mProgressType, "level");
    EXPECT_EQ(step.mAwardItemID, (std::array<std::uint16_t, 2>{2, 0}));
    EXPECT_EQ(step.mAwardItemCount, (std::array<std::int32_t, 2>{5, 0}));
}

// With a count of 2 the map name starts right after the second float. The correct mShootBallCount
// shows that the reader did not take a third ratio from the bytes that follow.
TEST(Records, AShortStarRatioListKeepsZeroes) {
    const auto level = ReadOne<LevelData>(Plain().U16(1).U16(2).F32(0.6f).F32(0.3f).Str("").F32(1).I32(3).I32(3).I32(1).Bytes());
    EXPECT_EQ(level.mStarBallCntRatio, (std::array<float, 3>{0.6f, 0.3f, 0.0f}));
    EXPECT_EQ(level.mShootBallCount, 3);
}

// Four ratios are really present here, one more than the array of three can hold. The error must
// name the field, so that a faulty table can be traced to it.
TEST(Records, ACountAboveTheCapacityFailsTheRecord) {
    const auto bytes =
        Plain().U16(1).U16(4).F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f).Str("Reef01").F32(1).I32(3).I32(3).I32(1).Bytes();
    try {
        ReadOne<LevelData>(bytes);
        ADD_FAILURE() << "no failure";
    } catch (const DataFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("mStarBallCntRatio"), std::string::npos) << e.what();
    }
    // Text arrays and award arrays have their capacities too.
    EXPECT_THROW(ReadOne<StringsData>(Plain().U16(1).Str("x").U16(4).Str("a").Str("b").Str("c").Str("d").Bytes()),
                 DataFormatError);
}

TEST(Records, AnOverLongArrayCutByTheEndIsTheNormalEnd) {
    // The fourth ratio is never there to fail on: the stream simply ends.
    const auto bytes = Plain().U16(1).U16(4).F32(0.1f).F32(0.2f).F32(0.3f).Bytes();
    // The count of 4 alone does not raise the error: with three floats present the reader runs out
    // of input before it meets a fourth value. Callers can thus tell a cut-off record from a
    // malformed one by the exception type.
    EXPECT_THROW(ReadOne<LevelData>(bytes), EndOfStreamError);
}

// Compares whole records with operator==, so fields left unset here must also come back with their
// defaults.
TEST(Records, WritingThenReadingGivesTheSameRecord) {
    LevelData level;
    level.mID = 110;
    level.mStarBallCntRatio = {0.47f, 0.21f, 0.04f};
    level.mMapName = "Reef10";
    level.mRotateSpeedRatio = 1.5f;
    level.mShootBallCount = 7;
    level.mBallColorCount = 8;
    level.mAddBallCount = 5;
    EXPECT_EQ(ReadOne<LevelData>(WriteOne(level)), level);

    StringsData row;
    // The largest ID that 16 bits can hold.
    row.mID = 65535;
    row.mRefName = "道具未解锁";
    // 200 is above 127, the largest length that fits in one byte of a seven-bit length prefix. The
    // empty last slot must come back as no value.
    row.mStrings = {std::string(200, 'a'), std::string("道具未解锁"), std::nullopt};
    EXPECT_EQ(ReadOne<StringsData>(WriteOne(row)), row);

    TaskStepData step;
    step.mID = 2;
    step.mTaskName = "InviteFriend";
    step.mFinishEventName = "InviteCodeChekedOk";
    step.mAwardItemID = {1, 2};
    // The negative amount shows that the sign survives the round trip.
    step.mAwardItemCount = {3, -3};
    EXPECT_EQ(ReadOne<TaskStepData>(WriteOne(step)), step);

    GuideData guide;
    guide.mID = 1;
    guide.mGuideName = "A";
    guide.mNextGuideName = "B";
    guide.mShowOnlyOnce = true;
    EXPECT_EQ(ReadOne<GuideData>(WriteOne(guide)), guide);
}

// Reading relies on these defaults, because array slots beyond the stored count are left as they
// were.
TEST(Records, FreshRecordsHoldTheDefaults) {
    const LevelData level;
    EXPECT_EQ(level.mStarBallCntRatio, (std::array<float, 3>{0, 0, 0}));
    EXPECT_TRUE(level.mMapName.empty());
    const StringsData row;
    for (const auto& s : row.mStrings) EXPECT_FALSE(s.has_value());
    const TaskStepData step;
    EXPECT_EQ(step.mAwardItemID, (std::array<std::uint16_t, 2>{0, 0}));
}

}  // namespace
}  // namespace rs
