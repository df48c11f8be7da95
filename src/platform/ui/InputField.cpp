/*
 * Edits and draws a single line of UTF-8 text. UiSystem holds which field has the focus, and the
 * field asks it each time instead of keeping a flag of its own. Insert and Backspace change the
 * text in whole characters and then report it through onValueChanged. Collect emits the framed box
 * first and the text after it, so the text lies on top.
 */
#include "platform/ui/InputField.h"

#include <algorithm>

#include "platform/loop/Time.h"
#include "platform/ui/UiSystem.h"

namespace rs {
namespace {
// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// as one.
int CountChars(std::string_view s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

bool InputField::Focused() const { return UiSystem::FocusedField() == this; }
void InputField::Focus() { UiSystem::SetFocus(this); }

void InputField::Insert(std::string_view utf8) {
    std::string added;
    int have = CountChars(text);
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t len = 1;
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes the character takes, so the limit can't cut one in
        // half.
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        // A character whose bytes run past the end of the input is dropped, with nothing after it.
        if (i + len > utf8.size()) break;
        if (characterLimit > 0 && have >= characterLimit) break;
        // Control characters such as tab and newline are skipped and don't count towards the
        // limit.
        if (c >= 0x20 && c != 0x7F) {
            added.append(utf8.substr(i, len));
            ++have;
        }
        i += len;
    }
    // Input that adds nothing leaves the text alone and calls no listener.
    if (added.empty()) return;
    text += added;
    if (onValueChanged) onValueChanged(text);
}

void InputField::Backspace() {
    if (text.empty()) return;
    // Steps back over continuation bytes to the lead byte, so the whole last character goes.
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
    if (onValueChanged) onValueChanged(text);
}

void InputField::EndEdit() {
    // Focus is released before the callback, so a handler that focuses a field isn't undone
    // afterwards.
    if (Focused()) UiSystem::SetFocus(nullptr);
    if (onEndEdit) onEndEdit(text);
}

void InputField::OnHide() {
    if (Focused()) UiSystem::SetFocus(nullptr);
}

void InputField::Collect(const Rect& px, float scale, std::vector<DrawCommand>& out) const {
    const Color bg = DrawColor();
    DrawCommand box;
    box.kind = DrawKind::Geometry;
    const Color edge = Focused() ? Color::Rgb255(60, 140, 255, 255) : Color::Rgb255(90, 90, 90, 255);
    auto quad = [&](Rect r, Color c) {
        const int b = static_cast<int>(box.vertices.size());
        box.vertices.push_back({{r.x, r.y}, c, {}});
        box.vertices.push_back({{r.x + r.w, r.y}, c, {}});
        box.vertices.push_back({{r.x + r.w, r.y + r.h}, c, {}});
        box.vertices.push_back({{r.x, r.y + r.h}, c, {}});
        box.indices.insert(box.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    };
    // The frame is the edge-coloured quad showing around the smaller one, and stays at least a
    // pixel wide on small windows.
    const float e = std::max(1.0f, 2.0f * scale);
    quad(px, edge);
    quad({px.x + e, px.y + e, px.w - 2 * e, px.h - 2 * e}, bg);
    out.push_back(std::move(box));

    DrawCommand t;
    t.kind = DrawKind::Text;
    t.rect = {px.x + 10 * scale, px.y, px.w - 20 * scale, px.h};
    t.align = TextAlign::MiddleLeft;
    t.wrap = false;
    // Blink the caret on real time so a paused game still shows where typing goes.
    const bool caret = Focused() && static_cast<long>(Time::RealTime() * 2) % 2 == 0;
    if (text.empty() && !Focused()) t.runs.push_back({placeholder, placeholderColor, fontSize * scale, false});
    else t.runs.push_back({text + (caret ? "|" : ""), textColor, fontSize * scale, false});
    if (!t.runs.front().text.empty()) out.push_back(std::move(t));
}

}  // namespace rs
