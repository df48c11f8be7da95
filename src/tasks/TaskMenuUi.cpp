/*
 * Assembles the task screens from code: it creates the objects, ties each button to a method of
 * the group, panel or award component, and gives those components pointers to the widgets they
 * drive. Build makes the fixed parts once and hands the group BuildPage as a function, so pages
 * come into being later, one for each call. BuildPage lays its sub-pages over one another and
 * registers them by name with the panel. The task button, menu, close button and award popup start
 * hidden, and the menu animation's play callback shows and hides the menu.
 */
#include "tasks/TaskMenuUi.h"

#include <algorithm>
#include <iterator>

#include "data/StringMgr.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "progress/GlobalData.h"
#include "tasks/TaskAnimation.h"
#include "tasks/TaskAwardPanel.h"
#include "tasks/TaskButtonGroup.h"
#include "tasks/TaskInfoPanel.h"
#include "tasks/TaskInputInviteCode.h"

namespace rs {
namespace {

constexpr float kPageWidth = 640, kPageHeight = 330;
const Color kPageColor = Color::Rgb255(18, 52, 96);
const Color kDim = Color{0.0f, 0.0f, 0.0f, 0.6f};
const Color kGreen = Color::Rgb255(60, 170, 90);
const Color kBlue = Color::Rgb255(40, 150, 220);
const Color kGold = Color::Rgb255(235, 170, 40);

// Anchor and pivot both sit on the parent's top edge, so y is zero there and negative values go
// down: Top(-40, ...) leaves 40 units free above the object.
RectLayout Top(float y, Vec2 size) { return RectLayout::At({0.5f, 1.0f}, {0.5f, 1.0f}, {0, y}, size); }
RectLayout Bottom(float x, float y, Vec2 size) { return RectLayout::At({0.5f, 0.0f}, {0.5f, 0.0f}, {x, y}, size); }

// Dereferences without a check, so the object must already carry a Text, as the ones from
// CreateText do here.
Text& TextOf(SceneObject& o) { return *o.Get<Text>(); }

// A sub-page with its text; the invite page adds the code field and its tip.
SceneObject& AddSubPage(TaskInfoPanel& panel, SceneObject& page, const std::string& name) {
    SceneObject& sub = UiFactory::CreateObject(name, page, RectLayout::Stretch(28, 100, 28, 64));
    SceneObject& text = UiFactory::CreateText("Text", sub, RectLayout::Stretch(0, 0, 0, 0), "", 30);
    sub.Add<TaskInfoSubPage>().m_TaskText = &TextOf(text);
    // The panel keeps the object's address, not the object; both hang under the same page, so they
    // go together.
    panel.m_SubInfoPanels.push_back({name, &sub});
    return sub;
}

void AddInvitePage(TaskInfoPanel& panel, SceneObject& page) {
    SceneObject& sub = AddSubPage(panel, page, TaskMenuUi::kInvitePage);
    // Raises the lower edge of the text to half height, which leaves the bottom half for the code
    // field. The component is there because AddSubPage has just added it.
    sub.Get<TaskInfoSubPage>()->m_TaskText->Object().Get<UiRect>()->anchorMin = {0.0f, 0.5f};
    SceneObject& field = UiFactory::CreatePanel("InviteCodeInput", sub, Bottom(0, 0, {300, 64}), Color::White());
    auto& input = field.Add<InputField>();
    input.characterLimit = 6;
    input.placeholder = "000000";
    input.fontSize = 40;
    // The field stands on the sub-page's bottom edge at y 0, and the 34-unit tip hangs below that
    // edge, from -36 to -2, so the two do not overlap.
    SceneObject& tip = UiFactory::CreateText("InvalidCodeTip", sub, Bottom(0, -36, {560, 34}),
                                             StringMgr::GetText(std::uint16_t{38}), 24, Color::Rgb255(255, 120, 110));
    auto& invite = sub.Add<TaskInputInviteCode>();
    invite.m_CodeInputField = &input;
    invite.m_TaskInfoPanel = &panel;
    invite.m_InvalideCodeTip = &tip;
    tip.SetActive(false);
}

}  // namespace

bool TaskMenuUi::HasPage(std::string_view pageName) {
    // One side is a string_view, so names compare by their characters and not by address; the
    // match is exact, including case.
    return pageName == kInvitePage ||
           std::any_of(std::begin(kTextPages), std::end(kTextPages), [&](const char* p) { return pageName == p; });
}

SceneObject& TaskMenuUi::BuildPage(SceneObject& parent) {
    SceneObject& page = UiFactory::CreateObject("TaskPage", parent, Top(0, {kPageWidth, kPageHeight}));
    // From here the page's position names its middle and not its top edge. To bring the top of a
    // 330-unit page to its parent's top edge, it has to be placed at y -165.
    page.Get<UiRect>()->pivot = {0.5f, 0.5f};
    // Created before the other children so that it lies behind them.
    UiFactory::CreatePanel("Plate", page, RectLayout::Stretch(0, 8, 0, 8), kPageColor);
    auto& panel = page.Add<TaskInfoPanel>();
    for (const char* name : kTextPages) AddSubPage(panel, page, name);
    AddInvitePage(panel, page);

    SceneObject& timeBg = UiFactory::CreatePanel("TimeLeftBg", page, RectLayout::At({1, 1}, {1, 1}, {-20, -18}, {200, 40}),
                                                 Color{0, 0, 0, 0.35f});
    panel.m_LeftTimeBgObj = &timeBg;
    panel.m_LeftTimeText = &TextOf(UiFactory::CreateText("TimeLeft", timeBg, RectLayout::Stretch(), "", 26, kGold));
    SceneObject& progBg = UiFactory::CreatePanel("ProgressBg", page, RectLayout::At({0, 1}, {0, 1}, {20, -18}, {160, 40}),
                                                 Color{0, 0, 0, 0.35f});
    panel.m_ProgressTextBg = &progBg;
    panel.m_ProgressText = &TextOf(UiFactory::CreateText("Progress", progBg, RectLayout::Stretch(), "", 26));

    // The callbacks keep the panel's address. The buttons are children of the page that carries
    // the panel, so they do not outlive it.
    TaskInfoPanel* p = &panel;
    const Vec2 b{180, 64};
    panel.m_OkButton = &UiFactory::CreateButton("TaskOk", page, Bottom(0, 18, b), "OK", [p] { p->OnOkBtn(); }, kGreen);
    panel.m_NextButton = &UiFactory::CreateButton("TaskNext", page, Bottom(150, 18, b), ">", [p] { p->OnNextBtn(); }, kBlue);
    panel.m_PreviousButton =
        &UiFactory::CreateButton("TaskPrevious", page, Bottom(-150, 18, b), "<", [p] { p->OnPreviousBtn(); }, kBlue);
    panel.m_TakeAwardButton = &UiFactory::CreateButton("TaskTakeAward", page, Bottom(0, 18, {260, 64}), "Collect",
                                                       [p] { p->OnTakeAwardBtn(); }, kGold);
    // Comes last, when the sub-pages, texts and buttons have all been assigned to the panel.
    panel.LoadContent();
    return page;
}

TaskUi TaskMenuUi::Build(SceneObject& parent, const RectLayout& button) {
    TaskUi ui;
    SceneObject& root = UiFactory::CreateObject("TaskButtonGroup", parent, RectLayout::Stretch());
    auto& group = root.Add<TaskButtonGroup>();
    ui.group = &group;

    // Capturing the reference binds the component itself and not a local of this function, so the
    // callback stays valid after Build returns, for as long as the group exists.
    Button& taskButton = UiFactory::CreateButton("TaskButton", root, button, "Tasks", [&group] { group.OnTaskButtonClicked(); },
                                                 kGold);
    group.m_TaskButtonRootObj = &taskButton.Object();
    group.m_ButtonAnimation = &taskButton.Object().Add<TaskAnimation>();
    group.m_ButtonAnimation->pulse = true;
    taskButton.Object().SetActive(false);  // until a task is listed

    // The menu: a dimmed screen with the pages stacked from the top.
    SceneObject& menu = UiFactory::CreatePanel("TaskMenu", root, RectLayout::Stretch(), kDim);
    // The pages scroll when there are more than the screen holds.
    SceneObject& view = UiFactory::CreateObject("TaskScroll", menu, RectLayout::Stretch(40, 40, 40, 150));
    view.Add<ScrollView>();
    SceneObject& pages = UiFactory::CreateObject("Content", view, Top(0, {kPageWidth, 0}));
    group.m_ItemRootTrans = &pages;
    // Each call builds a new page under the object it is given; nothing is shared between pages.
    group.m_TaskMenuTemplate = [](SceneObject& p) -> SceneObject& { return BuildPage(p); };
    group.mRefreshTaskMenu = &group;
    auto& menuAnim = menu.Add<TaskAnimation>();
    group.m_MenuUpAnimation = &menuAnim;
    // The close button hangs under the root and not under the menu, so hiding the menu does not
    // hide it. That is why the "TaskMenuDown" branch switches it off separately.
    Button& close = UiFactory::CreateButton("TaskMenuClose", root, RectLayout::At({1, 1}, {1, 1}, {-24, -40}, {90, 90}), "",
                                            [&group] { group.OnCloseBtn(); }, Color::White(), "UI/IconClose");
    group.m_Closebtn = &close.Object();
    close.Object().SetActive(false);
    // Up shows the menu; down hides it, and the pages go when it has closed.
    SceneObject* menuObj = &menu;
    menuAnim.onPlay = [menuObj, &group](const std::string& name) {
        if (name == "TaskMenuUp") menuObj->SetActive(true);
        if (name == "TaskMenuDown") {
            menuObj->SetActive(false);
            if (group.m_Closebtn) group.m_Closebtn->SetActive(false);
            group.DeleteTaskMenu();
        }
    };
    menu.SetActive(false);

    // The award popup, over everything of the tasks.
    SceneObject& awardRoot = UiFactory::CreateObject("TaskAward", parent, RectLayout::Stretch());
    // The component sits on the root, which stays active; only the popup below it is hidden and
    // shown.
    auto& award = awardRoot.Add<TaskAwardPanel>();
    SceneObject& popup = UiFactory::CreatePanel("TaskAwardPopup", awardRoot, RectLayout::Stretch(), kDim);
    SceneObject& box = UiFactory::CreatePanel("Box", popup, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 560}),
                                              kPageColor);
    SceneObject& icon = UiFactory::CreateObject("Icon", box, Top(-40, {220, 220}));
    award.m_ItemIcon = &icon.Add<Image>();
    award.m_ItemCont = &TextOf(UiFactory::CreateText("Count", box, Top(-270, {300, 60}), "", 44, kGold));
    award.m_Text = &TextOf(UiFactory::CreateText("Text", box, Top(-330, {500, 120}), "", 26));
    TaskAwardPanel* a = &award;
    UiFactory::CreateButton("TaskAwardClose", box, Bottom(0, 24, {220, 70}), "OK", [a] { a->OnCloseBtn(); }, kGreen);
    award.m_UIObject = &popup;
    popup.SetActive(false);
    ui.award = &award;
    return ui;
}

SceneObject& TaskMenuUi::BuildOwnInviteCode(SceneObject& parent, const RectLayout& rect) {
    std::string label = StringMgr::GetText(std::uint16_t{39});
    // An empty table entry falls back to the English label, so the code never stands without one.
    if (label.empty()) label = "My invite code:";
    // The code is copied into the text now; a later change of sSerialNumber does not reach a label
    // already built.
    return UiFactory::CreateText("OwnInviteCode", parent, rect, label + " " + GlobalData::sSerialNumber, 28);
}

}  // namespace rs
