/*
 * Provides the parts of an immediate-mode tool interface that don't depend on how it is drawn.
 * Buttons and selectables combine the result of the drawing back end with clicks queued by id, so
 * a script can press them without a pointer. Queued clicks and typing are shared by all ToolGui
 * objects, while the ids seen are kept per object for the current and the previous frame. With
 * nothing installed, Current gives a NullToolGui, so callers need no null check.
 */
#include "platform/ui/ToolGui.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace rs {

namespace {
NullToolGui& Null() {
    static NullToolGui gui;
    return gui;
}
// Not owned: an installed object has to outlive its use here, until Install or Reset replaces it.
ToolGui* sCurrent = nullptr;
std::vector<std::string> sClicks;
std::string sTyping;

Color NamedColor(std::string_view name) {
    if (name == "red") return Color::Rgb255(255, 70, 70);
    if (name == "green") return Color::Rgb255(90, 220, 90);
    if (name == "yellow") return Color::Rgb255(240, 230, 80);
    if (name == "cyan") return Color::Rgb255(80, 230, 230);
    if (name.size() == 7 && name[0] == '#') {
        auto hex = [&](std::size_t i) { return std::stoi(std::string(name.substr(i, 2)), nullptr, 16); };
        // The digits are checked before `hex` is called, because std::stoi throws on text that
        // isn't a number.
        if (std::all_of(name.begin() + 1, name.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return Color::Rgb255(hex(1), hex(3), hex(5));
    }
    return Color::White();
}
}  // namespace

void ToolGui::MarkupText(std::string_view text) {
    // Runs of plain and coloured text on one line.
    bool first = true;
    auto run = [&](std::string_view piece, Color c) {
        if (piece.empty()) return;
        // Every piece but the first continues the line, so "a<color=red>b</color>c" makes three
        // Text calls joined by two SameLine calls.
        if (!first) SameLine(true);
        Text(piece, c);
        first = false;
    };
    while (!text.empty()) {
        const std::size_t open = text.find("<color=");
        if (open == std::string_view::npos) break;
        const std::size_t nameEnd = text.find('>', open);
        const std::size_t close = nameEnd == std::string_view::npos ? nameEnd : text.find("</color>", nameEnd);
        // An opening tag without its '>' or closing tag ends the search, and the rest is shown as
        // written, in white.
        if (close == std::string_view::npos) break;
        run(text.substr(0, open), Color::White());
        run(text.substr(nameEnd + 1, close - nameEnd - 1), NamedColor(text.substr(open + 7, nameEnd - open - 7)));
        text.remove_prefix(close + 8);
    }
    run(text, Color::White());
    // With no piece shown, an empty text is still emitted, so the call always produces a Text
    // item.
    if (first) Text("", Color::White());
}

// Records the id for Knows and uses up at most one queued click for it, so two queued clicks take
// two calls.
bool ToolGui::Scripted(std::string_view id) {
    mSeen.emplace_back(id);
    auto it = std::find(sClicks.begin(), sClicks.end(), id);
    if (it == sClicks.end()) return false;
    sClicks.erase(it);
    return true;
}

bool ToolGui::Button(std::string_view id, std::string_view label, bool enabled) {
    const bool scripted = Scripted(id);
    // The button is drawn even when a script has pressed it. A click queued for a disabled button
    // is used up without a press.
    const bool pressed = DoButton(id, label, enabled);
    return enabled && (pressed || scripted);
}

bool ToolGui::Selectable(std::string_view id, std::string_view label, bool selected) {
    const bool scripted = Scripted(id);
    return DoSelectable(id, label, selected) || scripted;
}

void ToolGui::NewFrame() {
    // Called once a frame, this makes the ids just collected the previous frame's, so Knows can
    // still find a control that hasn't been drawn yet in the new one.
    mSeenLast.swap(mSeen);
    mSeen.clear();
}

bool ToolGui::Knows(std::string_view id) const {
    return std::find(mSeenLast.begin(), mSeenLast.end(), id) != mSeenLast.end() ||
           std::find(mSeen.begin(), mSeen.end(), id) != mSeen.end();
}

void ToolGui::QueueClick(std::string id) { sClicks.push_back(std::move(id)); }
void ToolGui::QueueTyping(std::string text) { sTyping += text; }
std::string ToolGui::TakeTyping() { return std::exchange(sTyping, std::string()); }

ToolGui& ToolGui::Current() { return sCurrent ? *sCurrent : Null(); }
void ToolGui::Install(ToolGui* gui) { sCurrent = gui; }

void ToolGui::Reset() {
    sCurrent = nullptr;
    sClicks.clear();
    sTyping.clear();
    // The first call moves the current ids to the previous frame and the second drops them,
    // leaving both lists empty.
    Null().NewFrame();
    Null().NewFrame();
}

bool NullToolGui::InputText(std::string_view, std::string& text, bool) {
    // Taking the typing empties the shared queue, so the first field to ask gets all of it.
    text += TakeTyping();
    return false;
}

}  // namespace rs
