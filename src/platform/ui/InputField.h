#pragma once
// A one-line text entry: a tap focuses it, typed text is appended, Backspace removes the last
// character, Return ends the edit. Shows the placeholder while empty.
#include <functional>
#include <string>

#include "platform/ui/Graphic.h"

namespace rs {

class InputField : public Graphic {
public:
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit (counted in characters, not bytes)
    float fontSize = 32;
    Color textColor = Color::Black();
    Color placeholderColor = Color::Rgb255(128, 128, 128);
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;

    bool Focused() const;
    void Focus();
    // Typed text (UTF-8) while focused; cut at characterLimit.
    void Insert(std::string_view utf8);
    void Backspace();
    void EndEdit();

    void OnHide() override;
    void Collect(const Rect& px, float scale, std::vector<DrawCommand>& out) const override;
};

}  // namespace rs
