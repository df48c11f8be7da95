/*
 * Builds the title screen from code: camera, canvas, background, moving reef life, texts, the Play
 * button and the task controls. The background is the reef picture if it can be located, otherwise
 * a gradient with light rays and rocks. A small component on the canvas then runs each frame for
 * the Escape key and the hint's pulse, while Play hands the choice of level to the scene flow.
 */
#include "app/scenes/TitleScene.h"

#include <cmath>
#include <vector>

#include "app/scenes/SceneFlow.h"
#include "menus/ui/ReefLife.h"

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

// Answers Escape and lets the hint breathe.
class TitleScreen : public Component {
public:
    // Set by BuildTitleScreen once the hint text exists; Update skips the pulse while it is null.
    Text* hint = nullptr;
    float time = 0;

    void Update(float dt) override {
        time += dt;
        // With a message open, Escape doesn't quit, so the key can't end the program from under
        // the popup.
        if (Input::GetKeyDown("Escape") && !MessagePopup::Current()) Application::Quit();
        // Alpha swings between 0.5 and 1.0, one full breath taking 2π / 2.5, about 2.5 seconds.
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
    // The background covers the whole canvas, so it is kept out of pointer hits; the rays and
    // rocks are as well.
    bgPanel.raycastTarget = false;
    if (Resources::Locate("SceneBg/Reef01", {".png"})) {
        bgPanel.SetSprite("SceneBg/Reef01");
        // White replaces the blue given at creation, which remains only on the other branch as the
        // gradient's upper colour.
        bgPanel.color = Color::White();
    } else {
        bgPanel.gradient = true;
        bgPanel.bottomColor = Color::Rgb255(6, 26, 66);
        // Light falling from the surface.
        for (int i = 0; i < 5; ++i) {
            // The five rays stand 140 units apart, at x 90, 230, 370, 510 and 650, with widths of
            // 50, 75, 100, 50 and 75. Each fades from a faint 0.07 alpha to nothing at its lower
            // end.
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
        // Each row is x, y and width, and the height is 0.7 of the width. Positions are rock
        // centres measured from the lower left corner, so the second rock, at y -40 and 210 high,
        // shows only its top 65 units.
        for (const auto& r : rocks) {
            SceneObject& rock = UiFactory::CreateObject("Rock", bg, RectLayout::At({0, 0}, {0.5f, 0.5f}, {r[0], r[1]}, {r[2], r[2] * 0.7f}));
            Image& img = rock.Add<Image>();
            img.SetSprite(kImageSoftDisc);
            img.color = Color::Rgb255(4, 30, 48, 235);
            img.raycastTarget = false;
        }
    }

    // A ring of balls turning about a centre ball, as on the board, and rising bubbles.
    ReefLife::Add(canvas, {360, 560});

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
                                // The level is looked up at the press, not when the button is
                                // built, so a level asked for in between still counts. The result
                                // can be ignored because OpenLevel itself tells the player about a
                                // refusal.
                                if (!MessagePopup::Current()) SceneFlow::OpenLevel(SceneFlow::NextLevel());
                            },
                            Color::Rgb255(250, 150, 50));
    // Handing the text to the component starts the pulse; the text must stay alive as long as the
    // component uses the pointer.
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
