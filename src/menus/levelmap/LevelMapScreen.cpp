/*
 * Assembles the zone map's object tree and gives its parts to a ButtonLevelManager, which works
 * with them later. Build makes the state object and the canvas, both inactive, and nests view,
 * content and zone container so that the path scrolls as one piece. Buttons, dots and the marker's
 * first place all come from ButtonSlot, so a change to the path's shape belongs there alone. Zone
 * 1 is made directly in Build; further zones come from MakeZone through the manager's
 * zoneTemplate.
 */
#include "menus/levelmap/LevelMapScreen.h"

#include <cmath>

#include "menus/levelmap/ButtonLevel.h"
#include "menus/levelmap/ButtonLevelManager.h"
#include "menus/levelmap/LevelMapArt.h"
#include "menus/levelmap/ZoneController.h"
#include "menus/ui/MenuWidgets.h"
#include "menus/ui/TranslatedText.h"
#include "platform/scene/SceneObject.h"
#include "platform/render/DrawCommand.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "progress/GameConst.h"
#include "tasks/TaskMenuUi.h"

namespace rs::LevelMapScreen {
namespace {

using namespace MenuWidgets;

constexpr float kButtonSize = 116;
constexpr float kTopBar = LevelPageBars::kTopBar;
constexpr float kBottomBar = LevelPageBars::kBottomBar;

// The marker breathes so the eye finds it.
class MarkerPulse : public Component {
public:
    float time = 0;
    void Update(float dt) override {
        time += dt;
        // The sine runs at 4 radians per second, so one breath lasts about 1.6 seconds. The scale
        // moves between 0.92 and 1.08 and the alpha between 0.30 and 0.80, which replaces the
        // alpha that Build gave the marker.
        Object().SetLocalScale(1.0f + 0.08f * std::sin(time * 4.0f));
        if (auto* img = Object().Get<Image>()) img->color.a = 0.55f + 0.25f * std::sin(time * 4.0f);
    }
};

// Anchored to the parent's bottom-left corner with the pivot in the middle, so p is the centre of
// the object, not its corner.
RectLayout Slot(Vec2 p, Vec2 size) { return RectLayout::At({0, 0}, {0.5f, 0.5f}, p, size); }

// The button has no level yet: its label is empty and its name carries no number. For a further
// zone, ZoneController::InitZone supplies the level through InitData. The ButtonLevel keeps plain
// pointers to the children made here, so they have to live as long as it does.
ButtonLevel& MakeLevelButton(SceneObject& parent, int j) {
    SceneObject& o = UiFactory::CreateObject("Level_", parent, Slot(ButtonSlot(j), {kButtonSize, kButtonSize}));
    Image& face = o.Add<Image>();
    face.preserveAspect = true;
    Button& button = o.Add<Button>();
    auto& bl = o.Add<ButtonLevel>();
    bl.imageButton = &face;
    bl.buttonLevel = &button;
    Text& label = Label("Label", o, RectLayout::Stretch(0, 10, 0, 0), "", 46, Color::White());
    label.text = "";
    bl.textLevel = &label;
    bl.imageStar = &Picture("Stars", o, RectLayout::At({0.5f, 0}, {0.5f, 0.5f}, {0, -8}, {120, 40}), "UI/Stars_1");
    bl.panelLock = &Picture("Lock", o, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {52, 52}), "UI/IconLock").Object();
    Text& reason = Label("Reason", o, RectLayout::At({0.5f, 0}, {0.5f, 1}, {0, -6}, {240, 60}), "", 20,
                         Color::Rgb255(255, 190, 170));
    bl.textReason = &reason;
    reason.Object().SetActive(false);
    return bl;
}

// Dots along the path from each button to the next, and on to the next zone's first button.
void PathDots(SceneObject& zone) {
    for (int j = 0; j < GameConst::NUMBER_LEVEL_ZONE; ++j) {
        const Vec2 a = ButtonSlot(j);
        // The last button has no successor in its own zone, so its dots aim at slot 0 raised by
        // one zone spacing, where the next zone's first button will sit.
        const Vec2 b = j + 1 < GameConst::NUMBER_LEVEL_ZONE ? ButtonSlot(j + 1) : ButtonSlot(0) + Vec2{0, GameConst::ZONE_SPACING};
        for (int k = 1; k <= 3; ++k) {
            // Quarter steps leave out both ends, so no dot lands on a button's centre. Between
            // slots 0 and 1, at heights 80 and 202, the dots sit at 110.5, 141 and 171.5.
            const float t = static_cast<float>(k) / 4.0f;
            Image& dot = Picture("Dot", zone, Slot(a + (b - a) * t, {16, 16}), kImageSoftDisc, Color{1, 1, 1, 0.55f});
            dot.preserveAspect = false;
            dot.SetSprite(kImageSoftDisc);
            dot.color = Color{0.9f, 0.98f, 1.0f, 0.6f};
        }
    }
}

void ZoneSign(SceneObject& zone, int number) {
    SceneObject& sign = UiFactory::CreatePanel("ZoneSign", zone, Slot({110, 40}, {170, 54}), Color::Rgb255(10, 40, 80, 170));
    // The sign is decoration; as a raycast target it would take presses meant for what lies
    // beneath it.
    sign.Get<Panel>()->raycastTarget = false;
    Translate(Label("Text", sign, RectLayout::Stretch(), "", 28, kGold), "Map-Zone", "<b>ZONE {0}</b>", {std::to_string(number)});
}

SceneObject& ZoneObject(SceneObject& parent, const std::string& name) {
    // Anchor and pivot are both the bottom-left corner, so a position inside the zone becomes a
    // position in the container just by adding the zone's own offset. InitZone relies on this when
    // it moves the buttons over.
    return UiFactory::CreateObject(name, parent, RectLayout::At({0, 0}, {0, 0}, {0, 0}, {Canvas::kWidth, GameConst::ZONE_SPACING}));
}

// A further zone, as the zone template makes it: its own decorations and eleven buttons.
ZoneController* MakeZone(SceneObject& container, const LevelMapArt* art) {
    // The number comes from counting the "Zone" objects already there, before the new one is
    // created, or it would count itself. Zone 1 from Build bears the same name, so the first call
    // finds one and makes zone 2. The zones must therefore be made in rising order and keep that
    // name.
    int number = 1;
    for (SceneObject* c : container.Children())
        if (c->Name() == "Zone") ++number;
    SceneObject& zone = ZoneObject(container, "Zone");
    auto& zc = zone.Add<ZoneController>();
    PathDots(zone);
    ZoneSign(zone, number);
    for (int j = 0; j < GameConst::NUMBER_LEVEL_ZONE; ++j) {
        ButtonLevel& b = MakeLevelButton(zone, j);
        b.art = art;
        // The order matters: InitZone works out each button's level from its index in this list.
        zc.buttonLevel.push_back(&b);
    }
    return &zc;
}

}  // namespace

