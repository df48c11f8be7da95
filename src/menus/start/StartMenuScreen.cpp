#include "menus/start/StartMenuScreen.h"

#include <cmath>
#include <string>
#include <vector>

#include "data/StringMgr.h"
#include "menus/start/MenuStartBtnBg.h"
#include "menus/start/Menu_Start.h"
#include "menus/ui/MenuWidgets.h"
#include "platform/Random.h"
#include "platform/render/DrawCommand.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiRect.h"
#include "progress/GlobalData.h"

namespace rs::StartMenuScreen {
namespace {

using namespace MenuWidgets;

constexpr const char* kBallArt[] = {"Green", "Red", "Purple", "Yellow", "DeepBlue", "Blue", "Brown", "Orange", "Pink", "White"};
constexpr Vec2 kRingCentre{360, 700};

// Turns the ring of balls and lets bubbles rise behind the menu.
class StartMenuLife : public Component {
public:
    struct Bubble {
        UiRect* rect;
        float speed, phase, baseX;
    };
    struct RingBall {
        UiRect* rect;
        float radius, angle;
    };
    std::vector<Bubble> bubbles;
    std::vector<RingBall> ring;
    float time = 0;

    void Update(float dt) override {
        time += dt;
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
    }
};

void BuildLife(SceneObject& canvas) {
    auto& life = canvas.Add<StartMenuLife>();
    for (int i = 0; i < 16; ++i) {
        const float size = Random::Range(10.0f, 30.0f);
        const float x = Random::Range(20.0f, 700.0f);
        Image& img = Picture("Bubble", canvas, RectLayout::At({0, 0}, {0.5f, 0.5f}, {x, Random::Range(0.0f, 1280.0f)}, {size, size}),
                             kImageSoftDisc);
        img.SetSprite(kImageSoftDisc);
        img.color = Color{0.85f, 0.97f, 1.0f, 0.4f};
        life.bubbles.push_back({img.Object().Get<UiRect>(), Random::Range(40.0f, 110.0f), Random::Range(0.0f, 6.28f), x});
    }
    Picture("Centre", canvas, RectLayout::At({0, 0}, {0.5f, 0.5f}, kRingCentre, {180, 180}), "Balls/Center",
            Color::Rgb255(255, 214, 120, 240));
    for (int ringNo = 0; ringNo < 2; ++ringNo) {
        const int count = ringNo == 0 ? 10 : 16;
        const float radius = ringNo == 0 ? 130.0f : 196.0f;
        for (int i = 0; i < count; ++i) {
            const std::size_t colour = static_cast<std::size_t>((i * 3 + ringNo * 5) % 10);
            Image& img = Picture("Ball", canvas, RectLayout::At({0, 0}, {0.5f, 0.5f}, kRingCentre, {74, 74}),
                                 std::string("Balls/") + kBallArt[colour], Color::Rgb255(120, 200, 255));
            life.ring.push_back({img.Object().Get<UiRect>(), radius, 360.0f * static_cast<float>(i) / static_cast<float>(count)});
        }
    }
}

// The settings panel: the language, saved when chosen.
SceneObject& BuildSettings(SceneObject& canvas, Menu_Start& menu) {
    SceneObject& panel = UiFactory::CreateObject("SettingsPanel", canvas, RectLayout::Stretch());
    UiFactory::CreatePanel("Dim", panel, RectLayout::Stretch(), Color::Rgb255(0, 10, 30, 170));
    SceneObject& box = UiFactory::CreatePanel("Box", panel, At({0.5f, 0.5f}, {0, 0}, {560, 470}), Color::Rgb255(22, 60, 110));
    if (Image* img = box.Get<Image>(); img && img->SetSprite("UI/Popup")) img->color = Color::White();
    Label("Title", box, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -34}, {500, 70}), "<b>SETTINGS</b>", 46, kGold);
    Label("LanguageTitle", box, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -120}, {500, 50}), "Language / 语言", 32, kSkyText);
    Text* chosen = &Label("LanguageNow", box, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -50}, {500, 44}), "", 26, Color::White());
    auto show = [chosen] {
        chosen->text = StringMgr::IsChinese() ? "当前：中文" : "Now: English";
    };
    show();
    TextButton("LangEnBtn", box, At({0.5f, 0.5f}, {-130, 30}, {220, 86}), "English", [show] {
        StringMgr::SetLanguage(StringMgr::ELanguage::English);
        show();
    });
    TextButton("LangZhBtn", box, At({0.5f, 0.5f}, {130, 30}, {220, 86}), "中文", [show] {
        StringMgr::SetLanguage(StringMgr::ELanguage::S_Chinese);
        show();
    });
    TextButton("CloseSettingsBtn", box, At({0.5f, 0}, {0, 70}, {240, 86}), "Close", [&menu] { menu.OnSettingsBtn(); },
               "UI/ButtonGreen");
    panel.SetActive(false);
    return panel;
}

}  // namespace

Menu_Start& Build(SceneObject& machine) {
    SceneObject& state = World::Create("Start", &machine);
    // Hidden until the machine enters it: the state sets itself up when first shown.
    state.SetActive(false);
    auto& menu = state.Add<Menu_Start>();
    menu.mStateName = "Start";

    SceneObject& canvas = UiFactory::CreateCanvas("StartCanvas", 10);
    menu.m_UIRoot = canvas.Ref();
    Backdrop(canvas, "SceneBg/Reef01");
    BuildLife(canvas);
    Picture("Logo", canvas, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -110}, {620, 206}), "UI/Logo", kGold);
    Label("Tagline", canvas, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -318}, {700, 50}), "Shoot, match three, reach the centre", 30,
          kSkyText);

    Button& start = TextButton(Menu_Start::kStartBtn, canvas, At({0.5f, 0}, {0, 330}, {360, 130}), "<b>PLAY</b>",
                               [&menu] { menu.OnStartBtn(); }, "UI/ButtonGreen");
    auto& bg = start.Object().Add<MenuStartBtnBg>();
    bg.target = start.Object().Get<Image>();
    bg.m_BgSpriteList = {"UI/ButtonGreen"};
    TextButton(Menu_Start::kQuitBtn, canvas, At({0.5f, 0}, {0, 190}, {250, 90}), "Quit", [&menu] { menu.OnQuitBtn(); });
    IconButton(Menu_Start::kSettingsBtn, canvas, At({1, 1}, {-70, -70}, {92, 92}), "UI/IconMenu", "", [&menu] { menu.OnSettingsBtn(); });

    const std::string progress = GlobalData::sCurPassedLevel > 0
                                     ? "Level " + std::to_string(GlobalData::sCurPassedLevel + 1) + "   ·   " +
                                           std::to_string(GlobalData::StarCount()) + " stars   ·   " + std::to_string(GlobalData::sGem) +
                                           " gems"
                                     : "A new reef is waiting";
    Label("Progress", canvas, RectLayout::At({0.5f, 0}, {0.5f, 0.5f}, {0, 440}, {700, 44}), progress, 28, Color::White());
    Text& code = Label("InviteCode", canvas, RectLayout::At({0.5f, 0}, {0.5f, 0.5f}, {0, 80}, {700, 40}), "", 24, kSkyText);
    Text& serial = Label("SerialNumber", canvas, RectLayout::At({0.5f, 0}, {0.5f, 0.5f}, {0, 46}, {700, 40}), "", 30, kGold);
    code.text = "Your invite code";
    menu.m_SerialNumber = &serial;
    menu.m_SettingsPanel = BuildSettings(canvas, menu).Ref();
    canvas.SetActive(false);
    return menu;
}

}  // namespace rs::StartMenuScreen
