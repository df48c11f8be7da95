#pragma once
// The daily award dialog: the seven days of the award streak (day d pays d spins and d lasers),
// today's and tomorrow's amounts, the take button ("TakeAwardBtn") or the check mark once taken,
// and the item popup that shows what was paid. Take pays the spins and opens the spin popup;
// closing it pays the lasers and opens the laser popup. Each step is paid and saved whole by
// AwardStreak, so a quit between them loses nothing: lasers still owed are paid the next time
// the dialog shows. When an award is due, "PopupTaskMenu" opens the task menu 2 s after the
// dialog shows, but not under it: while the dialog is up the call waits, and it is made as the
// dialog closes (the task menu lives on the level page, beneath the dialog's layer).
// Built by GUIManager on first request under kName.
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "progress/AwardStreak.h"

namespace rs {

class Button;
class Image;
class SceneObject;
class Text;

struct TaskAwardCount {
    int SpinItem = 0;
    int LaserItem = 0;
};

class AwardMgr : public Component {
public:
    static constexpr std::string_view kName = "PanelAward";
    static constexpr float kTaskMenuDelay = 2.0f;

    SceneObject* m_AwardDialog = nullptr;
    Text* m_SpinCount = nullptr;
    Text* m_LaserCount = nullptr;
    Text* m_tomorrowSpinCount = nullptr;
    Text* m_tomorrowLaserCount = nullptr;
    Image* m_ItemIcon = nullptr;
    Text* m_ItemCont = nullptr;
    Text* m_Text = nullptr;
    Button* m_TakeAwardBtn = nullptr;
    SceneObject* m_checkmark = nullptr;
    // One cell per day of the streak, with its marks.
    std::vector<SceneObject*> mDayCells;
    std::vector<TaskAwardCount> mSevendaysAward;
    bool mRecord = true;
    int mLastAwardDayNumber = 0;
    bool mSeventhday = false;

    // Registers the builder with GUIManager.
    static void Register();
    static SceneObject& Build();
    // The dialog, built on first use and shown; nullptr when it is not registered.
    static AwardMgr* Open();
    // An award is due today (read from the saved streak now).
    static bool AwardDue();

    void OnCreate() override;
    void OnShow() override;

    void OnTakeAwardBtn();
    // The item popup's button: hides it; after the spins, pays the lasers and shows them.
    void OnCloseBtn();
    // Closes the dialog; lasers still owed are paid first.
    void OnClickClose();
    bool PopupShown() const;
    // The task menu's call is waiting for the dialog to close.
    bool TaskMenuWaiting() const { return mTaskMenuOwed; }
    const AwardStreak& Streak() const { return mStreak; }

private:
    void CallTaskMenuAfterClose();
    void AwardItem(int itemID, int count);
    void ShowDays();
    AwardStreak mStreak;
    bool mTaskMenuOwed = false;
    double mShownAt = 0;  // game time the dialog showed
};

}  // namespace rs
