#pragma once
// The interface layer's per-frame work: drawing every canvas in order, finding what the pointer
// is over, and turning taps and drags into button clicks, input-field focus and scrolling; the
// keyboard's and pad's focus between buttons is UiFocus, run from here.
// All positions here are canvas units unless named screen.
#include <string_view>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/render/DrawCommand.h"

namespace rs {

class Graphic;
class InputField;
class SceneObject;

class UiSystem {
public:
    // Appends the draw commands of every active canvas (lowest sortingOrder first).
    static void CollectDraws(std::vector<DrawCommand>& out);
    // The topmost graphic that catches the pointer at a canvas point, or nullptr.
    static Graphic* Raycast(Vec2 canvasPoint);
    // Screen point (pixels, origin bottom-left) over an interface element.
    static bool IsOverUi(Vec2 screenPoint);
    // Makes Input::IsPointerOverUI ask this layer.
    static void InstallPointerTest();

    // Reads this frame's pointer and keys from Input: presses, clicks, drags, typing.
    static void ProcessInput();
    // Text typed this frame (the front end's text events).
    static void TextInput(std::string_view utf8);

    static InputField* FocusedField();
    static void SetFocus(InputField* field);

    // Every interface object in drawing order (active ones), for tools and tests.
    static std::vector<SceneObject*> DrawOrder();

    static void Reset();

private:
    // The mouse wheel over a scroll view, and Page Up/Down, Home and End, scroll it.
    static void ScrollByWheelAndKeys(Vec2 canvasPoint);
};

}  // namespace rs
