/*
 * Builds interface objects in steps: a canvas is a root of its own, while panels, texts and
 * buttons start as a plain rectangle under a given parent and then receive the component that
 * gives them their look or behaviour.
 */
#include "platform/ui/UiFactory.h"

#include "platform/scene/Layers.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"

namespace rs {

// Made without a parent because UiFocus climbs to the topmost ancestor and compares that object's
// sortingOrder to find the layer on top.
SceneObject& UiFactory::CreateCanvas(std::string name, int sortingOrder) {
    SceneObject& o = World::Create(std::move(name));
    o.SetLayer(Layers::UI);
    o.Add<Canvas>().sortingOrder = sortingOrder;
    return o;
}

SceneObject& UiFactory::CreateObject(std::string name, SceneObject& parent, const RectLayout& rect) {
    SceneObject& o = World::Create(std::move(name), &parent);
    o.SetLayer(Layers::UI);
    o.Add<UiRect>(rect);
    return o;
}

SceneObject& UiFactory::CreatePanel(std::string name, SceneObject& parent, const RectLayout& rect, Color color) {
    SceneObject& o = CreateObject(std::move(name), parent, rect);
    o.Add<Panel>().color = color;
    return o;
}

SceneObject& UiFactory::CreateText(std::string name, SceneObject& parent, const RectLayout& rect, std::string text,
                                   float fontSize, Color color, TextAlign align) {
    SceneObject& o = CreateObject(std::move(name), parent, rect);
    Text& t = o.Add<Text>(std::move(text), fontSize, align);
    t.color = color;
    return o;
}

Button& UiFactory::CreateButton(std::string name, SceneObject& parent, const RectLayout& rect, std::string label,
                                std::function<void()> onClick, Color plate, const std::string& sprite) {
    SceneObject& o = CreateObject(std::move(name), parent, rect);
    Image& img = o.Add<Image>();
    img.color = plate;
    if (!sprite.empty()) img.SetSprite(sprite);
    Button& b = o.Add<Button>();
    // Calling an empty std::function throws, so an empty one is not registered.
    if (onClick) b.AddListener(std::move(onClick));
    if (!label.empty()) {
        // As a child of the button, the label still leads UiFocus back to it when a raycast hits
        // the text. The font size is fixed here from sizeDelta.y: 60 gives 27.
        CreateText("Label", o, RectLayout::Stretch(8, 4, 8, 4), std::move(label), rect.sizeDelta.y * 0.45f);
    }
    return b;
}

}  // namespace rs
