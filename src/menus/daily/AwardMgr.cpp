/*
 * Builds the dialog once as a hidden tree of widgets, then drives it from the saved streak.
 * Showing it loads the streak and sets the marks; Take pays the spins and opens the item popup,
 * and that popup's button pays the lasers and opens it again for them. mRecord links these calls:
 * false means the spins are on show and the lasers have yet to follow. Closing the dialog hides it
 * first and then makes the task menu's call if one is waiting. The amounts shown are worked out
 * here, while AwardStreak does the paying.
 */
#include "menus/daily/AwardMgr.h"

#include <algorithm>
#include <string>

#include "audio/SoundMgr.h"
#include "events/EventMgr.h"
#include "menus/GUIManager.h"
#include "menus/RewardLooks.h"
#include "platform/loop/Time.h"
#include "platform/routine/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "progress/ItemMgr.h"

namespace rs {
namespace {

constexpr Color kBox = Color::Rgb255(16, 48, 92);
constexpr Color kPlate = Color::Rgb255(30, 84, 140);
constexpr Color kGold = Color::Rgb255(255, 206, 84);
constexpr Color kGreen = Color::Rgb255(140, 240, 140);
constexpr Color kSky = Color::Rgb255(200, 238, 255);

// "x3": an amount as the dialog writes it (appended, not prefixed to a temporary).
std::string Times(int amount) {
    std::string text = "x";
    text += std::to_string(amount);
    return text;
}

// Anchor and pivot are both the parent's top centre, so y is negative going down: Top({0, -24},
// ...) leaves 24 units between the parent's top edge and the widget's.
RectLayout Top(Vec2 pos, Vec2 size) { return RectLayout::At({0.5f, 1}, {0.5f, 1}, pos, size); }
RectLayout Mid(Vec2 pos, Vec2 size) { return RectLayout::At({0.5f, 0.5f}, {0.5f, 0.5f}, pos, size); }

Image& Icon(const std::string& name, SceneObject& parent, const RectLayout& r, const std::string& sprite) {
    SceneObject& o = UiFactory::CreateObject(name, parent, r);
    auto& img = o.Add<Image>();
    img.SetSprite(sprite);
    img.preserveAspect = true;
    // The picture takes no part in hit tests, so a press on it is not caught by the icon.
    img.raycastTarget = false;
    return img;
}

// A spin and a laser picture side by side, each with its amount; the two amount texts.
std::pair<Text*, Text*> ItemPair(SceneObject& parent, Vec2 at, float icon, float font) {
    Text* texts[2] = {};
    const char* sprites[2] = {"UI/RewardSpin", "UI/RewardLaser"};
    for (int i = 0; i < 2; ++i) {
        // Places the two halves on either side of at.x. With at.x 0 and icon 110, x is -93.5 and
        // 93.5; each picture then sits 22 units left of its x and its amount 49.5 units right of
        // it, a little below the middle.
        const float x = at.x + (i == 0 ? -1.0f : 1.0f) * icon * 0.85f;
        Icon(i == 0 ? "Spin" : "Laser", parent, Mid({x - icon * 0.2f, at.y}, {icon, icon}), sprites[i]);
        texts[i] = UiFactory::CreateText(i == 0 ? "SpinCount" : "LaserCount", parent,
                                         Mid({x + icon * 0.45f, at.y - icon * 0.32f}, {icon, font * 1.2f}), "", font, kGold)
                       .Get<Text>();
        texts[i]->shadow = true;
    }
    return {texts[0], texts[1]};
}

// One day of the streak: its caption, the spin and laser amounts, a highlight and a tick.
SceneObject& DayCell(SceneObject& box, int day, Vec2 pos) {
    SceneObject& cell = UiFactory::CreateObject("AwardDay" + std::to_string(day), box, Top(pos, {84, 176}));
    // Made before the plate and 5 units larger on each side, so the plate covers all of it but a
    // rim. ShowDays finds this panel and "Taken" by name, so the names must match there.
    UiFactory::CreatePanel("HighLight", cell, RectLayout::Stretch(-5, -5, -5, -5), kGold).SetActive(false);
    UiFactory::CreatePanel("Plate", cell, RectLayout::Stretch(), kPlate);
    UiFactory::CreateText("Caption", cell, Top({0, -4}, {84, 32}), "Day " + std::to_string(day), 22, kSky);
    const std::string n = Times(day);
    Icon("Spin", cell, Top({0, -36}, {50, 50}), "UI/RewardSpin");
    UiFactory::CreateText("SpinAmount", cell, Top({0, -82}, {84, 26}), n, 22, kGold);
    Icon("Laser", cell, Top({0, -104}, {50, 50}), "UI/RewardLaser");
    UiFactory::CreateText("LaserAmount", cell, Top({0, -150}, {84, 26}), n, 22, kGold);
    // Made last, so the dark sheet and its tick lie over the day's pictures and amounts.
    SceneObject& taken = UiFactory::CreatePanel("Taken", cell, RectLayout::Stretch(), Color::Rgb255(0, 0, 0, 150));
    UiFactory::CreateText("Tick", taken, RectLayout::Stretch(), "<b>OK</b>", 30, kGreen);
    taken.SetActive(false);
    return cell;
}

}  // namespace

void AwardMgr::Register() { GUIManager::RegisterPanel(std::string(kName), Build); }

SceneObject& AwardMgr::Build() {
    SceneObject& canvas = UiFactory::CreateCanvas(std::string(kName), 900);
    // Hidden while it is built: showing reads the streak (and may pay what is owed).
    canvas.SetActive(false);
    UiFactory::CreatePanel("Dim", canvas, RectLayout::Stretch(), Color::Rgb255(0, 0, 0, 170));
    UiFactory::CreatePanel("Frame", canvas, Mid({0, 0}, {672, 912}), kGold);
    SceneObject& box = UiFactory::CreatePanel("Box", canvas, Mid({0, 0}, {660, 900}), kBox);
    auto& mgr = canvas.Add<AwardMgr>();
    UiFactory::CreateText("Title", box, Top({0, -24}, {600, 66}), "<b>DAILY AWARD</b>", 50, kGold);
    UiFactory::CreateText("Subtitle", box, Top({0, -88}, {600, 40}), "Play every day: the award grows each day", 26, kSky);
    // Cells are 84 wide and 94 apart: day 1 is centred at -282, day 4 at 0 and day 7 at 282, which
    // fits the 660-wide box. They are pushed in day order because ShowDays takes cell i as day i +
    // 1.
    for (int d = 1; d <= AwardStreak::kDays; ++d)
        mgr.mDayCells.push_back(&DayCell(box, d, {-282.0f + 94.0f * static_cast<float>(d - 1), -140}));

    SceneObject& today = UiFactory::CreatePanel("Today", box, Top({0, -318}, {600, 230}), kPlate);
    UiFactory::CreateText("Caption", today, Top({0, -10}, {560, 40}), "TODAY", 32, Color::White());
    auto [spins, lasers] = ItemPair(today, {0, -20}, 110, 40);
    mgr.m_SpinCount = spins;
    mgr.m_LaserCount = lasers;
    SceneObject& tomorrow = UiFactory::CreateObject("Tomorrow", box, Top({0, -558}, {600, 80}));
    UiFactory::CreateText("Caption", tomorrow, Mid({-170, 0}, {240, 60}), "Tomorrow", 30, kSky, TextAlign::MiddleRight);
    auto [tSpins, tLasers] = ItemPair(tomorrow, {90, 0}, 64, 28);
    mgr.m_tomorrowSpinCount = tSpins;
    mgr.m_tomorrowLaserCount = tLasers;

    // The button and the check mark share one place, so OnShow turns on just one of them. The
    // click handlers hold mgr by reference, which relies on the component living as long as the
    // canvas that carries the buttons.
    mgr.m_TakeAwardBtn = &RewardLooks::CreateButton("TakeAwardBtn", box, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 130}, {300, 96}),
                                                    "Take", [&mgr] { mgr.OnTakeAwardBtn(); }, "UI/ButtonGreen");
    mgr.m_checkmark = &UiFactory::CreateText("Checkmark", box, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 130}, {600, 96}),
                                             "Taken today - come back tomorrow!", 32, kGreen);
    RewardLooks::CreateButton("AwardCloseBtn", box, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 28}, {220, 80}), "Close",
                              [&mgr] { mgr.OnClickClose(); });

    // The item popup over the dialog.
    SceneObject& popup = UiFactory::CreateObject("AwardItemPopup", canvas, RectLayout::Stretch());
    UiFactory::CreatePanel("Dim", popup, RectLayout::Stretch(), Color::Rgb255(0, 0, 0, 140));
    UiFactory::CreatePanel("Frame", popup, Mid({0, 0}, {552, 612}), kGold);
    SceneObject& card = UiFactory::CreatePanel("Card", popup, Mid({0, 0}, {540, 600}), Color::Rgb255(22, 64, 116));
    UiFactory::CreateText("Title", card, Top({0, -24}, {500, 60}), "<b>YOU GOT</b>", 44, kGold);
    mgr.m_ItemIcon = &Icon("ItemIcon", card, Top({0, -100}, {160, 160}), "UI/RewardSpin");
    mgr.m_ItemCont = UiFactory::CreateText("ItemCount", card, Top({0, -262}, {300, 56}), "", 46, kGold).Get<Text>();
    mgr.m_ItemCont->shadow = true;
    mgr.m_Text = UiFactory::CreateText("ItemText", card, Top({0, -326}, {480, 130}), "", 26, Color::White()).Get<Text>();
    RewardLooks::CreateButton("AwardOkBtn", card, RectLayout::At({0.5f, 0}, {0.5f, 0}, {0, 36}, {240, 90}), "OK",
                              [&mgr] { mgr.OnCloseBtn(); }, "UI/ButtonGreen");
    mgr.m_AwardDialog = &popup;
    popup.SetActive(false);

    // Escape acts on the topmost layer first. With the spin popup up it works like OK, so it pays
    // the lasers and shows them; the dialog itself closes on a press made when no popup is up.
    canvas.Add<EscapeCloses>().onClose = [&mgr] {
        if (mgr.PopupShown()) mgr.OnCloseBtn();
        else mgr.OnClickClose();
    };
    return canvas;
}

