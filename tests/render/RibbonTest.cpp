// Lines and trails become one kind of ribbon: a line's width and colour follow the distance
// along it, a trail's follow each point's age.
#include <gtest/gtest.h>

#include "platform/loop/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "world/FreshWorld.h"

namespace rs::test {
namespace {

class RibbonTest : public ::testing::Test {
protected:
    void SetUp() override { FreshWorld(); }
    void TearDown() override { FreshWorld(); }
};

TEST_F(RibbonTest, ALinesWidthAndColourFollowTheDistanceAlongIt) {
    LineRenderer& line = World::Create("Line").Add<LineRenderer>();
    // Three units then one: the middle point is three quarters of the way.
    line.SetPositions({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}});
    line.startWidth = 0.4f;
    line.endWidth = 0.0f;
    line.SetColors(Color{1, 0, 0, 1}, Color{0, 0, 1, 0});
    line.sortingOrder = 7;
    const Ribbon r = line.ToRibbon();
    ASSERT_EQ(r.points.size(), 3u);
    EXPECT_EQ(r.sortingOrder, 7);
    EXPECT_FLOAT_EQ(r.widths[0], 0.4f);
    EXPECT_FLOAT_EQ(r.widths[1], 0.1f);
    EXPECT_FLOAT_EQ(r.widths[2], 0.0f);
    EXPECT_FLOAT_EQ(r.colors[1].r, 0.25f);
    EXPECT_FLOAT_EQ(r.colors[1].b, 0.75f);
    EXPECT_FLOAT_EQ(r.colors[2].a, 0.0f);
}

TEST_F(RibbonTest, ATrailsWidthAndColourFollowEachPointsAge) {
    SceneObject& ball = World::Create("Ball");
    TrailRenderer& trail = ball.Add<TrailRenderer>();
    trail.time = 1.0f;
    trail.startWidth = 0.3f;
    trail.endWidth = 0.1f;
    trail.minVertexDistance = 0;
    const double t0 = Time::GameTime();
    trail.LateUpdate(0);
    ball.SetPosition({1, 0, 0});
    trail.LateUpdate(0);
    ASSERT_EQ(trail.Points().size(), 2u);
    // Half a second later the first point is half as old as the trail lives.
    const Ribbon r = trail.ToRibbon(t0 + 0.5);
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_NEAR(r.widths[0], 0.2f, 1e-5f);
    EXPECT_NEAR(r.widths[1], 0.2f, 1e-5f);
    const Ribbon later = trail.ToRibbon(t0 + 5.0);
    EXPECT_NEAR(later.widths[0], 0.1f, 1e-5f) << "past its life a point is at the end of the style";
}

}  // namespace
}  // namespace rs::test
