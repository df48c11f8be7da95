/*
 * Checks the geometry that partly filled images produce, and how rich text sizes scale to pixels.
 * Each fill test makes an Image, calls Collect with a fixed pixel rectangle and measures the
 * resulting triangles: Of gives their bounding box and Area their total surface. Collect is called
 * directly, so no canvas or frame is involved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "world/FreshWorld.h"
#include "platform/scene/World.h"

using namespace rs;

namespace {
// Starts inside out, so the first vertex replaces all four limits; a command without vertices
// leaves x0 above x1.
struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Bounds Of(const DrawCommand& c) {
    Bounds b;
    for (const Vertex& v : c.vertices) {
        b.x0 = std::min(b.x0, v.pos.x);
        b.y0 = std::min(b.y0, v.pos.y);
        b.x1 = std::max(b.x1, v.pos.x);
        b.y1 = std::max(b.y1, v.pos.y);
    }
    return b;
}
// Sums a triangle list, three indices at a time. The cross product of two edges is twice a
// triangle's area, and fabs makes the winding irrelevant. Overlapping triangles would count twice.
float Area(const DrawCommand& c) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < c.indices.size() + 0; i += 3) {
        const Vec2 p = c.vertices[static_cast<std::size_t>(c.indices[i])].pos;
        const Vec2 q = c.vertices[static_cast<std::size_t>(c.indices[i + 1])].pos;
        const Vec2 r = c.vertices[static_cast<std::size_t>(c.indices[i + 2])].pos;
        a += std::fabs(Vec2::Cross(q - p, r - p)) * 0.5f;
    }
    return a;
}
}  // namespace

class ImageFill : public ::testing::Test {
protected:
    void SetUp() override { FreshWorld(); }
    void TearDown() override { FreshWorld(); }
    // Adds a new object to the world on each call; they pile up until TearDown resets the world.
    Image& Make(FillMethod m, float amount, bool reversed = false) {
        Image& img = World::Create("I").Add<Image>();
        img.type = ImageType::Filled;
        img.fillMethod = m;
        img.fillAmount = amount;
        img.fillReversed = reversed;
        return img;
    }
    const Rect px{100, 200, 200, 100};  // pixels, y down
};

TEST_F(ImageFill, LinearFillsShowTheirShareFromTheStartSide) {
    struct Case {
        FillMethod m;
        bool reversed;
        Rect want;
    };
    // A quarter of the 200 wide, 100 high rectangle is 50 across or 25 up. With y down the bottom
    // edge is y 300, so the unreversed vertical fill starts at 300 - 25 = 275.
    const Case cases[] = {
        {FillMethod::Horizontal, false, {100, 200, 50, 100}},
        {FillMethod::Horizontal, true, {250, 200, 50, 100}},
        {FillMethod::Vertical, false, {100, 275, 200, 25}},  // from the bottom
        {FillMethod::Vertical, true, {100, 200, 200, 25}},
    };
    for (const Case& c : cases) {
        const float amount = c.m == FillMethod::Horizontal ? 0.25f : 0.25f;
        std::vector<DrawCommand> out;
        Make(c.m, amount, c.reversed).Collect(px, 1, out);
        ASSERT_EQ(out.size(), 1u);
        const Bounds b = Of(out[0]);
        EXPECT_FLOAT_EQ(b.x0, c.want.x);
        EXPECT_FLOAT_EQ(b.y0, c.want.y);
        EXPECT_FLOAT_EQ(b.x1 - b.x0, c.want.w);
        EXPECT_FLOAT_EQ(b.y1 - b.y0, c.want.h);
    }
}

TEST_F(ImageFill, RadialFillSweepsClockwiseFromTheTop) {
    // The sweep is even in angle (a timer turns at a steady rate); at the corners' angles that
    // is also the share of the area.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.75f}) {
        std::vector<DrawCommand> out;
        Make(FillMethod::Radial360, amount).Collect(px, 1, out);
        ASSERT_EQ(out.size(), 1u);
        // For 0.125 this expects 2500: the triangle from the centre (200, 250) to the top middle
        // (200, 200) and the corner (300, 200).
        EXPECT_NEAR(Area(out[0]), amount * px.w * px.h, 1.0f) << amount;
    }
    // A quarter clockwise from the top covers the top-right quadrant.
    std::vector<DrawCommand> out;
    Make(FillMethod::Radial360, 0.25f).Collect(px, 1, out);
    const Bounds b = Of(out[0]);
    EXPECT_FLOAT_EQ(b.x0, 200);
    EXPECT_FLOAT_EQ(b.y1, 250);
    // Reversed, it sweeps the top-left quadrant instead.
    out.clear();
    Make(FillMethod::Radial360, 0.25f, true).Collect(px, 1, out);
    EXPECT_FLOAT_EQ(Of(out[0]).x1, 200);
}

TEST_F(ImageFill, EmptyFillDrawsNothingAndFullFillTheWholeRect) {
    std::vector<DrawCommand> out;
    // A zero fill must add no draw command at all, not an empty one.
    Make(FillMethod::Radial360, 0).Collect(px, 1, out);
    EXPECT_TRUE(out.empty());
    Make(FillMethod::Radial360, 1).Collect(px, 1, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(Area(out[0]), px.w * px.h, 0.01f);
}

TEST_F(ImageFill, TextRunsScaleToPixels) {
    Text& t = World::Create("T").Add<Text>("<size=20>a</size>b", 40);
    const auto runs = t.Runs(0.5f);
    ASSERT_EQ(runs.size(), 2u);
    // The tag's 20 replaces the base size of 40 for "a" only; at scale 0.5 the runs come out as 10
    // and 20.
    EXPECT_FLOAT_EQ(runs[0].size, 10);
    EXPECT_FLOAT_EQ(runs[1].size, 20);
}
