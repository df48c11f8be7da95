#pragma once
// Keyboard and gamepad use of the interface, the same for every screen and panel: the arrows,
// the d-pad or the stick move a focus between the buttons, Submit (Return, Space, the pad's A)
// presses the focused one and Back (Escape, the pad's B) closes the panel on top. The keys are
// the named buttons and axes of InputMap ("Horizontal", "Vertical", "Submit", "Back").
//
// Which buttons take the focus: shown, interactable, not marked off (Button::keyFocus), and
// reached by the pointer at their centre, so that a dimmed panel over the screen keeps the focus
// on itself. A button of a scroll view counts while the view itself can be reached; the view
// scrolls to show the focused one. An arrow moves the focus to the nearest button that way.
//
// The focus is drawn as a ring once a key or the pad was used, and using the mouse hides nothing
// (a click only moves the focus to the button clicked). While the keyboard or the pad was used
// last and some button can take the focus, a hint line along the top of the screen names the keys.
//
// Back runs the BackHandler of the topmost layer (the highest canvas with a focusable button or
// a handler), else presses that layer's button named like Close, Back, Return or Cancel. A press
// the focus answered is taken from the frame's input, so nothing under the panel answers it too.
#include <functional>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/math/Rect.h"
#include "platform/render/DrawCommand.h"
#include "platform/scene/Component.h"

namespace rs {

class Button;

// What Back (Escape, the pad's B) does while this object's layer is on top.
class BackHandler : public Component {
public:
    std::function<void()> onClose;
};

class UiFocus {
public:
    enum class Dir { Left, Right, Up, Down };

    // The index of the rectangle nearest to `from` in direction `dir` (canvas units, y up), or −1
    // when none lies that way. Distance along the direction counts once, a sideways gap between
    // the rectangles twice, so a button straight ahead wins over a nearer one off to the side.
    static int Nearest(const Rect& from, const std::vector<Rect>& rects, Dir dir);
    // The button a layer starts on: one marked focusFirst, else the largest, then the highest,
    // then the leftmost; −1 for none. `first` (may be empty) marks the focusFirst ones.
    static int Default(const std::vector<Rect>& rects, const std::vector<bool>& first = {});

    // The buttons that can take the focus now, in drawing order (worked out once a frame).
    static const std::vector<Button*>& Candidates();
    static bool HasCandidates() { return !Candidates().empty(); }
    // Shown, interactable and reached by the pointer at its centre (or its scroll view is).
    static bool Reachable(const Button& b);

    // Reads this frame's arrows, Submit and Back (UiSystem::ProcessInput calls it).
    static void Update();
    // A mouse click on a button moves the focus there (the ring stays as it was).
    static void Clicked(Button& b);

    static Button* Focused();
    // Focuses a button (nullptr clears), scrolling it into view; `show` draws the ring.
    static void SetFocus(Button* b, bool show);
    static bool Shown() { return Focused() && ShowRing(); }
    // The focused button's object name while the ring shows, else empty (for status reports).
    static std::string ShownName();

    // The hint line of the menus for a device, from the current key mapping.
    static std::string MenuHint(InputDevice device);
    // The ring and the hint line, drawn over every canvas.
    static void CollectDraws(std::vector<DrawCommand>& out);

    static void Reset();

private:
    static bool ShowRing();
};

}  // namespace rs
