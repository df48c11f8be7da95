/*
 * Checks the hexagonal slot grid of the board: slot ids, slot positions, the search from a point
 * back to a free slot, and neighbour lists. An id is layer_side_index; layer l has six sides of l
 * + 2 slots, and its corners lie l + 2 diameters from the centre. Most tests first put the centre
 * at the origin with scale 1, so that expected values can be worked out by hand in units of one
 * diameter.
 */
#include <gtest/gtest.h>

#include "board/BoardTestSupport.h"

namespace rs::test {
namespace {

class Geometry : public BoardTest {};

TEST_F(Geometry, BallIdTextAndParsing) {
    EXPECT_EQ(GameMap::BallID(12, 5, 0), "12_5_0");
    struct Case {
        const char* id;
        int l, p, i;
        bool error;
    };
    // Fields after the third are ignored. One bad or absent field turns all three results into -1,
    // even where the first ones were readable, as in 3_1.
    const Case cases[] = {{"3_1_2", 3, 1, 2, false},  {"1_2_3_4", 1, 2, 3, false}, {"3_1", -1, -1, -1, true},
                          {"x_1_2", -1, -1, -1, true}, {"", -1, -1, -1, true},      {"3_1_", -1, -1, -1, true},
                          {"3__1", -1, -1, -1, true}};
    for (const Case& c : cases) {
        LogCapture log;
        // Starting at 7 shows that the parser writes every output, on failure too.
        int l = 7, p = 7, i = 7;
        GameMap::ParseBallID(c.id, l, p, i);
        EXPECT_EQ(l, c.l) << c.id;
        EXPECT_EQ(p, c.p) << c.id;
        EXPECT_EQ(i, c.i) << c.id;
        EXPECT_EQ(log.Count(LogLevel::Error), c.error ? 1 : 0) << c.id;
    }
}

TEST_F(Geometry, DiameterIsMeasuredFromTheRandPicture) {
    // Builds the board again with a 64 pixel picture, which gives 64 / 100 = 0.64. Until a map is
    // initialised the diameter still reads 10.
    SetUpBoard(64);
    EXPECT_FLOAT_EQ(GameMap::BallDiameter(), 10.0f);
    map->InitEmptyMap("1", {}, false);
    EXPECT_FLOAT_EQ(GameMap::BallDiameter(), 0.64f);
    EXPECT_EQ(World::Find("tmpBallForSize"), nullptr);
    // A new map's centre starts at scale 0.85, which is why the other tests set it to 1
    // themselves.
    EXPECT_FLOAT_EQ(map->GetCenter()->LocalScale().x, 0.85f);
}

TEST_F(Geometry, WorkedSlotPositions) {
    EmptyBoardAtScale1();
    struct Case {
        int l, p, i;
        float x, y;
    };
    // A slot lies at t = i / (l + 2) on the line from corner p to the next corner. For 1_0_1 that
    // is a third of the way from (0, 3) to (2.5981, 1.5), so (0.8660, 2.5).
    const Case cases[] = {
        {0, 0, 0, 0, 2},           {0, 0, 1, 0.8660f, 1.5f},   {0, 1, 0, 1.7321f, 1},      {0, 1, 1, 1.7321f, 0},
        {0, 2, 0, 1.7321f, -1},    {0, 2, 1, 0.8660f, -1.5f},  {0, 3, 0, 0, -2},           {0, 3, 1, -0.8660f, -1.5f},
        {0, 4, 0, -1.7321f, -1},   {0, 4, 1, -1.7321f, 0},     {0, 5, 0, -1.7321f, 1},     {0, 5, 1, -0.8660f, 1.5f},
        {1, 0, 0, 0, 3},           {1, 0, 1, 0.8660f, 2.5f},   {1, 0, 2, 1.7321f, 2},      {1, 1, 0, 2.5981f, 1.5f},
        {1, 1, 1, 2.5981f, 0.5f},  {1, 1, 2, 2.5981f, -0.5f},  {1, 2, 0, 2.5981f, -1.5f},  {1, 2, 1, 1.7321f, -2},
        {1, 2, 2, 0.8660f, -2.5f}, {1, 3, 0, 0, -3},           {1, 3, 1, -0.8660f, -2.5f}, {1, 3, 2, -1.7321f, -2},
        {1, 4, 0, -2.5981f, -1.5f}, {1, 4, 1, -2.5981f, -0.5f}, {1, 4, 2, -2.5981f, 0.5f},  {1, 5, 0, -2.5981f, 1.5f},
        {1, 5, 1, -1.7321f, 2},    {1, 5, 2, -0.8660f, 2.5f},
        // Past the side's end the line goes on: t = 1 is the next corner, t = 1.5 beyond it.
        {0, 5, 2, 0, 2},           {0, 0, 3, 2.5981f, 0.5f},
    };
    for (const Case& c : cases) {
        const Vec3 v = GameMap::GetBallLocalPosition(c.l, c.p, c.i);
        EXPECT_NEAR(v.x, c.x, 1e-4) << GameMap::BallID(c.l, c.p, c.i);
        EXPECT_NEAR(v.y, c.y, 1e-4) << GameMap::BallID(c.l, c.p, c.i);
        EXPECT_EQ(v.z, 0.0f);
    }
}

TEST_F(Geometry, LatticeSpacingHoldsOnEveryRing) {
    EmptyBoardAtScale1();
    // Ties the neighbour lists to the positions: each listed neighbour must be one diameter away.
    // This covers the steps across corners, where side and index both change.
    for (int l = 0; l < 20; ++l)
        for (int p = 0; p < 6; ++p)
            for (int i = 0; i <= l + 1; ++i) {
                const Vec3 a = GameMap::GetBallLocalPosition(l, p, i);
                for (const std::string& id : map->GetNeibourBalls(l, p, i, true)) {
                    int nl, np, ni;
                    GameMap::ParseBallID(id, nl, np, ni);
                    EXPECT_NEAR(Vec3::Distance(a, GameMap::GetBallLocalPosition(nl, np, ni)), 1.0f, 2e-4)
                        << GameMap::BallID(l, p, i) << " -> " << id;
                }
            }
}

TEST_F(Geometry, ReverseSearchEdgesGapsAndOverlaps) {
    EmptyBoardAtScale1();
    struct Case {
        float x, y;
        const char* occupied;  // placed before the query, or ""
        const char* expect;
    };
    // Each slot owns a square of side 1 around it, and occupied slots are passed over. The point
    // (0.5, 2.0) is on the right edge of 0_0_0; once that is taken, it falls to 1_0_1, whose
    // square starts at y = 2.0, and not to 0_0_1, whose square ends there.
    const Case cases[] = {
        {0.1f, 1.9f, "", "0_0_0"},      {0.1f, 1.9f, "0_0_0", ""},
        {0.5f, 2.0f, "", "0_0_0"},      {0.5f, 2.0f, "0_0_0", "1_0_1"},  // right edge belongs to the square
        {-0.5f, 2.0f, "", "1_5_2"},                                      // left edge does not
        {0.0f, 1.5f, "", "0_0_0"},      {0.0f, 1.5f, "0_0_0", ""},       // bottom edge included; then a gap
        {0.2f, 0.1f, "", ""},                                            // inside the centre ball
        {100.0f, 0.0f, "", ""},                                          // beyond the searched layers
    };
    for (const Case& c : cases) {
        // Clears the ball of the case before, which would otherwise block its slot here.
        map->DeleteAllBalls(false);
        if (*c.occupied) {
            int l, p, i;
            GameMap::ParseBallID(c.occupied, l, p, i);
            ASSERT_NE(map->CreateANewBall(EBallType::Color, EColorType::Red, l, p, i), nullptr);
        }
        // The z of 5 shows that depth plays no part in the search.
        EXPECT_EQ(map->GetBallIDByPosition({c.x, c.y, 5.0f}), c.expect) << c.x << "," << c.y << " with " << c.occupied;
    }
}

TEST_F(Geometry, ReverseSearchFollowsTheCentre) {
    EmptyBoardAtScale1();
    SceneObject* centre = map->GetCenter();
    centre->SetLocalEuler({0, 0, 60});
    // Seen from a centre turned by 60 degrees, the point (0, 2) is (1.7321, 1), the place of
    // 0_1_0.
    EXPECT_EQ(map->GetBallIDByPosition({0, 2, 0}), "0_1_0");
    // Moved and scaled: the squares move and grow with the centre.
    centre->SetLocalEuler({0, 0, 0});
    centre->SetPosition({3, -1, 0});
    centre->SetLocalScale(2.0f);
    // Relative to the centre this is (0, 4), and divided by the scale (0, 2), so 0_0_0 again.
    EXPECT_EQ(map->GetBallIDByPosition({3.0f, 3.0f, 0}), "0_0_0");
    EXPECT_EQ(map->GetBallIDByPosition({3.3f, -0.7f, 0}), "");  // within 0.2314 x 2 of the centre
}

TEST_F(Geometry, NeighbourOrder) {
    EmptyBoardAtScale1();
    using V = std::vector<std::string>;
    // The order is previous and next on the same ring, then the outer ring, then the inner one. A
    // corner has three outer neighbours and at most one inner; other slots have two outer and up
    // to two inner. Layer 0 has no inner ones.
    EXPECT_EQ(map->GetNeibourBalls(0, 0, 0, true), (V{"0_5_1", "0_0_1", "1_5_2", "1_0_1", "1_0_0"}));
    EXPECT_EQ(map->GetNeibourBalls(0, 0, 1, true), (V{"0_0_0", "0_1_0", "1_0_1", "1_0_2"}));
    EXPECT_EQ(map->GetNeibourBalls(0, 5, 1, true), (V{"0_5_0", "0_0_0", "1_5_1", "1_5_2"}));
    EXPECT_EQ(map->GetNeibourBalls(1, 2, 1, true), (V{"1_2_0", "1_2_2", "2_2_1", "2_2_2", "0_2_0", "0_2_1"}));
    // The last slot of a side runs over to index 0 of the next side, on its own ring and on the
    // inner one.
    EXPECT_EQ(map->GetNeibourBalls(1, 2, 2, true), (V{"1_2_1", "1_3_0", "2_2_2", "2_2_3", "0_2_1", "0_3_0"}));
    EXPECT_EQ(map->GetNeibourBalls("2_4_0", true), (V{"2_3_3", "2_4_1", "3_3_4", "3_4_1", "3_4_0", "1_4_0"}));
    // Outer ids go on past the searched layers.
    EXPECT_EQ(map->GetNeibourBalls(19, 0, 0, true)[2], "20_5_21");

    // Without findSlot only occupied neighbours, still in the same order.
    map->CreateANewBall(EBallType::Color, EColorType::Red, 1, 0, 0);
    map->CreateANewBall(EBallType::Color, EColorType::Red, 0, 5, 1);
    EXPECT_EQ(map->GetNeibourBalls(0, 0, 0, false), (V{"0_5_1", "1_0_0"}));

    LogCapture log;
    EXPECT_TRUE(map->GetNeibourBalls("x_1_2", true).empty());
    EXPECT_TRUE(map->GetNeibourBalls("x_1_2", false).empty());
    // One error for each call, with and without findSlot.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace rs::test
