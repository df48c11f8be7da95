#pragma once
// The invite page of a task: another player's six-digit code entered here sends
// "InviteCodeChekedOk" to the tasks; the player's own code, or one that fails the check, shows
// the invalid-code tip and sends nothing.
#include <string_view>

#include "platform/scene/Component.h"

namespace rs {

class InputField;
class SceneObject;
class TaskInfoPanel;

class TaskInputInviteCode : public Component {
public:
    InputField* m_CodeInputField = nullptr;
    TaskInfoPanel* m_TaskInfoPanel = nullptr;
    SceneObject* m_InvalideCodeTip = nullptr;

    // Always false: the page stays open.
    bool OnTaskInfoPanelOkBtn();
    // The check alone: a valid code that is not the player's own.
    static bool Accepts(std::string_view code);

    void OnShow() override;
    void OnHide() override;
};

}  // namespace rs
