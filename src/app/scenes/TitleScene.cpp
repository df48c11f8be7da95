#include "app/scenes/TitleScene.h"

#include <cmath>
#include <vector>

#include "app/scenes/SceneFlow.h"

#include "platform/Application.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessagePopup.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRect.h"
#include "tasks/TaskMenuUi.h"

namespace rs::app {
namespace {

// The ten ball colours, for the ring.
constexpr Color kBallColors[] = {
    Color::Rgb255(99, 208, 72),  Color::Rgb255(255, 67, 89),   Color::Rgb255(121, 72, 241), Color::Rgb255(239, 236, 78),
    Color::Rgb255(26, 56, 191),  Color::Rgb255(59, 148, 235),  Color::Rgb255(119, 81, 85),  Color::Rgb255(240, 134, 51),
    Color::Rgb255(242, 193, 192), Color::Rgb255(255, 255, 255),
};

// The generated ball pictures of the same colours.
constexpr const char* kBallArt[] = {"Green", "Red", "Purple", "Yellow", "DeepBlue", "Blue", "Brown", "Orange", "Pink", "White"};

constexpr Vec2 kRingCentre{360, 560};

// Moves the bubbles, turns the ring and answers Escape.
class TitleScreen : public Component {
public:
    struct Bubble {
        UiRect* rect;
        float speed;
        float phase;
        float baseX;
    };
    struct RingBall {
        UiRect* rect;
        float radius;
        float angle;
    };
    std::vector<Bubble> bubbles;
    std::vector<RingBall> ring;
    Text* hint = nullptr;
    float time = 0;