AwardMgr* AwardMgr::Open() {
    // Asked first, so an unregistered panel ends here and GetPanel is not called for it.
    if (!GUIManager::HasPanel(kName)) return nullptr;
    SceneObject* o = GUIManager::GetPanel(kName);
    if (!o) return nullptr;
    o->SetActive(true);
    return o->Get<AwardMgr>();
}

bool AwardMgr::AwardDue() {
    // Uses a streak of its own, freshly loaded, so the answer needs no dialog. Owed lasers count
    // as well: they are a reason to open the dialog even when today's award is already taken.
    AwardStreak s;
    s.Load();
    return s.Due() || s.LasersOwed() > 0;
}

void AwardMgr::OnCreate() {
    // Entry k belongs to day k + 1, from {1, 1} up to {7, 7} over the seven days. The table feeds
    // only the texts; a change of amounts must also reach AwardStreak, the day cells and the count
    // OnTakeAwardBtn passes to the popup.
    mSevendaysAward.clear();
    for (int k = 0; k < AwardStreak::kDays; ++k) mSevendaysAward.push_back({k + 1, k + 1});
}

void AwardMgr::OnShow() {
    mStreak.Load();
    mLastAwardDayNumber = mStreak.DayNumber();
    mSeventhday = mLastAwardDayNumber >= AwardStreak::kDays;
    // No spin popup is open yet. This also lets OK simply hide a laser popup opened below, with no
    // second payment tried.
    mRecord = true;
    if (m_AwardDialog) m_AwardDialog->SetActive(false);
    ShowDays();
    const bool due = mStreak.Due();
    if (m_TakeAwardBtn) m_TakeAwardBtn->Object().SetActive(due);
    if (m_checkmark) m_checkmark->SetActive(!due);
    // Remembered at showing time, so the task menu is called on closing whether or not the player
    // takes the award.
    mTaskMenuOwed = due;
    mShownAt = Time::GameTime();
    // While an award is due, owed lasers are left for the close handlers. The amount is read
    // before PayLasers settles the debt, since the popup still has to show it.
    if (!due && mStreak.LasersOwed() > 0) {
        // The game ended between the spins and the lasers: the lasers now.
        const int owed = mStreak.LasersOwed();
        if (mStreak.PayLasers()) AwardItem(ItemMgr::LaserItemID, owed);
    }
}

