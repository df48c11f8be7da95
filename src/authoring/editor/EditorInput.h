#pragma once
// The editor's one-line input box: a prompt, a text field and OK / cancel. One instance, reached
// statically; without it prompts are not shown and the operations that need a name or a
// command cannot complete. Return released means OK and Escape released cancel while the box is
// shown; a field that ends its editing with Return or keypad Enter pressed also means OK.
#include <functional>
#include <string>

namespace rs {

class EditorInput {
public:
    using InputCallback = std::function<void(const std::string&)>;

    static inline EditorInput* mInstance = nullptr;
    EditorInput() { mInstance = this; }
    ~EditorInput() {
        if (mInstance == this) mInstance = nullptr;
    }
    EditorInput(const EditorInput&) = delete;
    EditorInput& operator=(const EditorInput&) = delete;

    static void Show(const std::string& tip, InputCallback okCallback, InputCallback cancelCallback);
    static void Hide();
    static bool IsVisible();

    void OnOkBtn();
    void OnCancelBtn();
    // The key rules, once a frame while the box is shown (reads Input).
    void Update();
    // The field ended its editing this frame (the gui reports it).
    void OnEndEdit();

    bool m_InputPanel = false;     // the box is shown
    std::string m_InputField;      // the field's text
    std::string m_Tip;             // the prompt
    bool mWantsFocus = false;      // the field takes the keyboard in the next frame
    bool mReturnHeld = false;      // Return was down when the box was shown
    InputCallback mOkCallBack;
    InputCallback mCancelCallBack;

    static void ResetStatics() { mInstance = nullptr; }
};

}  // namespace rs
