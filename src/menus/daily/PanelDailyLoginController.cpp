/*
 * Builds the panel's day cells from DailyLogin's list and repaints them from GlobalData whenever
 * it is shown. Refresh is the centre: it hands each cell the cycle's index, remembers the cell of
 * the current day and sets the claim button to match. A claim needs that remembered cell, so
 * Refresh must have run before it. Closing hides the panel and then runs the one-time callback, if
 * there is one.
 */
#include "menus/daily/PanelDailyLoginController.h"

#include <utility>

#include "menus/GUIManager.h"
#include "menus/RewardLooks.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "progress/DailyLogin.h"
#include "progress/GlobalData.h"

namespace rs {
namespace {

constexpr Color kPlate = Color::Rgb255(30, 84, 140);
constexpr Color kGold = Color::Rgb255(255, 206, 84);

// One day: a plate with its caption, its rewards in a row, and the three marks.
ButtonDailyLogin& BuildDay(SceneObject& parent, int index, const DailyLoginDay& day, Vec2 pos, Vec2 size) {
    SceneObject& cell = UiFactory::CreateObject("Day" + std::to_string(index + 1), parent,
                                                RectLayout::At({0.5f, 1}, {0.5f, 1}, pos, size));
    auto& b = cell.Add<ButtonDailyLogin>();
    b.indexButton = index;
    // Reaches 8 units past the cell on each side and is made before the plate, so it shows as a
    // rim around it.
    b.objectHighLight = &UiFactory::CreatePanel("HighLight", cell, RectLayout::Stretch(-8, -8, -8, -8), kGold);
    UiFactory::CreatePanel("Plate", cell, RectLayout::Stretch(), kPlate);
    b.textDay = UiFactory::CreateText("Caption", cell, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -6}, {size.x, 36}),
                                      day.caption, 28).Get<Text>();
    // Splits the cell's width evenly among the rewards. In a 140-wide cell two rewards get slots
    // of 70, centred at -35 and 35. The floor of 1 avoids a division by zero for a day with no
    // rewards, where the loop does not run.
    const float slot = size.x / static_cast<float>(std::max<std::size_t>(1, day.rewards.size()));
    for (std::size_t i = 0; i < day.rewards.size(); ++i) {
        const float x = -size.x / 2 + slot * (static_cast<float>(i) + 0.5f);
        SceneObject& icon = UiFactory::CreateObject("Reward" + std::to_string(i), cell,
                                                    RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {64, 64}));
        auto& img = icon.Add<Image>();
        img.SetSprite(RewardLooks::Picture(day.rewards[i].type));
        img.preserveAspect = true;
        Text* amount = UiFactory::CreateText("Amount" + std::to_string(i), cell,
                                             RectLayout::At({0.5f, 0}, {0.5f, 0}, {x, 8}, {slot, 34}),
                                             "x" + std::to_string(day.rewards[i].amount), 26, kGold)
                           .Get<Text>();
        b.rewardUIs.push_back({amount, &icon});
    }
    b.rewardDetails = day.rewards;
    // Made after the rewards, so it dims them. SetClaimed turns it on and off.
    b.objectClaimed = &UiFactory::CreatePanel("Claimed", cell, RectLayout::Stretch(), Color::Rgb255(0, 0, 0, 150));
    UiFactory::CreateText("Tick", *b.objectClaimed, RectLayout::Stretch(), "Claimed", 28, Color::Rgb255(140, 240, 140));
    b.objectNextDay = &UiFactory::CreatePanel("NextDay", cell, RectLayout::At({0.5f, 0}, {0.5f, 1}, {0, 4}, {size.x, 30}),
                                              Color::Rgb255(230, 110, 60));
    UiFactory::CreateText("Label", *b.objectNextDay, RectLayout::Stretch(), "Next", 24);
    // The three marks start hidden, and Refresh decides on them later. The start state matters for
    // the next-day mark, since SetIndexLogin may leave it untouched.
    b.objectHighLight->SetActive(false);
    b.objectClaimed->SetActive(false);
    b.objectNextDay->SetActive(false);
    return b;
}

