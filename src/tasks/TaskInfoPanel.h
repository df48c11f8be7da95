#pragma once
// One page of the task menu: the task's current step page with its text, the time left and the
// progress, and the buttons that fit the task's state.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace rs {

class Button;
class SceneObject;
class Task;
class TaskAnimation;
class TaskButtonGroup;
class Text;

// A sub-page's text.
class TaskInfoSubPage : public Component {
public:
    Text* m_TaskText = nullptr;
};

class TaskInfoPanel : public Component {
public:
    struct SubInfoPanelDeclaration {
        std::string m_Name;
        SceneObject* m_Object = nullptr;  // a child of the page
    };

    // The page's own parts (children of its object).
    std::vector<SubInfoPanelDeclaration> m_SubInfoPanels;
    Button* m_OkButton = nullptr;
    Button* m_NextButton = nullptr;
    Button* m_PreviousButton = nullptr;
    Button* m_TakeAwardButton = nullptr;
    Text* m_LeftTimeText = nullptr;
    SceneObject* m_LeftTimeBgObj = nullptr;
    Text* m_ProgressText = nullptr;
    SceneObject* m_ProgressTextBg = nullptr;

    Task* mSingleTask = nullptr;
    TaskAnimation* mTaskMenuDownAnimation = nullptr;
    TaskButtonGroup* mDeleteTaskMenu = nullptr;
    // Run by the OK button when set; true closes the page.
    std::function<bool()> m_TaskInfoPageOkButtonHandler;

    // Gives the page its task and owner and loads it.
    void SetTask(Task* task, TaskButtonGroup* owner, TaskAnimation* menuAnimation);
    void LoadContent();

    void OnOkBtn();
    void OnNextBtn();
    void OnPreviousBtn();
    void OnTakeAwardBtn();
    void OnCloseBtn();

    // The time-left text: m:ss below an hour, h:mm:ss up to a day, then the days begun and
    // "天" (Chinese) or "Day(s)".
    static std::string FormatLeftTime(double seconds, bool chinese);

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void Update(float dt) override;

private:
    void OnTaskChanged();
    void WriteProgress();
    void WriteLeftTime();
    bool mListening = false;
};

}  // namespace rs
