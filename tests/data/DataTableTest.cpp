/*
 * Checks that DataTable finds records by 16-bit id, keeps them in the order and at the addresses
 * they were added, and refuses a second record with an id it already holds. The tests make their
 * records with Record, whose tag goes into mShootBallCount and tells afterwards which record was
 * found.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/DataTable.h"
#include "data/LevelData.h"
#include "data/StaticDataError.h"

namespace rs {
namespace {

std::unique_ptr<LevelData> Record(std::uint16_t id, std::int32_t tag = 0) {
    auto r = std::make_unique<LevelData>();
    r->mID = id;
    r->mShootBallCount = tag;
    return r;
}

// Ids scattered over the whole 16-bit range, many of them sharing their low bits: each is found,
// every other id is not, the records keep their file order and their addresses.
TEST(DataTable, FindsEveryIdItHoldsAndNoOther) {
    DataTable<LevelData> table;
    EXPECT_EQ(table.Find(0), nullptr);
    std::vector<const LevelData*> added;
    const int count = 40000;
    // The id is i with its two bytes swapped: 1 gives 256, and 256 gives 65537, which the cast
    // cuts to 1. No two values of i below 65536 share an id, so all 40000 additions must succeed.
    for (int i = 0; i < count; ++i) added.push_back(&table.Add(Record(static_cast<std::uint16_t>(i * 256 + i / 256), i)));
    ASSERT_EQ(table.size(), static_cast<std::size_t>(count));
    std::vector<bool> held(65536, false);
    for (int i = 0; i < count; ++i) held[static_cast<std::uint16_t>(i * 256 + i / 256)] = true;
    for (int id = 0; id < 65536; ++id) {
        const LevelData* found = table.Find(static_cast<std::uint16_t>(id));
        ASSERT_EQ(found != nullptr, held[id]) << id;
        ASSERT_EQ(table.Contains(static_cast<std::uint16_t>(id)), held[id]) << id;
        if (found) {
            ASSERT_EQ(found->mID, id);
        }
    }
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(&table[static_cast<std::size_t>(i)], added[static_cast<std::size_t>(i)]);
        ASSERT_EQ(table[static_cast<std::size_t>(i)].mShootBallCount, i);
    }
}

TEST(DataTable, ASecondRecordOfAnIdIsRefusedAndTheFirstStays) {
    DataTable<LevelData> table;
    table.Add(Record(5, 1));
    // 21 is 5 + 16, so both ids have the same low four bits and yet must count as different.
    table.Add(Record(21, 2));
    EXPECT_THROW(table.Add(Record(5, 3)), StaticDataError);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.Find(5)->mShootBallCount, 1);
    EXPECT_EQ(table.Find(21)->mShootBallCount, 2);
}

}  // namespace
}  // namespace rs