    void Update(float dt) override {
        time += dt;
        if (Input::GetKeyDown("Escape") && !MessagePopup::Current()) Application::Quit();
        for (Bubble& b : bubbles) {
            b.rect->anchoredPosition.y += b.speed * dt;
            b.rect->anchoredPosition.x = b.baseX + 10.0f * std::sin(time * 1.7f + b.phase);
            if (b.rect->anchoredPosition.y > 1320) {
                b.rect->anchoredPosition.y = Random::Range(-80.0f, -20.0f);
                b.baseX = Random::Range(20.0f, 700.0f);
            }
        }
        for (RingBall& r : ring) {
            r.angle += dt * (r.radius > 150 ? 14.0f : -22.0f);
            const float a = r.angle * 3.14159265f / 180.0f;
            r.rect->anchoredPosition = {kRingCentre.x + r.radius * std::cos(a), kRingCentre.y + r.radius * std::sin(a)};
        }
        if (hint) hint->color.a = 0.75f + 0.25f * std::sin(time * 2.5f);
    }
};

void BuildTitleScreen() {
    SceneObject& camObj = World::Create("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.Add<Camera>().backgroundColor = Color::Rgb255(4, 16, 36);

    SceneObject& canvas = UiFactory::CreateCanvas("TitleCanvas");
    auto& screen = canvas.Add<TitleScreen>();

    SceneObject& bg = UiFactory::CreatePanel("SceneBg", canvas, RectLayout::Stretch(), Color::Rgb255(26, 120, 170));
    Panel& bgPanel = *bg.Get<Panel>();
    bgPanel.raycastTarget = false;
    if (Resources::Locate("SceneBg/Reef01", {".png"})) {
        bgPanel.SetSprite("SceneBg/Reef01");
        bgPanel.color = Color::White();
    } else {
        bgPanel.gradient = true;
        bgPanel.bottomColor = Color::Rgb255(6, 26, 66);
        // Light falling from the surface.
        for (int i = 0; i < 5; ++i) {
            SceneObject& ray = UiFactory::CreatePanel("Ray", bg,
                                                      RectLayout::At({0, 1}, {0.5f, 1}, {90.0f + 140.0f * static_cast<float>(i), 0},
                                                                     {50.0f + 25.0f * static_cast<float>(i % 3), 900}),
                                                      Color{0.7f, 0.95f, 1.0f, 0.07f});
            Panel& p = *ray.Get<Panel>();
            p.gradient = true;
            p.bottomColor = Color{0.7f, 0.95f, 1.0f, 0.0f};
            p.raycastTarget = false;
        }
        // Dark rocks along the sea floor.
        const float rocks[][3] = {{40, 10, 260}, {200, -40, 300}, {420, -10, 240}, {610, 20, 300}, {720, -60, 260}};
        for (const auto& r : rocks) {
            SceneObject& rock = UiFactory::CreateObject("Rock", bg, RectLayout::At({0, 0}, {0.5f, 0.5f}, {r[0], r[1]}, {r[2], r[2] * 0.7f}));
            Image& img = rock.Add<Image>();
            img.SetSprite(kImageSoftDisc);
            img.color = Color::Rgb255(4, 30, 48, 235);
            img.raycastTarget = false;
        }
    }

    // A ring of balls turning about a centre ball, as on the board.
    SceneObject& centre = UiFactory::CreateObject("Centre", canvas, RectLayout::At({0, 0}, {0.5f, 0.5f}, kRingCentre, {190, 190}));
    Image& centreImg = centre.Add<Image>();
    if (Resources::Locate("Balls/Center", {".png"}) && centreImg.SetSprite("Balls/Center")) {
        centreImg.color = Color::White();
    } else {
        centreImg.SetSprite(kImageSoftDisc);
        centreImg.color = Color::Rgb255(255, 214, 120, 240);
    }
    centreImg.raycastTarget = false;
    for (int ringNo = 0; ringNo < 2; ++ringNo) {
        const int count = ringNo == 0 ? 10 : 16;
        const float radius = ringNo == 0 ? 135.0f : 205.0f;
        for (int i = 0; i < count; ++i) {
            SceneObject& ball = UiFactory::CreateObject("Ball", canvas, RectLayout::At({0, 0}, {0.5f, 0.5f}, kRingCentre, {78, 78}));
            Image& img = ball.Add<Image>();
            img.raycastTarget = false;
            const std::size_t colour = static_cast<std::size_t>((i * 3 + ringNo * 5) % 10);
            const std::string art = std::string("Balls/") + kBallArt[colour];
            if (Resources::Locate(art, {".png"}) && img.SetSprite(art)) {
                img.color = Color::White();
            } else {
                img.SetSprite(kImageSoftDisc);
                img.color = kBallColors[colour];
                // A glint up and to the left makes a disc read as a ball.
                SceneObject& glint = UiFactory::CreateObject("Glint", ball, RectLayout::At({0.34f, 0.68f}, {0.5f, 0.5f}, {}, {26, 26}));
                Image& g = glint.Add<Image>();
                g.SetSprite(kImageSoftDisc);
                g.color = Color{1, 1, 1, 0.75f};
                g.raycastTarget = false;
            }
            screen.ring.push_back({ball.Get<UiRect>(), radius, 360.0f * static_cast<float>(i) / static_cast<float>(count)});
        }
    }

    for (int i = 0; i < 18; ++i) {
        const float size = Random::Range(10.0f, 34.0f);
        const float x = Random::Range(20.0f, 700.0f);
        SceneObject& b = UiFactory::CreateObject("Bubble", canvas,
                                                 RectLayout::At({0, 0}, {0.5f, 0.5f}, {x, Random::Range(0.0f, 1280.0f)}, {size, size}));
        Image& img = b.Add<Image>();
        img.SetSprite(kImageSoftDisc);
        img.color = Color{0.85f, 0.97f, 1.0f, 0.45f};
        img.raycastTarget = false;
        screen.bubbles.push_back({b.Get<UiRect>(), Random::Range(40.0f, 110.0f), Random::Range(0.0f, 6.28f), x});
    }

    auto& title = *UiFactory::CreateText("Title", canvas, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -150}, {700, 190}), "<b>Reefspin</b>",
                                         124, Color::Rgb255(255, 226, 120))
                       .Get<Text>();
    title.shadow = true;
    auto& sub = *UiFactory::CreateText("Subtitle", canvas, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -330}, {700, 80}),
                                       "Shoot, match three, reach the centre", 32, Color::Rgb255(190, 240, 255))
                     .Get<Text>();
    sub.shadow = true;

    UiFactory::CreateButton("Play", canvas, RectLayout::At({0.5f, 0}, {0.5f, 0.5f}, {0, 250}, {320, 110}), "<b>Play</b>",
                            [] {
                                if (!MessagePopup::Current()) SceneFlow::OpenLevel(SceneFlow::NextLevel());
                            },
                            Color::Rgb255(250, 150, 50));
    screen.hint = UiFactory::CreateText("Hint", canvas, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 110}, {640, 60}),
                                        "Esc to quit  ·  F11 full screen", 28, Color::Rgb255(200, 230, 255))
                      .Get<Text>();

    // The tasks: their button at the top left opens the task menu; the player's own invite code below the title.
    TaskMenuUi::BuildOwnInviteCode(canvas, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -410}, {640, 50}));
    TaskMenuUi::Build(canvas, RectLayout::At({0, 1}, {0, 1}, {24, -40}, {180, 90}));
}

}  // namespace

void RegisterTitleScene() { SceneFlow::RegisterScene(SceneFlow::kTitle, BuildTitleScreen); }

}  // namespace rs::app
