/*
 * Assembles the object tree of the route map in code and wires the pieces to Menu_Level and
 * LevelScroller. The state object with its page comes first, then a canvas holding the view, the
 * background strip and the icon strip, and finally the bars. Both strips are anchored at the
 * bottom of the view and grow upwards. The scroller is set up after the strips and their edges are
 * known, and state and canvas are left inactive at the end.
 */
#include "menus/routemap/RouteMapScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "menus/routemap/LevelIcon.h"
#include "menus/routemap/LevelScroller.h"
#include "menus/routemap/LevelSplitLine.h"
#include "menus/routemap/Menu_Level.h"
#include "menus/ui/MenuWidgets.h"
#include "platform/render/DrawCommand.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "progress/GlobalData.h"

namespace rs::RouteMapScreen {
namespace {

using namespace MenuWidgets;

constexpr float kRouteHeight = 1100;
constexpr float kIconSize = 112;
constexpr int kBackgrounds = 10;

RectLayout Bottom(Vec2 p, Vec2 size) { return RectLayout::At({0, 0}, {0.5f, 0.5f}, p, size); }

// Places icon j, 0 to 9, on a sine wave: y runs from 110 to 920 and x stays between 150 and 570
// around the middle at 360. The route number shifts the phase, so neighbouring routes bend
// differently. The top icon ends at 920 + 56 = 976, below the split line, which starts at 1045 -
// 40 = 1005.
Vec2 IconSlot(int route, int j) {
    const float y = 110.0f + 90.0f * static_cast<float>(j);
    const float x = 360.0f + 210.0f * std::sin(0.95f * static_cast<float>(j) + 1.3f * static_cast<float>(route));
    return {x, y};
}

void MakeIcon(SceneObject& route, int routeNo, int j, Menu_Level& page) {
    SceneObject& o = UiFactory::CreateObject("Level_" + std::to_string(j + 1), route, Bottom(IconSlot(routeNo, j), {kIconSize, kIconSize}));
    // Created before the number and the stars, so it is the icon's first child. Menu_Level looks
    // it up by this name to hang the glow in it.
    UiFactory::CreateObject("Halo", o, RectLayout::Stretch());
    Image& face = o.Add<Image>();
    face.preserveAspect = true;
    Button& button = o.Add<Button>();
    Text& number = Label("Number", o, RectLayout::Stretch(0, 10, 0, 0), "", 44, Color::White());
    Image& stars = Picture("Stars", o, RectLayout::At({0.5f, 0}, {0.5f, 0.5f}, {0, -8}, {118, 40}), "UI/Stars_1");
    auto& icon = o.Add<LevelIcon>();
    icon.face = &face;
    icon.button = &button;
    icon.stars = &stars;
    icon.levelNumberText = &number;
    // Read after LevelIcon has been added, since the text comes from that component. The same
    // message is what a tap passes to the page as the level.
    number.text = icon.mMessage;
    // The listener holds references to the page and the icon, so both have to live as long as the
    // button can be pressed.
    button.AddListener([&page, &icon] { page.OnLevelIconClick(icon.mMessage); });
}

void MakeSplitLine(SceneObject& route) {
    SceneObject& line = UiFactory::CreatePanel("SplitLine", route, Bottom({360, kRouteHeight - 55}, {680, 80}), Color::Rgb255(10, 40, 80, 190));
    // Keeps the line from taking presses, so a drag that begins on it still reaches the view.
    line.Get<Panel>()->raycastTarget = false;
    Picture("Star", line, At({0, 0.5f}, {60, 0}, {52, 52}), "UI/StarFilled");
    auto& split = line.Add<LevelSplitLine>();
    Text& count = Label("StarCount", line, RectLayout::At({0, 0.5f}, {0, 0.5f}, {96, 0}, {90, 60}), "", 36, kGold);
    count.alignment = TextAlign::MiddleLeft;
    split.m_StarCountText = &count;
    split.m_Tip_En = &Label("TipEn", line, RectLayout::At({0, 0.5f}, {0, 0.5f}, {190, 0}, {470, 60}), "more stars open the next route", 26, kSkyText).Object();
    split.m_Tip_Cn = &Label("TipCn", line, RectLayout::At({0, 0.5f}, {0, 0.5f}, {190, 0}, {470, 60}), "颗星即可开启下一段路线", 26, kSkyText).Object();
}

}  // namespace

Menu_Level& Build(SceneObject& machine) {
    SceneObject& state = World::Create("Level", &machine);
    state.SetActive(false);
    auto& page = state.Add<Menu_Level>();
    page.mStateName = "Level";

    // The canvas isn't a child of the state object, so activating the state doesn't show it;
    // Menu_Level switches it through m_UIRoot on entering and leaving the state.
    SceneObject& canvas = UiFactory::CreateCanvas("RouteCanvas", 10);
    page.m_UIRoot = &canvas;
    UiFactory::CreatePanel("Deep", canvas, RectLayout::Stretch(), Color::Rgb255(6, 30, 70)).Get<Panel>()->raycastTarget = false;
    // Fully transparent, but needed as the surface on which the scroller's drags start.
    SceneObject& view = UiFactory::CreatePanel("RouteView", canvas, RectLayout::Stretch(), Color{0, 0, 0, 0});
    auto& scroller = view.Add<LevelScroller>();
    scroller.m_View = &view;
    page.m_LevelScroller = &scroller;

    // The reef climbs behind the routes, slower than they do.
    SceneObject& bg = UiFactory::CreateObject("BgRoot", view, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 0}, {Canvas::kWidth, kBackgrounds * Canvas::kHeight}));
    for (int i = 0; i < kBackgrounds; ++i) {
        char name[32];
        // Counts from 1 with two digits: "SceneBg/Reef01" lies at the bottom and "SceneBg/Reef10"
        // at the top.
        std::snprintf(name, sizeof name, "SceneBg/Reef%02d", i + 1);
        Image& pic = Picture("Bg", bg, Bottom({360, Canvas::kHeight * (static_cast<float>(i) + 0.5f)}, {Canvas::kWidth, Canvas::kHeight}), name,
                             Color::Rgb255(20, 80, 140));
        pic.preserveAspect = false;
    }
    scroller.m_LevelBgRoot = bg.Get<UiRect>();
    scroller.m_BgDownEdge = 0;
    scroller.m_BgUpEdge = kBackgrounds * Canvas::kHeight;

    // Rounds up to whole routes: 90 levels give 9, 91 give 10, and a count of 0 still gives one. A
    // route gets ten icons even when the level count ends inside it.
    const int routes = std::max(1, (GlobalData::sMaxLevelCnt + 9) / 10);
    SceneObject& icons = UiFactory::CreateObject("IconRoot", view, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 0}, {Canvas::kWidth, routes * kRouteHeight}));
    page.m_IconRoot = &icons;
    // Glow and sign are parked under the icon root until Menu_Level moves them onto an icon.
    Image& glow = Picture("CurLevelGlow", icons, RectLayout::Stretch(-40, -40, -40, -40), kImageSoftDisc, kGold);
    glow.SetSprite(kImageSoftDisc);
    glow.color = Color{1.0f, 0.85f, 0.3f, 0.75f};
    page.m_CurLevelGlow = &glow.Object();
    SceneObject& sign = UiFactory::CreatePanel("Challenge3Stars", icons, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {76, 44}),
                                               Color::Rgb255(230, 80, 60));
    sign.Get<Panel>()->raycastTarget = false;
    Label("Text", sign, RectLayout::Stretch(), "<b>3★?</b>", 26, Color::White());
    page.m_Challenge3StarsSign = &sign;
    for (int r = 1; r <= routes; ++r) {
        // The number after the underscore is what LevelSplitLine parses, so the name must keep
        // this form. Route 1 starts at height 0, route 2 at 1100.
        SceneObject& route = UiFactory::CreateObject("Route_" + std::to_string(r), icons,
                                                     RectLayout::At({0, 0}, {0, 0}, {0, static_cast<float>(r - 1) * kRouteHeight}, {Canvas::kWidth, kRouteHeight}));
        for (int j = 0; j < 10; ++j) MakeIcon(route, r, j, page);
        MakeSplitLine(route);
    }
    scroller.m_LevelIconRoot = icons.Get<UiRect>();
    scroller.m_IconDownEdge = 60;
    // Three routes give 3300 - 120 = 3180 as the upper edge. Setup works out the bounds from the
    // roots and edges, so it has to follow these assignments; the heights of the two bars are cut
    // off the visible part.
    scroller.m_IconUpEdge = static_cast<float>(routes) * kRouteHeight - 120;
    scroller.Setup(LevelPageBars::kBottomBar, Canvas::kHeight - LevelPageBars::kTopBar);

    page.bars = LevelPageBars::Build(canvas, [&page] { page.OnMenuReturnBtn(); });
    canvas.SetActive(false);
    return page;
}

}  // namespace rs::RouteMapScreen
