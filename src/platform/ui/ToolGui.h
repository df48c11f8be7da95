#pragma once
// Immediate-mode tool widgets (the map editor's panels), drawn over the game's picture. Code asks
// for a widget every frame and learns at once whether it was used. The window implements it with
// Dear ImGui (platform/sdl/ImGuiLayer); the null one draws nothing, so tools run headless and
// scripts still work: every button has a stable id, and a scripted click of that id makes the
// button answer true the next time it is asked for. Typed text goes to the focused input box.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vec.h"

namespace rs {

struct ToolComboItem {
    std::string label;
    std::string imageFile;  // a picture shown before the label ("" for none)
};

class ToolGui {
public:
    virtual ~ToolGui() = default;

    // --- widgets (between BeginPanel and EndPanel) ---------------------------------------
    // A panel at a screen position (pixels, origin top-left) and size; size 0 fits its content.
    virtual void BeginPanel(std::string_view title, Vec2 pos, Vec2 size) = 0;
    virtual void EndPanel() = 0;
    // A modal question in the middle of the screen; every widget until EndModal belongs to it.
    virtual void BeginModal(std::string_view title) = 0;
    virtual void EndModal() = 0;
    virtual void Text(std::string_view text, Color color = Color::White()) = 0;
    // A text with <color=NAME>…</color> runs ("red", "green", "yellow", "cyan" or #rrggbb).
    void MarkupText(std::string_view text);
    // The next widget on the same line (tight: with no gap, as runs of one text).
    virtual void SameLine(bool tight = false) = 0;
    virtual void Separator() = 0;
    // True when pressed (or clicked by a script); a greyed button never answers.
    bool Button(std::string_view id, std::string_view label, bool enabled = true);
    // A drop-down list; true when the value changed.
    virtual bool Combo(std::string_view id, std::string_view label, int& value, const std::vector<ToolComboItem>& items) = 0;
    // A one-line text box. With `takeFocus` it takes the keyboard this frame. True when the
    // editing ended with Return or keypad Enter.
    virtual bool InputText(std::string_view id, std::string& text, bool takeFocus) = 0;
    virtual void ProgressBar(float fraction, std::string_view overlay) = 0;
    // A row of a list; true when clicked (or by a script).
    bool Selectable(std::string_view id, std::string_view label, bool selected);

    // --- what the pointer does to the panels ------------------------------------------------
    // True while the pointer is over a panel (the board below must not react).
    virtual bool PointerOverPanel() const = 0;
    // Mouse wheel steps this frame while the pointer is not over a panel.
    virtual float BoardWheel() const = 0;

    // --- frames and scripts -------------------------------------------------------------------
    // Starts and ends a frame of widgets (the window draws them after the game's picture).
    virtual void NewFrame();
    virtual void EndFrame() {}
    // Ids of the buttons and rows asked for in the last whole frame.
    bool Knows(std::string_view id) const;
    static void QueueClick(std::string id);
    static void QueueTyping(std::string text);
    static std::string TakeTyping();

    static ToolGui& Current();
    // Installs the window's gui (nullptr: back to the null one).
    static void Install(ToolGui* gui);
    static void Reset();

protected:
    virtual bool DoButton(std::string_view id, std::string_view label, bool enabled) = 0;
    virtual bool DoSelectable(std::string_view id, std::string_view label, bool selected) = 0;

private:
    bool Scripted(std::string_view id);
    std::vector<std::string> mSeen, mSeenLast;
};

// Draws nothing; buttons answer only scripted clicks, input boxes take scripted typing.
class NullToolGui : public ToolGui {
public:
    void BeginPanel(std::string_view, Vec2, Vec2) override {}
    void EndPanel() override {}
    void BeginModal(std::string_view) override {}
    void EndModal() override {}
    void Text(std::string_view, Color) override {}
    void SameLine(bool) override {}
    void Separator() override {}
    bool Combo(std::string_view, std::string_view, int&, const std::vector<ToolComboItem>&) override { return false; }
    bool InputText(std::string_view id, std::string& text, bool takeFocus) override;
    void ProgressBar(float, std::string_view) override {}
    bool PointerOverPanel() const override { return false; }
    float BoardWheel() const override { return 0; }

protected:
    bool DoButton(std::string_view, std::string_view, bool) override { return false; }
    bool DoSelectable(std::string_view, std::string_view, bool) override { return false; }
};

}  // namespace rs