Vec2 ButtonSlot(int j) {
    // A path winding up the screen: 122 units apart vertically, swinging left and right.
    const float y = 80.0f + 122.0f * static_cast<float>(j);
    // The sine keeps x between 160 and 560. Slot 0 sits at about (456, 80) and slot 10 at about
    // (160, 1300).
    const float x = 360.0f + 200.0f * std::sin(1.05f * static_cast<float>(j) + 0.5f);
    return {x, y};
}

ButtonLevelManager& Build(SceneObject& machine) {
    SceneObject& state = World::Create("Level", &machine);
    // Hidden until the machine enters it: the state sets itself up when first shown.
    state.SetActive(false);
    auto& mgr = state.Add<ButtonLevelManager>();
    mgr.mStateName = "Level";

    // The canvas is created without the state object as its parent, so it is switched off
    // separately at the end and reached through uiRoot.
    SceneObject& canvas = UiFactory::CreateCanvas("LevelCanvas", 10);
    mgr.uiRoot = &canvas;
    Backdrop(canvas, "SceneBg/Reef02");

    // The scrolled path between the bars.
    SceneObject& view = UiFactory::CreatePanel("MapView", canvas, RectLayout::Stretch(0, kBottomBar, 0, kTopBar), Color{0, 0, 0, 0});
    view.Add<ScrollView>();
    mgr.view = view.Get<UiRect>();
    // Anchored and pivoted at the bottom middle, so the content grows upward from zone 1. One
    // zone's height is only the starting size.
    SceneObject& content = UiFactory::CreateObject("Content", view, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 0}, {Canvas::kWidth, GameConst::ZONE_SPACING}));
    mgr.content = content.Get<UiRect>();
    SceneObject& line = UiFactory::CreatePanel("PathLine", content, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 0}, {24, GameConst::ZONE_SPACING}),
                                               Color{0.8f, 0.95f, 1.0f, 0.10f});
    line.Get<Panel>()->raycastTarget = false;
    mgr.imageLine = line.Get<UiRect>();
    mgr.lineSize = {24, GameConst::ZONE_SPACING};
    SceneObject& container = ZoneObject(content, "ZoneContainer");
    mgr.zoneContainer = &container;
    Image& marker = Picture("Marker", container, Slot(ButtonSlot(0), {190, 190}), kImageSoftDisc, kGold);
    marker.SetSprite(kImageSoftDisc);
    marker.color = Color{1.0f, 0.85f, 0.3f, 0.7f};
    marker.Object().Add<MarkerPulse>();
    mgr.objectHighlight = &marker.Object();
    SceneObject& zone1 = ZoneObject(container, "Zone");
    PathDots(zone1);
    ZoneSign(zone1, 1);
    // These buttons go straight under the container, not under zone1, which is where InitZone also
    // puts those of further zones. Zone 1 lies at the container's origin, so the slot positions
    // need no offset.
    for (int j = 0; j < GameConst::NUMBER_LEVEL_ZONE; ++j) mgr.buttonLevelsZone1.push_back(&MakeLevelButton(container, j));
    mgr.zoneTemplate = [](SceneObject& c) { return MakeZone(c, nullptr); };
    Text& lock = Label("LockText", content, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, GameConst::ZONE_SPACING + 40}, {700, 90}), "", 34, Color::White());
    mgr.textLockZone = &lock;

    // The closure holds the manager by reference, so the manager must outlive the return button.
    mgr.bars = LevelPageBars::Build(canvas, [&mgr] { mgr.OnMenuReturnBtn(); });
    // The task button below the top bar opens the task menu over the map.
    TaskMenuUi::Build(canvas, RectLayout::At({0, 1}, {0, 1}, {20, -kTopBar - 16}, {170, 80}));
    canvas.SetActive(false);
    return mgr;
}

}  // namespace rs::LevelMapScreen
