/*
 * Builds and draws the award wheel of the start menu. Build makes the objects and gives SoundGame
 * handles to the disc and its shadow; WheelGraphic reads the angle back from its object and puts
 * it into draw commands. SoundGameView copies the count and the button state from SoundGame in
 * each Update, so no change has to be announced. A press on the collect button goes through Take
 * to the reward popup. Angles in the geometry code are degrees, clockwise from the top.
 */
#include "menus/start/SoundGameScreen.h"

#include <cmath>
#include <string>
#include <vector>

#include "audio/SoundMgr.h"
#include "menus/GUIManager.h"
#include "menus/shop/ShopParts.h"
#include "menus/ui/DecorationPace.h"
#include "menus/ui/MenuWidgets.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "progress/SoundGame.h"

namespace rs {
namespace {

constexpr float kPi = 3.14159265f;
constexpr Color kSegments[] = {Color::Rgb255(32, 150, 196), Color::Rgb255(250, 134, 92), Color::Rgb255(118, 96, 214),
                               Color::Rgb255(64, 196, 140)};
constexpr Color kRim = Color::Rgb255(255, 214, 90);
constexpr Color kHub = Color::Rgb255(12, 44, 88);

// A point at `radius` from `c`, `deg` degrees clockwise from up (pixels, y down).
Vec2 Around(Vec2 c, float radius, float deg) {
    // With y down, 0 degrees gives c.y - radius, the point above c, and 90 degrees gives c.x +
    // radius, the point to its right.
    const float a = deg * kPi / 180.0f;
    return {c.x + radius * std::sin(a), c.y - radius * std::cos(a)};
}

// Appends a pie slice: the centre vertex, then steps + 1 points along the arc. A full circle has
// 360 / 6 = 60 steps, so 62 vertices and 60 triangles. Indices are offset by the vertices already
// in the command, which lets several shapes share one command.
void Fan(DrawCommand& cmd, Vec2 c, float radius, float from, float to, Color inner, Color outer) {
    const int base = static_cast<int>(cmd.vertices.size());
    cmd.vertices.push_back({c, inner, {0.5f, 0.5f}});
    // At least two steps, so an empty arc does not divide by zero below.
    const int steps = std::max(2, static_cast<int>(std::fabs(to - from) / 6.0f));
    for (int i = 0; i <= steps; ++i) cmd.vertices.push_back({Around(c, radius, from + (to - from) * static_cast<float>(i) / steps), outer, {}});
    for (int i = 1; i <= steps; ++i) cmd.indices.insert(cmd.indices.end(), {base, base + i, base + i + 1});
}

// Appends a band of 72 quads of 5 degrees each. The corners go round the quad, inner to outer and
// back, so the two triangles share the diagonal from b to b + 2.
void Ring(DrawCommand& cmd, Vec2 c, float inner, float outer, Color col) {
    const int steps = 72;
    for (int i = 0; i < steps; ++i) {
        const float a0 = 360.0f * static_cast<float>(i) / steps, a1 = 360.0f * static_cast<float>(i + 1) / steps;
        const int b = static_cast<int>(cmd.vertices.size());
        for (Vec2 p : {Around(c, inner, a0), Around(c, outer, a0), Around(c, outer, a1), Around(c, inner, a1)}) cmd.vertices.push_back({p, col, {}});
        cmd.indices.insert(cmd.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
}

// The wheel: one coloured wedge per prize with the prize's picture, turned by the object's
// angle; the current prize's wedge lit. As a shadow: the same disc in one dark colour.
class WheelGraphic : public Graphic {
public:
    const SoundGame* wheel = nullptr;
    bool shadow = false;

    // The wheel is drawn at its angle rounded to whole steps of 2 degrees, as turned pictures
    // are, and like the menus' other decorations it shows a new angle only on their beat: at its
    // slow turn it is drawn again a few times a second, in frames that draw the rest anyway.
    void Update(float) override {
        if (pace.Due()) shownTurn = ShownTurn();
    }
    // Takes the angle at once; otherwise the wheel would show its old one until the next beat.
    void OnShow() override { shownTurn = ShownTurn(); }

    // The disc is made unturned and turned whole by the command's angle, so that a renderer can
    // keep its picture and only turn it.
    void Collect(const Rect& px, float, std::vector<DrawCommand>& out) const override {
        const Vec2 c{px.x + px.w * 0.5f, px.y + px.h * 0.5f};
        // Half the shorter side keeps the disc round in a rectangle that is not square.
        const float r = std::min(px.w, px.h) * 0.5f;
        DrawCommand disc;
        disc.kind = DrawKind::Geometry;
        // The shadow fades from 35 percent black at the centre to nothing at the edge. It returns
        // before an angle is set, since a plain round disc looks the same at any turn.
        if (shadow) {
            Fan(disc, c, r, 0, 360, Color{0, 0, 0, 0.35f}, Color{0, 0, 0, 0.0f});
            out.push_back(std::move(disc));
            return;
        }
        // At least one wedge, so the division for step is defined without a wheel or with an empty
        // prize list.
        const int n = wheel ? std::max<int>(1, static_cast<int>(wheel->m_ProductionItemIDs.size())) : 1;
        // The object's angle turns anticlockwise; the screen's angles run clockwise.
        const float turn = shownTurn;
        const float step = 360.0f / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            Color col = kSegments[i % 4];
            // When the count leaves a remainder of 1, the last wedge would get colour 0 and touch
            // wedge 0, which has it too. With five prizes, wedge 4 takes colour 1 instead, between
            // colour 3 and colour 0.
            if (n % 4 == 1 && i == n - 1) col = kSegments[1];
            const bool current = wheel && i == wheel->mCurItemIdx;
            const Color inner{col.r * 0.75f, col.g * 0.75f, col.b * 0.75f, 1};
            // The inner colour is the wedge's own at three quarters brightness, which shades it
            // towards the hub. The current prize's outer colour is raised and capped at 1: a
            // channel of 0.5 becomes 0.5 * 1.3 + 0.2 = 0.85.
            Fan(disc, c, r * 0.93f, step * static_cast<float>(i), step * static_cast<float>(i + 1), inner,
                current ? Color{std::min(1.0f, col.r * 1.3f + 0.2f), std::min(1.0f, col.g * 1.3f + 0.2f), std::min(1.0f, col.b * 1.3f + 0.2f), 1} : col);
        }
        Ring(disc, c, r * 0.93f, r, kRim);
        for (int i = 0; i < n; ++i) {
            // Spokes between the wedges.
            const float a = step * static_cast<float>(i);
            const Vec2 p0 = Around(c, r * 0.2f, a), p1 = Around(c, r * 0.93f, a);
            // A vector at right angles to the spoke, half its width long: the spoke is 0.036 r
            // wide. It starts at 0.2 r, inside the hub, so that the hub added after it hides its
            // inner end.
            const Vec2 side = Around({0, 0}, r * 0.018f, a + 90);
            const int b = static_cast<int>(disc.vertices.size());
            for (Vec2 p : {p0 - side, p1 - side, p1 + side, p0 + side}) disc.vertices.push_back({p, kRim, {}});
            disc.indices.insert(disc.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        Fan(disc, c, r * 0.3f, 0, 360, kHub, kHub);
        Ring(disc, c, r * 0.27f, r * 0.31f, kRim);
        // The vertices stay unturned; centre and angle describe the turn. Baking the angle into
        // the points would change the shape at each step.
        disc.center = c;
        disc.angle = turn;
        out.push_back(std::move(disc));
        if (!wheel) return;
        // Each prize's picture in its wedge, upright to the wheel's edge, turned with the disc:
        // each picture is one shape of its own that the renderer keeps and turns.
        for (int i = 0; i < n && i < static_cast<int>(wheel->m_ProtuctionItemIcons.size()); ++i) {
            // The half step puts the picture in the middle of its wedge: with five prizes a wedge
            // spans 72 degrees and the first picture sits at 36.
            const float a = step * (static_cast<float>(i) + 0.5f);
            const Vec2 m = Around(c, r * 0.63f, a);
            // Half the picture's side. Centred at 0.63 r, it reaches from 0.43 r to 0.83 r along
            // the radius, clear of the hub's ring at 0.31 r and the rim at 0.93 r.
            const float h = r * 0.2f;
            DrawCommand icon;
            icon.kind = DrawKind::Geometry;
            icon.image = wheel->m_ProtuctionItemIcons[static_cast<std::size_t>(i)];
            const Vec2 up = Around({0, 0}, h, a), right = Around({0, 0}, h, a + 90);
            // The picture's top towards the rim.
            const Vec2 corners[4] = {m + up - right, m + up + right, m - up + right, m - up - right};
            const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k) icon.vertices.push_back({corners[k], Color::White(), uvs[k]});
            icon.indices = {0, 1, 2, 0, 2, 3};
            // The turning centre is the wheel's, not the picture's own, so the picture travels
            // round with its wedge.
            icon.center = c;
            icon.angle = turn;
            out.push_back(std::move(icon));
        }
    }

private:
    static constexpr float kTurnStep = 2.0f;
    // The sign is swapped here to go from the object's anticlockwise angle to the clockwise one on
    // screen. An object angle of -45.3 gives 45.3 / 2 = 22.65, rounded to 23, and so 46 degrees.
    float ShownTurn() const { return std::round(-Object().LocalEuler().z / kTurnStep) * kTurnStep; }
    float shownTurn = 0;
    DecorationPace pace;
};

// The fixed pointer above the wheel.
class PointerGraphic : public Graphic {
public:
    // Two triangles pointing down: a dark one filling the rectangle and a smaller one in the rim
    // colour inside it, which leaves the dark one visible as an outline.
    void Collect(const Rect& px, float, std::vector<DrawCommand>& out) const override {
        DrawCommand cmd;
        cmd.kind = DrawKind::Geometry;
        const Color edge = Color::Rgb255(120, 60, 10);
        cmd.vertices = {{{px.x, px.y}, edge, {}}, {{px.x + px.w, px.y}, edge, {}}, {{px.x + px.w * 0.5f, px.y + px.h}, edge, {}},
                        {{px.x + px.w * 0.2f, px.y + px.h * 0.12f}, kRim, {}}, {{px.x + px.w * 0.8f, px.y + px.h * 0.12f}, kRim, {}},
                        {{px.x + px.w * 0.5f, px.y + px.h * 0.8f}, kRim, {}}};
        cmd.indices = {0, 1, 2, 3, 4, 5};
        out.push_back(std::move(cmd));
    }
};

// Turns a centre measured down from the top left into a layout anchored at that corner with y up,
// hence the minus: {108, 1082} becomes the offset {108, -1082}.
RectLayout TopLeft(Vec2 centre, Vec2 size) { return RectLayout::At({0, 1}, {0.5f, 0.5f}, {centre.x, -centre.y}, size); }

}  // namespace

namespace SoundGameScreen {

SoundGame& Build(SceneObject& canvas, Vec2 centre, float radius) {
    SceneObject& root = UiFactory::CreateObject("SoundGamePanel", canvas, TopLeft(centre, {radius * 2, radius * 2}));
    auto& game = root.Add<SoundGame>();
    const float d = radius * 2;
    SceneObject& shadowObj = UiFactory::CreateObject("WheelShadow", root, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {6, -8}, {d * 1.08f, d * 1.08f}));
    auto& shadow = shadowObj.Add<WheelGraphic>();
    shadow.shadow = true;
    // The disc and its shadow are only pictures and take no pointer input; the buttons do.
    shadow.raycastTarget = false;
    SceneObject& wheelObj = UiFactory::CreateObject("Wheel", root, RectLayout::Stretch());
    auto& wheel = wheelObj.Add<WheelGraphic>();
    wheel.wheel = &game;
    wheel.raycastTarget = false;
    // Handles to the two objects SoundGame turns; WheelGraphic finds the new angle on its own
    // object.
    game.m_RotationTarget = wheelObj.Ref();
    game.m_RotationTarget_Shadow = shadowObj.Ref();
    // Centred on the wheel's top edge and 0.4 radius high, so the tip reaches 0.2 radius into the
    // wheel.
    SceneObject& pointer = UiFactory::CreateObject("Pointer", root, RectLayout::At({0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {radius * 0.36f, radius * 0.4f}));
    pointer.Add<PointerGraphic>().raycastTarget = false;

    auto& view = root.Add<SoundGameView>();
    view.wheel = &game;
    // As wide as the hub, whose radius is 0.3 of the wheel's. The "0" stands until the first
    // Update of the view.
    view.count = UiFactory::CreateText("Turns", root, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {radius * 0.6f, radius * 0.36f}), "0",
                                       radius * 0.3f, Color::White()).Get<Text>();
    view.count->shadow = true;
    view.caption = UiFactory::CreateText("TurnsCaption", root,
                                         RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -radius * 0.19f}, {radius * 0.6f, radius * 0.16f}),
                                         "turns", radius * 0.13f, Color::Rgb255(200, 238, 255)).Get<Text>();
    // The handler keeps a reference to the SoundGame on the root, the button's parent object, so
    // the component must stay there as long as the button can be pressed.
    view.take = &MenuWidgets::TextButton(kTakeBtn, root, RectLayout::At({0.5f, 0}, {0.5f, 1}, {0, -12}, {radius * 2.2f, 66}),
                                         "Collect", [&game] {
                                             SoundMgr::PlaySoundEffect("ButtonClick", 1.0f);
                                             Take(game);
                                         }, "UI/ButtonGreen");
    MenuWidgets::TextButton(kHelpBtn, root, RectLayout::At({1, 1}, {0.5f, 0.5f}, {0, -4}, {50, 50}), "<b>?</b>", [&game] {
        SoundMgr::PlaySoundEffect("ButtonClick", 1.0f);
        game.OnClickSoundGameRect();
    }, "UI/ButtonRound");
    return game;
}

void Take(SoundGame& wheel) {
    // The award is taken before the popup is looked up, so without a popup only the summary is
    // missing. An empty list means there is nothing to show.
    const std::vector<RewardDetail> paid = wheel.TakeAward();
    if (paid.empty()) return;
    if (ConfirmRewardPopup* popup = ConfirmRewardPopup::Instance()) popup->ShowPopup(paid);
}

}  // namespace SoundGameScreen

void SoundGameView::Update(float) {
    if (!wheel) return;
    const int turns = wheel->mCurRotationCount;
    if (count) count->text = std::to_string(turns);
    if (caption) caption->text = turns == 1 ? "turn" : "turns";
    if (take) {
        // The same check drives the button and its label, so the two agree. The button is set
        // first and does not depend on the label being found.
        const bool can = wheel->CanTakeAward();
        take->interactable = can;
        if (SceneObject* label = take->Object().FindChild("Label"))
            if (auto* t = label->Get<Text>())
                t->text = can ? "Collect" : wheel->mCurAwardCount >= wheel->mMaxAwardCountPerDay ? "Tomorrow" : "Turning...";
    }
}

}  // namespace rs
