#pragma once
// Short-hands for building interfaces in code: a canvas, an object with its rectangle, a panel,
// a text, a button with a label.
#include <functional>
#include <string>

#include "platform/math/Vec.h"
#include "platform/render/DrawCommand.h"
#include "platform/ui/UiRect.h"

namespace rs {

class SceneObject;
class Button;

class UiFactory {
public:
    static SceneObject& CreateCanvas(std::string name, int sortingOrder = 0);
    static SceneObject& CreateObject(std::string name, SceneObject& parent, const RectLayout& rect);
    static SceneObject& CreatePanel(std::string name, SceneObject& parent, const RectLayout& rect, Color color);
    static SceneObject& CreateText(std::string name, SceneObject& parent, const RectLayout& rect, std::string text,
                                   float fontSize, Color color = Color::White(), TextAlign align = TextAlign::MiddleCenter);
    // A button: a coloured plate (or picture) with a centred label as its child "Label".
    static Button& CreateButton(std::string name, SceneObject& parent, const RectLayout& rect, std::string label,
                                std::function<void()> onClick, Color plate = Color::Rgb255(40, 150, 220),
                                const std::string& sprite = {});
};

}  // namespace rs
