/*
 * Builds the two menu scenes in code: each builder creates objects in the World, adds components
 * and wires their raw pointers by hand. In the loading scene one Image is the bar that
 * LoadingSceneManager fills, and a label component reads the same fill every frame. In the menu
 * scene the MenuMgr object hosts the pages and the rating prompt; the start page's root goes into
 * m_SubStateUIs first, the level page's second.
 */
#include "menus/flow/MenuScenes.h"

#include "menus/flow/AutoReturnStartScene.h"
#include "menus/flow/LoadingSceneManager.h"
#include "menus/flow/StartMgr.h"
#include "menus/levelmap/LevelMapScreen.h"
#include "menus/routemap/Menu_Level.h"
#include "menus/routemap/RouteMapScreen.h"
#include "menus/start/MenuMgr.h"
#include "menus/start/Menu_Start.h"
#include "menus/start/RateMgr.h"
#include "menus/start/StartMenuScreen.h"
#include "menus/ui/MenuWidgets.h"
#include "menus/levelmap/ButtonLevelManager.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace rs::MenuScenes {
namespace {

using namespace MenuWidgets;

void MakeCamera() {
    SceneObject& camObj = World::Create("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.Add<Camera>().backgroundColor = Color::Rgb255(4, 16, 36);
}

// The bar's text follows its fill.
class LoadingLabel : public Component {
public:
    LoadingSceneManager* loading = nullptr;
    Text* text = nullptr;
    void Update(float) override {
        // Adding 0.5 before the cast rounds to the nearest whole percent: a fill of 0.456 gives
        // 46.1 and shows 46%.
        if (loading && text) text->text = "Loading…  " + std::to_string(static_cast<int>(loading->Fill() * 100.0f + 0.5f)) + "%";
    }
};

void BuildRatePrompt(SceneObject& machine) {
    SceneObject& canvas = UiFactory::CreateCanvas("RateCanvas", 50);
    // RateMgr sits on the machine's object and not on the prompt's canvas, so switching the canvas
    // off hides the prompt without switching off the component that controls it.
    auto& rate = machine.Add<RateMgr>();
    rate.m_UrlsForPlatform = {{"Desktop", kDesktopStoreUrl}};
    UiFactory::CreatePanel("Dim", canvas, RectLayout::Stretch(), Color::Rgb255(0, 10, 30, 170));
    SceneObject& box = UiFactory::CreatePanel("Box", canvas, At({0.5f, 0.5f}, {0, 0}, {600, 420}), Color::Rgb255(22, 60, 110));
    // The tint follows SetSprite's result: with the picture in place the box turns white so the
    // picture keeps its own colours, otherwise the dark blue panel stays.
    if (Image* img = box.Get<Image>(); img && img->SetSprite("UI/Popup")) img->color = Color::White();
    Label("Title", box, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -40}, {540, 70}), "<b>Enjoying Reefspin?</b>", 42, kGold);
    Label("Text", box, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30}, {520, 120}),
          "Tell other players what you think: rate the game in its store.", 30, Color::White());
    // Both button handlers capture the component by reference, so RateMgr has to outlive the
    // buttons.
    TextButton("RateYesBtn", box, At({0.5f, 0}, {-130, 80}, {220, 86}), "Rate", [&rate] { rate.OnYesBtn(); }, "UI/ButtonGreen");
    TextButton("RateNoBtn", box, At({0.5f, 0}, {130, 80}, {220, 86}), "Later", [&rate] { rate.OnNoBtn(); });
    rate.m_RateUI = &canvas;
    canvas.SetActive(false);
}

}  // namespace

std::string LevelPage() {
    // An unset key gives the default without a warning; only a stored value outside the two names
    // is logged. The comparison is exact, so "Routes" falls back to "zones".
    std::string page = Settings::GetString(kLevelPageKey, "zones");
    if (page != "zones" && page != "routes") {
        Log::Warning("MenuScenes:Unknown level page \"" + page + "\"; showing the zone map");
        page = "zones";
    }
    return page;
}

void BuildLoadingScene() {
    MakeCamera();
    SceneObject& canvas = UiFactory::CreateCanvas("LoadingCanvas", 10);
    Backdrop(canvas, "SceneBg/Reef01");
    Picture("Logo", canvas, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 220}, {620, 206}), "UI/Logo", kGold);
    Picture("BarBg", canvas, At({0.5f, 0}, {0, 300}, {520, 52}), "UI/ScoreBarBg", Color::Rgb255(10, 40, 80));
    Image& fill = Picture("BarFill", canvas, At({0.5f, 0}, {0, 300}, {520, 52}), "UI/ScoreBarFill", Color::Rgb255(90, 220, 120));
    // The fill has the same 520 by 52 rect as BarBg; with the aspect kept it could cover less than
    // that rect, and a full bar would not match its background.
    fill.preserveAspect = false;
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0;
    Text& label = Label("LoadingText", canvas, At({0.5f, 0}, {0, 370}, {600, 50}), "Loading…", 32, Color::White());
    Label("Tip", canvas, At({0.5f, 0}, {0, 200}, {640, 90}), "Bank your shots off the walls to reach hidden colours.", 26, kSkyText);

    SceneObject& obj = World::Create("LoadingSceneManager");
    auto& loading = obj.Add<LoadingSceneManager>();
    loading.progressBar = &fill;
    // The label shares the object of the manager it reads, so its raw pointer does not outlive
    // that object.
    auto& l = obj.Add<LoadingLabel>();
    l.loading = &loading;
    l.text = &label;
    // The first StartMgr keeps its object across scene loads, so it needs one of its own; on the
    // loading manager's object it would carry that along too.
    World::Create("StartMgr").Add<StartMgr>();
}

void BuildMenuScene() {
    MakeCamera();
    World::Create("AutoReturnStartScene").Add<AutoReturnStartScene>();
    SceneObject& machine = World::Create("MenuMgr");
    auto& mgr = machine.Add<MenuMgr>();
    mgr.mStartupStateName = "Start";
    Menu_Start& start = StartMenuScreen::Build(machine);
    mgr.m_SubStateUIs.push_back(start.m_UIRoot.Get());
    // One level page is built per scene, and the setting is read again at each build, so a change
    // shows the next time the menu scene opens.
    if (LevelPage() == "routes") mgr.m_SubStateUIs.push_back(RouteMapScreen::Build(machine).m_UIRoot);
    else mgr.m_SubStateUIs.push_back(LevelMapScreen::Build(machine).uiRoot);
    BuildRatePrompt(machine);
}

}  // namespace rs::MenuScenes
