/*
 * Turns a text into styled runs and a single text draw command, emitting nothing when it is empty
 * or fully transparent.
 */
#include "platform/ui/Text.h"

#include "platform/ui/TextMarkup.h"

namespace rs {

std::vector<TextRun> Text::Runs(float scale) const {
    const Color col = DrawColor();
    std::vector<TextRun> runs;
    if (richText) {
        runs = TextMarkup::Parse(text, col, fontSize);
        // Colours from mark-up fade with the text.
        for (TextRun& r : runs) r.color.a *= col.a;
    } else if (!text.empty()) {
        runs.push_back({text, col, fontSize, false});
    }
    // Scaling comes after parsing, so sizes from <size=N> tags are canvas units just like
    // fontSize: 32 at scale 1.5 becomes 48 pixels.
    for (TextRun& r : runs) r.size *= scale;
    return runs;
}

void Text::Collect(const Rect& px, float scale, std::vector<DrawCommand>& out) const {
    if (text.empty() || DrawColor().a <= 0) return;
    DrawCommand c;
    c.kind = DrawKind::Text;
    c.rect = px;
    c.runs = Runs(scale);
    c.align = alignment;
    c.wrap = wrap;
    c.shadow = shadow;
    c.lineSpacing = lineSpacing;
    out.push_back(std::move(c));
}

}  // namespace rs
