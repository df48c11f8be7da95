#include "UiFixture.h"

#include "platform/scene/World.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRect.h"

using namespace rs;

TEST(CanvasScale, LetterboxesToTheNarrowerSide) {
    struct Case {
        Vec2 screen;
        float scale;
        Vec2 offset;
    };
    const Case cases[] = {
        {{720, 1280}, 1.0f, {0, 0}},
        {{540, 960}, 0.75f, {0, 0}},
        {{1080, 960}, 0.75f, {270, 0}},   // wide window: bars left and right
        {{540, 1200}, 0.75f, {0, 120}},   // tall window: bars top and bottom
        {{1440, 2560}, 2.0f, {0, 0}},     // high-DPI pixels
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Canvas::ScaleFor(c.screen), c.scale);
        EXPECT_FLOAT_EQ(Canvas::OffsetFor(c.screen).x, c.offset.x);
        EXPECT_FLOAT_EQ(Canvas::OffsetFor(c.screen).y, c.offset.y);
    }
}

TEST_F(UiTest, ScreenAndCanvasConvertBothWays) {
    Camera::SetScreenSize({1080, 960});
    const Vec2 p = Canvas::CanvasToScreen({360, 640});
    EXPECT_FLOAT_EQ(p.x, 540);
    EXPECT_FLOAT_EQ(p.y, 480);
    const Vec2 back = Canvas::ScreenToCanvas({270, 0});
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST_F(UiTest, RectsFollowAnchorsPivotsAndParents) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    // Pinned to the top-right corner by its own top-right corner, 10 units in.
    SceneObject& a = UiFactory::CreateObject("A", canvas, RectLayout::At({1, 1}, {1, 1}, {-10, -10}, {200, 100}));
    EXPECT_EQ(a.Get<UiRect>()->CanvasRect(), (Rect{510, 1170, 200, 100}));
    // Stretched over the parent with margins.
    SceneObject& b = UiFactory::CreateObject("B", a, RectLayout::Stretch(10, 20, 30, 40));
    EXPECT_EQ(b.Get<UiRect>()->CanvasRect(), (Rect{520, 1190, 160, 40}));
    // A child centred in its parent moves with it.
    SceneObject& c = UiFactory::CreateObject("C", b, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}));
    EXPECT_EQ(c.Get<UiRect>()->CanvasRect(), (Rect{590, 1200, 20, 20}));
    a.Get<UiRect>()->anchoredPosition = {-110, -10};
    EXPECT_EQ(c.Get<UiRect>()->CanvasRect(), (Rect{490, 1200, 20, 20}));
}

TEST_F(UiTest, ScaleGrowsAboutThePivotWithChildren) {
    SceneObject& canvas = UiFactory::CreateCanvas("C");
    SceneObject& a = UiFactory::CreateObject("A", canvas, RectLayout::At({0, 0}, {0.5f, 0.5f}, {100, 100}, {100, 100}));
    SceneObject& child = UiFactory::CreateObject("Child", a, RectLayout::At({1, 1}, {1, 1}, {0, 0}, {10, 10}));
    a.SetLocalScale(2.0f);
    EXPECT_EQ(a.Get<UiRect>()->CanvasRect(), (Rect{0, 0, 200, 200}));
    // The child's corner stays at the parent's top-right corner, twice as big.
    EXPECT_EQ(child.Get<UiRect>()->CanvasRect(), (Rect{180, 180, 20, 20}));
}
