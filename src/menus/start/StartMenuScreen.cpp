/*
 * Builds the start menu: a state object under the machine, holding Menu_Start, and a separate
 * canvas with the widgets. The two are tied by the handles and pointers stored in Menu_Start and
 * by button handlers that call back into it. Both start hidden; Menu_Start shows the canvas when
 * the machine enters the state. The settings panel is a child of the canvas with its own
 * visibility, toggled through Menu_Start.
 */
#include "menus/start/StartMenuScreen.h"

#include <string>
#include <vector>

#include "data/StringMgr.h"
#include "menus/start/MenuStartBtnBg.h"
#include "menus/start/Menu_Start.h"
#include "menus/start/SoundGameScreen.h"
#include "menus/ui/MenuWidgets.h"
#include "menus/ui/ReefLife.h"
#include "menus/ui/TranslatedText.h"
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

// The settings panel: the language, saved when chosen.
SceneObject& BuildSettings(SceneObject& canvas, Menu_Start& menu) {
    SceneObject& panel = UiFactory::CreateObject("SettingsPanel", canvas, RectLayout::Stretch());
    UiFactory::CreatePanel("Dim", panel, RectLayout::Stretch(), Color::Rgb255(0, 10, 30, 170));
    SceneObject& box = UiFactory::CreatePanel("Box", panel, At({0.5f, 0.5f}, {0, 0}, {560, 470}), Color::Rgb255(22, 60, 110));
    // The white tint, which leaves the picture's colours as they are, is set only if the sprite
    // was accepted; otherwise the box keeps its blue fill.
    if (Image* img = box.Get<Image>(); img && img->SetSprite("UI/Popup")) img->color = Color::White();
    Translate(Label("Title", box, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -34}, {500, 70}), "", 46, kGold), "Menu-Settings",
              "<b>SETTINGS</b>");
    Label("LanguageTitle", box, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -120}, {500, 50}), "Language / 语言", 32, kSkyText);
    Text* chosen = &Label("LanguageNow", box, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -50}, {500, 44}), "", 26, Color::White());
    // The label's pointer is captured by value because the button handlers keep copies of this
    // lambda after BuildSettings has returned.
    auto show = [chosen] {
        chosen->text = StringMgr::IsChinese() ? "当前：中文" : "Now: English";
    };
    // This label has no translation key, so it is filled once here and again after each choice of
    // language.
    show();
    TextButton("LangEnBtn", box, At({0.5f, 0.5f}, {-130, 30}, {220, 86}), "English", [show] {
        // The language must change before the refresh, which would otherwise fetch the texts of
        // the old one.
        StringMgr::SetLanguage(StringMgr::ELanguage::English);
        TranslatedText::RefreshAll();
        show();
    });
    TextButton("LangZhBtn", box, At({0.5f, 0.5f}, {130, 30}, {220, 86}), "中文", [show] {
        StringMgr::SetLanguage(StringMgr::ELanguage::S_Chinese);
        TranslatedText::RefreshAll();
        show();
    });
    // Closing uses the same toggle as the settings button: the panel is open when this button can
    // be pressed, so the toggle hides it.
    Translate(TextButton("CloseSettingsBtn", box, At({0.5f, 0}, {0, 70}, {240, 86}), "", [&menu] { menu.OnSettingsBtn(); },
                         "UI/ButtonGreen")
                  .Object(),
              "Menu-Close", "Close");
    // Starts hidden, so the first toggle opens it.
    panel.SetActive(false);
    return panel;
}

}  // namespace

Menu_Start& Build(SceneObject& machine) {
    SceneObject& state = World::Create("Start", &machine);
    // Hidden until the machine enters it: the state sets itself up when first shown.
    state.SetActive(false);
    auto& menu = state.Add<Menu_Start>();
    // The name under which the machine finds this state; Menu_Start asks for "Level" in the same
    // way.
    menu.mStateName = "Start";

    SceneObject& canvas = UiFactory::CreateCanvas("StartCanvas", 10);
    // Hidden until the state shows it: the wheel counts the time away when it shows.
    canvas.SetActive(false);
    // The canvas is not a child of the state object, so hiding the state would not hide it;
    // Menu_Start does that through this handle.
    menu.m_UIRoot = canvas.Ref();
    Backdrop(canvas, "SceneBg/Reef01");
    ReefLife::Add(canvas, {360, 690}, 0.92f);
    Picture("Logo", canvas, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -110}, {620, 206}), "UI/Logo", kGold);
    Translate(Label("Tagline", canvas, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -318}, {700, 50}), "", 30, kSkyText),
              "Menu-Tagline", "Shoot, match three, reach the centre");

    // The handlers hold a reference to the menu, which must outlive the buttons' use.
    Button& start = TextButton(Menu_Start::kStartBtn, canvas, At({0.5f, 0}, {0, 330}, {360, 130}), "",
                               [&menu] { menu.OnStartBtn(); }, "UI/ButtonGreen");
    Translate(start.Object(), "Menu-Play", "<b>PLAY</b>");
    auto& bg = start.Object().Add<MenuStartBtnBg>();
    bg.target = start.Object().Get<Image>();
    // With a single entry the random choice comes to the picture the button already has; more
    // entries bring variety.
    bg.m_BgSpriteList = {"UI/ButtonGreen"};
    Translate(TextButton(Menu_Start::kQuitBtn, canvas, At({0.5f, 0}, {0, 190}, {250, 90}), "", [&menu] { menu.OnQuitBtn(); }).Object(),
              "Menu-Quit", "Quit");
    IconButton(Menu_Start::kSettingsBtn, canvas, At({1, 1}, {-70, -70}, {92, 92}), "UI/IconMenu", "", [&menu] { menu.OnSettingsBtn(); });

    Text& progress = Label("Progress", canvas, RectLayout::At({0.5f, 0}, {0.5f, 0.5f}, {0, 440}, {700, 44}), "", 28, Color::White());
    // The line names the level to play next: with 6 levels passed it shows "Level 7". The numbers
    // are read once, while the menu is built.
    if (GlobalData::sCurPassedLevel > 0)
        Translate(progress, "Menu-Progress", "Level {0}   ·   {1} stars   ·   {2} gems",
                  {std::to_string(GlobalData::sCurPassedLevel + 1), std::to_string(GlobalData::StarCount()),
                   std::to_string(GlobalData::sGem)});
    else
        Translate(progress, "Menu-NewReef", "A new reef is waiting");
    Text& code = Label("InviteCode", canvas, RectLayout::At({0.5f, 0}, {0.5f, 0.5f}, {0, 80}, {700, 40}), "", 24, kSkyText);
    Text& serial = Label("SerialNumber", canvas, RectLayout::At({0.5f, 0}, {0.5f, 0.5f}, {0, 46}, {700, 40}), "", 30, kGold);
    Translate(code, "Menu-InviteCode", "Your invite code");
    // The label is empty until Menu_Start::OnShow writes the serial number into it.
    menu.m_SerialNumber = &serial;
    // The offline award wheel in the sand beside the buttons.
    SoundGameScreen::Build(canvas, {108, 1082}, 80);
    // Must be stored for the settings button to work: without a panel the toggle does nothing.
    menu.m_SettingsPanel = BuildSettings(canvas, menu).Ref();
    return menu;
}

}  // namespace rs::StartMenuScreen