void AwardMgr::ShowDays() {
    // The day number is clamped because it indexes the table: 0 would give index -1. Until today's
    // award is taken, tomorrow is counted on from today, with day 7 followed by day 1; afterwards
    // the streak names it, and that number must also lie within 1 to kDays.
    const int today = std::clamp(mLastAwardDayNumber, 1, AwardStreak::kDays);
    const int tomorrow = mStreak.Due() ? (today >= AwardStreak::kDays ? 1 : today + 1) : mStreak.TomorrowDayNumber();
    const TaskAwardCount& t = mSevendaysAward[static_cast<std::size_t>(today - 1)];
    const TaskAwardCount& n = mSevendaysAward[static_cast<std::size_t>(tomorrow - 1)];
    if (m_SpinCount) m_SpinCount->text = Times(t.SpinItem);
    if (m_LaserCount) m_LaserCount->text = Times(t.LaserItem);
    if (m_tomorrowSpinCount) m_tomorrowSpinCount->text = Times(n.SpinItem);
    if (m_tomorrowLaserCount) m_tomorrowLaserCount->text = Times(n.LaserItem);
    for (std::size_t i = 0; i < mDayCells.size(); ++i) {
        const int day = static_cast<int>(i) + 1;
        // Earlier days are ticked, today only once taken. On day 3 with the award due, cells 1 and
        // 2 are ticked and cell 3 is just highlighted; after Take, cell 3 is ticked too.
        const bool taken = day < today || (day == today && !mStreak.Due() && mLastAwardDayNumber > 0);
        if (SceneObject* h = mDayCells[i]->FindChild("HighLight")) h->SetActive(day == today);
        if (SceneObject* tick = mDayCells[i]->FindChild("Taken")) tick->SetActive(taken);
    }
}

