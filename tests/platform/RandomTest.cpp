/*
 * Checks that the shared random generator repeats its draws after reseeding and keeps to its range
 * ends: the integer maximum is excluded, the float one allowed.
 */
#include <gtest/gtest.h>

#include "platform/Random.h"

using rs::Random;

TEST(Random, SameSeedGivesSameDraws) {
    Random::Seed(42);
    std::vector<int> a;
    for (int i = 0; i < 100; ++i) a.push_back(Random::Range(0, 10));
    Random::Seed(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a[i], Random::Range(0, 10));
}

TEST(Random, IntegerRangeExcludesMaxAndCoversAll) {
    Random::Seed(7);
    std::array<int, 5> seen{};
    for (int i = 0; i < 5000; ++i) {
        int v = Random::Range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        ++seen[v - 3];
    }
    // About 1000 of the 5000 draws fall on each value; the fixed seed keeps the counts repeatable.
    for (int n : seen) EXPECT_GT(n, 800);
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(-3, -2), -3);
}

TEST(Random, FloatRangeIsInclusive) {
    Random::Seed(9);
    for (int i = 0; i < 10000; ++i) {
        float v = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
    }
}