SceneObject& BuildPanel() {
    SceneObject& canvas = UiFactory::CreateCanvas(std::string(PanelDailyLoginController::kName), 900);
    UiFactory::CreatePanel("Dim", canvas, RectLayout::Stretch(), Color::Rgb255(0, 0, 0, 170));
    SceneObject& box = UiFactory::CreatePanel("Box", canvas, RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {660, 820}),
                                              Color::Rgb255(16, 48, 92));
    UiFactory::CreateText("Title", box, RectLayout::At({0.5f, 1}, {0.5f, 1}, {0, -24}, {600, 70}), "DAILY REWARD", 52, kGold);
    auto& panel = canvas.Add<PanelDailyLoginController>();
    const auto& days = DailyLogin::Days();
    const Vec2 size{140, 190};
    for (int i = 0; i < static_cast<int>(days.size()); ++i) {
        // Four days on the first row, three on the second, the seventh one wider.
        const int row = i < 4 ? 0 : 1;
        // Columns are 150 apart and rows 240: the first row has its centres at -225, -75, 75 and
        // 225, and the fifth day starts the second row at -225.
        const int col = i < 4 ? i : i - 4;
        Vec2 pos{-225.0f + 150.0f * static_cast<float>(col), -120.0f - 240.0f * static_cast<float>(row)};
        Vec2 s = size;
        // Centred at 150 and 290 wide, the seventh day spans 5 to 295, just the space of the third
        // and fourth columns above. The layout is meant for seven days: an eighth would land at
        // 225, on top of this one.
        if (i == 6) {
            pos.x = 150.0f;
            s.x = 290.0f;
        } else if (row == 1) {
            pos.x = -225.0f + 150.0f * static_cast<float>(col);
        }
        // Pushed in day order, since Refresh uses a cell's place in the list as its day index.
        panel.buttonDailyLogins.push_back(&BuildDay(box, i, days[static_cast<std::size_t>(i)], pos, s));
    }
    panel.buttonClaim = &RewardLooks::CreateButton("ClaimBtn", box, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 150}, {300, 96}),
                                                   "Claim", [&panel] { panel.OnClickClaim(); }, "UI/ButtonGreen");
    panel.buttonClose = &RewardLooks::CreateButton("CloseBtn", box, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 40}, {220, 80}),
                                                   "Close", [&panel] { panel.OnClickClose(); });
    canvas.Add<EscapeCloses>().onClose = [&panel] { panel.OnClickClose(); };
    // Hidden until Open shows it, so building the panel leaves nothing on screen.
    canvas.SetActive(false);
    return canvas;
}

}  // namespace

void ButtonDailyLogin::SetClaimed(bool isClaimed) {
    if (objectClaimed) objectClaimed->SetActive(isClaimed);
}

void ButtonDailyLogin::SetIndexLogin(int indexLogin, int button, bool hasDailyLogin) {
    // DailyLogin decides on the marks; this only applies them. The next-day mark is optional: when
    // it has no value, the mark stays as it was and is not switched off.
    const DayMarks m = DailyLogin::Marks(indexLogin, button, hasDailyLogin);
    if (objectHighLight) objectHighLight->SetActive(m.highlight);
    if (objectNextDay && m.nextDay) objectNextDay->SetActive(*m.nextDay);
    SetClaimed(m.claimed);
}

void PanelDailyLoginController::Register() { GUIManager::RegisterPanel(std::string(kName), BuildPanel); }

PanelDailyLoginController* PanelDailyLoginController::Open() {
    SceneObject* o = GUIManager::GetPanel(kName);
    if (!o) return nullptr;
    o->SetActive(true);
    auto* panel = o->Get<PanelDailyLoginController>();
    // Called outright, so a panel that is already up is also brought up to date. A repeat through
    // OnShow does no harm, as Refresh only copies the saved state to the widgets.
    if (panel) panel->Refresh();
    return panel;
}

void PanelDailyLoginController::OnShow() { Refresh(); }

void PanelDailyLoginController::Refresh() {
    indexDailyLogin = GlobalData::sDailyIndex;
    // Cleared first, so an index that matches no cell leaves no current day. The claim button is
    // then off and OnClickClaim does nothing, rather than using a cell from an earlier refresh.
    currentDailyLogin = nullptr;
    for (std::size_t i = 0; i < buttonDailyLogins.size(); ++i) {
        buttonDailyLogins[i]->SetIndexLogin(indexDailyLogin, static_cast<int>(i), GlobalData::sHasDailyLogin);
        if (static_cast<int>(i) == indexDailyLogin) currentDailyLogin = buttonDailyLogins[i];
    }
    if (buttonClaim) {
        buttonClaim->interactable = GlobalData::sHasDailyLogin && currentDailyLogin;
        // The caption is looked up by name and skipped if the button has no such child.
        if (auto* label = buttonClaim->Object().FindChild("Label"))
            if (auto* t = label->Get<Text>()) t->text = GlobalData::sHasDailyLogin ? "Claim" : "Claimed";
    }
}

void PanelDailyLoginController::OnClickClaim() {
    // The button is off once claimed; a second tap in the same frame finds nothing due.
    if (!currentDailyLogin || !DailyLogin::ClaimToday()) return;
    // Reached only after ClaimToday has accepted, so a refused claim changes no mark. Just this
    // cell and the button are updated; the index and the other cells wait for the next Refresh.
    currentDailyLogin->SetClaimed(true);
    if (buttonClaim) buttonClaim->interactable = false;
}

void PanelDailyLoginController::OnClickClose() {
    // Hidden before the callback, so whatever it opens does not share the screen with this panel.
    // onClosed is emptied before it runs, which lets the callback set a new one for the next
    // closing without it being wiped.
    Object().SetActive(false);
    if (auto next = std::exchange(onClosed, nullptr)) next();
}

}  // namespace rs