void AwardMgr::OnTakeAwardBtn() {
    // Read before Take, so the popup's count is that of the day being paid, whatever Take does to
    // the streak. If Take refuses, nothing on screen changes.
    const int day = mStreak.DayNumber();
    if (!mStreak.Take()) return;
    mRecord = false;
    if (m_TakeAwardBtn) m_TakeAwardBtn->Object().SetActive(false);
    ShowDays();
    AwardItem(ItemMgr::SpinItemID, day);
}

void AwardMgr::OnCloseBtn() {
    // Hidden before the lasers are tried, because AwardItem shows the same popup again. If
    // PayLasers pays nothing, it simply stays hidden.
    if (m_AwardDialog) m_AwardDialog->SetActive(false);
    if (m_checkmark) m_checkmark->SetActive(true);
    if (mRecord) return;
    const int owed = mStreak.LasersOwed();
    if (mStreak.PayLasers()) AwardItem(ItemMgr::LaserItemID, owed);
    // The pair is finished, so the next OK only hides the popup.
    mRecord = true;
}

void AwardMgr::OnClickClose() {
    // Covers a close before the laser step: the lasers are paid, but no popup opens on a dialog
    // that is going away.
    if (mStreak.LasersOwed() > 0) mStreak.PayLasers();
    mRecord = true;
    if (m_AwardDialog) m_AwardDialog->SetActive(false);
    Object().SetActive(false);
    CallTaskMenuAfterClose();
}

void AwardMgr::CallTaskMenuAfterClose() {
    if (!mTaskMenuOwed) return;
    // Cleared before the event, so one showing makes at most one call. The delay counts from when
    // the dialog showed: closed after 0.5 s, 1.5 s are left to wait; closed after 3 s, the call is
    // made at once.
    mTaskMenuOwed = false;
    const double left = static_cast<double>(kTaskMenuDelay) - (Time::GameTime() - mShownAt);
    if (left <= 0) {
        EventMgr::FireEvent("PopupTaskMenu", std::string());
        return;
    }
    // Closed within the first seconds: the call keeps its time. Not on the dialog's own object,
    // which is hidden now; only a shown task button hears it.
    auto later = [](float seconds) -> Routine {
        co_await WaitSeconds(seconds);
        EventMgr::FireEvent("PopupTaskMenu", std::string());
    };
    StartRoutine(later(static_cast<float>(left)));
}

bool AwardMgr::PopupShown() const { return m_AwardDialog && m_AwardDialog->ActiveSelf(); }

void AwardMgr::AwardItem(int itemID, int count) {
    if (m_AwardDialog) m_AwardDialog->SetActive(true);
    // An item without a big picture leaves the previous one in place, at first the spin picture
    // set in Build.
    if (m_ItemIcon)
        if (const std::string big = ItemMgr::GetItemBigIcon(itemID); !big.empty()) m_ItemIcon->SetSprite(big);
    if (m_ItemCont) m_ItemCont->text = Times(count);
    if (m_Text) m_Text->text = ItemMgr::AwardText(itemID);
    SoundMgr::PlaySoundEffect("GetItem", 1.0f);
}

}  // namespace rs
