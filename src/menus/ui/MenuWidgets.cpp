/*
 * Each builder makes an object through UiFactory under the parent it is given, then tries to dress
 * it with art through SetArt. The factories and the fallback colours come first, so a widget is
 * complete even when no picture is found. TextButton and IconButton build on Label and Picture for
 * their inner parts, which become children of the button's own object. The references returned are
 * to components on those objects, for the caller to adjust further.
 */
#include "menus/ui/MenuWidgets.h"

#include "platform/resources/Resources.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace rs::MenuWidgets {
namespace {

// The tint turns white only once the sprite is set, so the art shows in its own colours; on false
// this function has left the colour alone. An empty name counts as missing art.
bool SetArt(Image& img, const std::string& sprite) {
    if (sprite.empty() || !Resources::Locate(sprite, {".png"}) || !img.SetSprite(sprite)) return false;
    img.color = Color::White();
    return true;
}

}  // namespace

RectLayout At(Vec2 anchor, Vec2 position, Vec2 size) { return RectLayout::At(anchor, {0.5f, 0.5f}, position, size); }

Image& Picture(const std::string& name, SceneObject& parent, const RectLayout& r, const std::string& sprite, Color fallback) {
    SceneObject& o = UiFactory::CreateObject(name, parent, r);
    Image& img = o.Add<Image>();
    img.color = fallback;
    img.preserveAspect = true;
    img.raycastTarget = false;
    if (!SetArt(img, sprite)) img.color = fallback;
    return img;
}

Text& Label(const std::string& name, SceneObject& parent, const RectLayout& r, const std::string& text, float size, Color color) {
    Text& t = *UiFactory::CreateText(name, parent, r, text, size, color).Get<Text>();
    t.shadow = true;
    return t;
}

Button& TextButton(const std::string& name, SceneObject& parent, const RectLayout& r, const std::string& label,
                   std::function<void()> onClick, const std::string& plate) {
    Button& b = UiFactory::CreateButton(name, parent, r, "", std::move(onClick), Color::Rgb255(40, 150, 220));
    if (Image* img = b.Object().Get<Image>(); img && SetArt(*img, plate)) {
        const std::string pressed = plate + "_Pressed";
        // The pressed look is optional and found by name: plate "UI/Button" looks for
        // "UI/Button_Pressed".
        if (Resources::Locate(pressed, {".png"})) b.pressedSprite = pressed;
    }
    // The text size follows the button's height: a height of 100 gives size 42.
    Text& t = Label("Label", b.Object(), RectLayout::Stretch(8, 10, 8, 4), label, r.sizeDelta.y * 0.42f);
    t.richText = true;
    return b;
}

Button& IconButton(const std::string& name, SceneObject& parent, const RectLayout& r, const std::string& icon,
                   const std::string& caption, std::function<void()> onClick) {
    Button& b = UiFactory::CreateButton(name, parent, r, "", std::move(onClick), Color::Rgb255(40, 150, 220));
    if (Image* img = b.Object().Get<Image>(); img && SetArt(*img, "UI/ButtonRound")) b.pressedSprite = "UI/ButtonRound_Pressed";
    // The insets scale with the button: 100 by 100 gives 20, 22, 20 and 18, which leaves 60 by 60
    // for the icon.
    Picture("Icon", b.Object(), RectLayout::Stretch(r.sizeDelta.x * 0.2f, r.sizeDelta.y * 0.22f, r.sizeDelta.x * 0.2f,
                                                   r.sizeDelta.y * 0.18f),
            icon);
    if (!caption.empty())
        Label("Caption", b.Object(), RectLayout::At({0.5f, 0}, {0.5f, 1}, {0, -2}, {r.sizeDelta.x + 60, 30}), caption, 22,
              kSkyText);
    return b;
}

void Backdrop(SceneObject& canvas, const std::string& picture) {
    SceneObject& bg = UiFactory::CreatePanel("Backdrop", canvas, RectLayout::Stretch(), Color::Rgb255(26, 120, 170));
    Panel& p = *bg.Get<Panel>();
    p.raycastTarget = false;
    if (!SetArt(p, picture)) {
        p.gradient = true;
        p.bottomColor = Color::Rgb255(6, 26, 66);
    }
}

}  // namespace rs::MenuWidgets
