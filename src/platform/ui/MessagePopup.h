#pragma once
// A modal message: a dimmed screen that takes every tap, a box with a title, a text, a confirm
// button with its label and a close button. Confirm calls onConfirm, close calls onClose; both
// then take the popup away.
#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace rs {

class MessagePopup : public Component {
public:
    static constexpr int kSortingOrder = 1000;

    // Opens a popup on its own canvas above every other one.
    static MessagePopup& Show(const std::string& title, const std::string& text, const std::string& confirmLabel,
                              std::function<void()> onConfirm = {}, std::function<void()> onClose = {});
    // The open popup on top, or nullptr.
    static MessagePopup* Current();

    void Confirm();
    void Close();
    const std::string& Title() const { return mTitle; }
    const std::string& Message() const { return mText; }

private:
    std::function<void()> mOnConfirm, mOnClose;
    std::string mTitle, mText;
    bool mClosing = false;
    void Finish(const std::function<void()>& action);
};

}  // namespace rs
