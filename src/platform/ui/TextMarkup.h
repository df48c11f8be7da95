#pragma once
// Rich-text mark-up of interface texts and log lines: <color=#rrggbb>, <color=#rrggbbaa>,
// <color=name>, <size=N>, <b>, each closed by its </…> tag and nestable. A tag that is not
// understood, or a closing tag with nothing open, stays in the text as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/render/DrawCommand.h"

namespace rs {

class TextMarkup {
public:
    // Runs of text in one style; neighbouring runs always differ in style. Empty text gives none.
    static std::vector<TextRun> Parse(std::string_view text, Color baseColor, float baseSize);
    // "#rgb"-style hex (6 or 8 digits) or a colour name ("red", "cyan", "orange", …).
    static std::optional<Color> ParseColor(std::string_view value);
    // The text without its mark-up.
    static std::string Strip(std::string_view text);
};

}  // namespace rs
