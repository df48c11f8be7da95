#pragma once
// Per-language texts of an interface element; the element shows the English one.
#include <string>

namespace rs {

class AutoLanguageText {
public:
    std::string textCN;
    std::string textEN;

    // The text the element shows when it is created.
    const std::string& ResolveText() const { return textEN; }
};

}  // namespace rs
