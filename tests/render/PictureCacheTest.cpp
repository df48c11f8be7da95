#include <gtest/gtest.h>

#include <random>
#include <set>

#include "platform/render/PictureCache.h"

namespace {

// Handles are numbers; the test keeps which ones are still alive.
struct Fixture {
    std::set<int> alive;
    rs::PictureCache<int> cache;
    explicit Fixture(std::size_t budget)
        : cache(budget, [this](int h) { EXPECT_EQ(alive.erase(h), 1u) << "released twice or never kept: " << h; }) {}
    bool Keep(const std::string& key, int handle, std::size_t bytes) {
        alive.insert(handle);
        return cache.Insert(key, handle, bytes);
    }
};

TEST(PictureCache, FindsWhatItKeepsAndCountsHitsAndMisses) {
    Fixture f(1000);
    EXPECT_EQ(f.cache.Find("fish@40x40"), nullptr);
    ASSERT_TRUE(f.Keep("fish@40x40", 1, 400));
    const int* h = f.cache.Find("fish@40x40");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(*h, 1);
    EXPECT_EQ(f.cache.Statistics().hits, 1u);
    EXPECT_EQ(f.cache.Statistics().misses, 1u);
    EXPECT_EQ(f.cache.Bytes(), 400u);
}

TEST(PictureCache, LetsTheLeastRecentlyUsedGoFirst) {
    Fixture f(1000);
    f.Keep("a", 1, 300);
    f.Keep("b", 2, 300);
    f.Keep("c", 3, 300);
    f.cache.BeginFrame();
    // Drawn again: b first, so a is now the most recent and b the least.
    f.cache.Find("b");
    f.cache.Find("c");
    f.cache.Find("a");
    f.cache.BeginFrame();
    ASSERT_TRUE(f.Keep("d", 4, 300));
    EXPECT_FALSE(f.cache.Contains("b"));
    EXPECT_TRUE(f.cache.Contains("a"));
    EXPECT_TRUE(f.cache.Contains("c"));
    EXPECT_EQ(f.alive, (std::set<int>{1, 3, 4}));
    f.cache.BeginFrame();
    ASSERT_TRUE(f.Keep("e", 5, 600));  // needs two to go: c, then a
    EXPECT_EQ(f.alive, (std::set<int>{4, 5}));
    EXPECT_EQ(f.cache.Statistics().evictions, 3u);
}

TEST(PictureCache, NeverLetsGoOfThisFramesCopiesNorGrowsPastTheBudget) {
    Fixture f(1000);
    f.Keep("a", 1, 600);
    // Same frame: a is in use, so b does not fit and is released at once.
    EXPECT_FALSE(f.Keep("b", 2, 600));
    EXPECT_TRUE(f.cache.Contains("a"));
    EXPECT_EQ(f.alive, (std::set<int>{1}));
    // Larger than the whole budget: never kept, nothing else lost.
    f.cache.BeginFrame();
    EXPECT_FALSE(f.Keep("huge", 3, 1001));
    EXPECT_TRUE(f.cache.Contains("a"));
    EXPECT_EQ(f.cache.Statistics().refused, 2u);
}

TEST(PictureCache, ManyFramesOfRandomUseStayWithinTheBudget) {
    Fixture f(64 * 1024);
    std::mt19937 rng(3);
    for (int frame = 0; frame < 400; ++frame) {
        f.cache.BeginFrame();
        for (int k = 0; k < 30; ++k) {
            const std::string key = "pic" + std::to_string(rng() % 200);
            if (f.cache.Find(key)) continue;
            f.Keep(key, frame * 100 + k, 500 + rng() % 8000);
            ASSERT_LE(f.cache.Bytes(), f.cache.Budget());
        }
    }
    EXPECT_GT(f.cache.Statistics().hits, 0u);
    EXPECT_GT(f.cache.Statistics().evictions, 0u);
    EXPECT_EQ(f.alive.size(), f.cache.Count());
    f.cache.Clear();
    EXPECT_TRUE(f.alive.empty());
    EXPECT_EQ(f.cache.Bytes(), 0u);
}

TEST(PictureCache, ACopyUsedInOneFrameOnlyIsLetGoAndASteadyOneStays) {
    Fixture f(1 << 20);
    // A burst that grows every frame makes a copy of a new size each frame: at most two stay.
    for (int size = 10; size < 30; ++size) {
        f.cache.BeginFrame();
        const std::string key = "burst@" + std::to_string(size);
        ASSERT_EQ(f.cache.Find(key), nullptr);
        f.Keep(key, size, 100);
        f.cache.Find(key);  // drawn twice in its frame is still one frame
        EXPECT_LE(f.cache.Count(), 2u);
    }
    EXPECT_EQ(f.cache.Statistics().trialsLost, 18u);
    // A ball drawn frame after frame keeps its copy.
    f.cache.BeginFrame();
    f.Keep("ball@64x64", 100, 100);
    for (int frame = 0; frame < 10; ++frame) {
        f.cache.BeginFrame();
        ASSERT_NE(f.cache.Find("ball@64x64"), nullptr) << frame;
    }
    EXPECT_EQ(f.alive, (std::set<int>{100}));
}

TEST(PictureCache, CopiesIdlePastTheLimitGoAndTheirBytesAreCounted) {
    std::set<int> alive{1, 2};
    rs::PictureCache<int> cache(1000, [&](int h) { alive.erase(h); }, 3);
    cache.Insert("menu@540x960", 1, 400);
    cache.Insert("ball@64x64", 2, 100);
    for (int frame = 0; frame < 3; ++frame) {
        cache.BeginFrame();
        cache.Find("menu@540x960");
        cache.Find("ball@64x64");
    }
    // The menu is left behind; the ball stays on screen.
    for (int frame = 0; frame < 3; ++frame) {
        cache.BeginFrame();
        ASSERT_TRUE(cache.Contains("menu@540x960")) << frame;
        cache.Find("ball@64x64");
    }
    cache.BeginFrame();
    EXPECT_FALSE(cache.Contains("menu@540x960"));
    EXPECT_EQ(alive, (std::set<int>{2}));
    EXPECT_EQ(cache.Statistics().idleLost, 1u);
    EXPECT_EQ(cache.Statistics().releasedBytes, 400u);
    EXPECT_EQ(cache.Bytes(), 100u);
}

TEST(PictureCache, ACopyGoesOnRequestUnlessDrawnInThisFrame) {
    Fixture f(1000);
    f.Keep("star@40x40", 1, 100);
    f.Keep("star@42x42", 2, 100);
    f.cache.BeginFrame();
    f.cache.Find("star@42x42");  // drawn again in this frame: it stays
    EXPECT_FALSE(f.cache.ReleaseUnlessUsedNow("star@42x42"));
    EXPECT_TRUE(f.cache.ReleaseUnlessUsedNow("star@40x40"));
    EXPECT_FALSE(f.cache.ReleaseUnlessUsedNow("star@40x40"));
    EXPECT_EQ(f.alive, (std::set<int>{2}));
}

TEST(PictureCache, APictureMovingOnLetsGoOfTheCopiesItNoLongerDraws) {
    Fixture f(1 << 20);
    // A glow that eases to its size draws each size for a few frames, turning slowly; three balls
    // stay on screen at two sizes, the cluster's and the queue's.
    auto ball = [&](const char* key, int handle) {
        if (!f.cache.Find(key)) f.cache.Insert(key, handle, 50, "ball");
        f.alive.insert(handle);
    };
    int handle = 1000;
    for (int frame = 0; frame < 40; ++frame) {
        f.cache.BeginFrame();
        ball("ball@40x40", 1);
        ball("ball@30x30", 2);
        const std::string key = "glow@" + std::to_string(300 + frame / 4);
        if (!f.cache.Find(key)) {
            f.cache.ReleaseGroupUnused("glow", 1);
            f.alive.insert(++handle);
            f.cache.Insert(key, handle, 1000, "glow");
        }
        // The size drawn now and the one before it: never a trail.
        EXPECT_LE(f.cache.Count(), 4u) << frame;
    }
    EXPECT_TRUE(f.cache.Contains("ball@40x40"));
    EXPECT_TRUE(f.cache.Contains("ball@30x30"));
    EXPECT_TRUE(f.cache.Contains("glow@309"));
    EXPECT_EQ(f.cache.Statistics().groupLost, 8u);
    // Nothing of a group drawn lately goes; an unknown group is no error.
    EXPECT_EQ(f.cache.ReleaseGroupUnused("ball", 1), 0u);
    EXPECT_EQ(f.cache.ReleaseGroupUnused("fish", 1), 0u);
    for (int frame = 0; frame < 2; ++frame) f.cache.BeginFrame();
    EXPECT_EQ(f.cache.ReleaseGroupUnused("ball", 1), 2u);
    EXPECT_EQ(f.alive, (std::set<int>{handle - 1, handle}));
}

TEST(PictureCache, ReleasesEveryHandleOnDestruction) {
    std::set<int> alive{1, 2};
    {
        rs::PictureCache<int> cache(1000, [&](int h) { alive.erase(h); });
        cache.Insert("a", 1, 10);
        cache.Insert("b", 2, 10);
    }
    EXPECT_TRUE(alive.empty());
}

}  // namespace

