/*
 * Lends a task page's OK button to the invite-code entry while this component is shown. OK then
 * checks the typed code: an accepted one sends InviteCodeChekedOk, a refused one shows the tip.
 */
#include "tasks/TaskInputInviteCode.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/InputField.h"
#include "progress/GlobalData.h"
#include "progress/SerialNumber.h"
#include "tasks/TaskEvents.h"
#include "tasks/TaskInfoPanel.h"

namespace rs {

bool TaskInputInviteCode::Accepts(std::string_view code) {
    // The player's own code is refused even though it may be well formed.
    return code != GlobalData::sSerialNumber && SerialNumber::Check(code);
}

bool TaskInputInviteCode::OnTaskInfoPanelOkBtn() {
    const std::string code = m_CodeInputField ? m_CodeInputField->text : std::string();
    if (Accepts(code)) {
        if (m_InvalideCodeTip) m_InvalideCodeTip->SetActive(false);
        SendTaskEvent(TaskEvent::InviteCodeChekedOk);
    } else if (m_InvalideCodeTip) {
        m_InvalideCodeTip->SetActive(true);
    }
    // False in both cases, so the page is not hidden by OK itself.
    return false;
}

void TaskInputInviteCode::OnShow() {
    if (m_TaskInfoPanel) m_TaskInfoPanel->m_TaskInfoPageOkButtonHandler = [this] { return OnTaskInfoPanelOkBtn(); };
    if (m_InvalideCodeTip) m_InvalideCodeTip->SetActive(false);
}

void TaskInputInviteCode::OnHide() {
    // The handler captures this object, so it must not stay behind on the page.
    if (m_TaskInfoPanel) m_TaskInfoPanel->m_TaskInfoPageOkButtonHandler = nullptr;
}

}  // namespace rs
