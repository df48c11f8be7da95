#include "authoring/editor/EditorInput.h"

#include <utility>

#include "platform/input/Input.h"

namespace rs {

void EditorInput::Show(const std::string& tip, InputCallback okCallback, InputCallback cancelCallback) {
    EditorInput* self = mInstance;
    if (!self) return;
    self->m_InputPanel = true;
    self->m_InputField.clear();
    self->mWantsFocus = true;
    // A Return still held from the answer to an earlier box is not this box's OK.
    self->mReturnHeld = Input::GetKey("Return");
    self->m_Tip = tip;
    self->mOkCallBack = std::move(okCallback);
    self->mCancelCallBack = std::move(cancelCallback);
}

void EditorInput::Hide() {
    if (mInstance) mInstance->m_InputPanel = false;
}

bool EditorInput::IsVisible() { return mInstance && mInstance->m_InputPanel; }

void EditorInput::OnOkBtn() {
    // The callback may show the box again with a new prompt; hide the one it answered first.
    InputCallback cb = std::move(mOkCallBack);
    mOkCallBack = nullptr;
    mCancelCallBack = nullptr;
    const std::string text = m_InputField;
    m_InputPanel = false;
    if (cb) cb(text);
}

void EditorInput::OnCancelBtn() {
    InputCallback cb = std::move(mCancelCallBack);
    mOkCallBack = nullptr;
    mCancelCallBack = nullptr;
    const std::string text = m_InputField;
    m_InputPanel = false;
    if (cb) cb(text);
}

void EditorInput::Update() {
    if (!m_InputPanel) return;
    if (Input::GetKeyUp("Return") && std::exchange(mReturnHeld, false)) return;
    if (Input::GetKeyUp("Return")) OnOkBtn();
    else if (Input::GetKeyUp("Escape")) OnCancelBtn();
}

void EditorInput::OnEndEdit() {
    if (!m_InputPanel) return;
    if (Input::GetKey("Return") || Input::GetKeyDown("Return") || Input::GetKey("Keypad Enter") ||
        Input::GetKeyDown("Keypad Enter"))
        OnOkBtn();
}

}  // namespace rs