// Pictures loaded from files: kept without a trial, over the budget while this frame draws them,
// back within it once room is made, least recently drawn first.
TEST(PictureCache, KeptPicturesOverrunTheBudgetOnlyWhileAFrameDrawsThem) {
    std::set<int> alive;
    rs::PictureCache<int> cache(1000, [&](int h) { EXPECT_EQ(alive.erase(h), 1u) << h; }, 0,
                                rs::PictureCache<int>::NewEntries::Kept);
    auto keep = [&](const std::string& key, int h, std::size_t bytes) {
        alive.insert(h);
        cache.Keep(key, h, bytes);
    };
    keep("menu", 1, 600);
    keep("zone1", 2, 600);  // the same frame draws both: both stay, past the budget
    EXPECT_EQ(cache.Bytes(), 1200u);
    EXPECT_EQ(cache.Statistics().overBudget, 1u);
    // Drawn once and not again for frames: no trial lets them go, nor does a new frame alone.
    for (int frame = 0; frame < 5; ++frame) cache.BeginFrame();
    EXPECT_EQ(alive, (std::set<int>{1, 2}));
    cache.Find("zone1");
    cache.BeginFrame();
    keep("zone2", 3, 300);  // room: the least recently drawn goes, and the overrun with it
    EXPECT_EQ(alive, (std::set<int>{2, 3}));
    EXPECT_EQ(cache.Bytes(), 900u);
    // Larger than the whole budget and still kept; the earlier frames' pictures make way.
    cache.BeginFrame();
    keep("huge", 4, 1500);
    EXPECT_EQ(alive, (std::set<int>{4}));
    EXPECT_EQ(cache.Bytes(), 1500u);
}
