#pragma once
// Building blocks of the menu screens: pictures that fall back to a plain colour when the art is
// missing, labelled and icon buttons, shadowed texts and the reef backdrop.
#include <functional>
#include <string>

#include "platform/math/Vec.h"
#include "platform/ui/UiRect.h"

namespace rs {

class Button;
class Image;
class SceneObject;
class Text;

namespace MenuWidgets {

inline constexpr Color kGold = Color::Rgb255(255, 214, 90);
inline constexpr Color kDeepBlue = Color::Rgb255(10, 40, 80, 220);
inline constexpr Color kSkyText = Color::Rgb255(200, 238, 255);

// Pinned at an anchor with a centred pivot.
RectLayout At(Vec2 anchor, Vec2 position, Vec2 size);
// A picture (kept in proportion); `fallback` colour when it is missing. Lets the pointer through.
Image& Picture(const std::string& name, SceneObject& parent, const RectLayout& r, const std::string& sprite,
               Color fallback = Color::White());
Text& Label(const std::string& name, SceneObject& parent, const RectLayout& r, const std::string& text, float size,
            Color color = Color::White());
// A button on a picture plate with a label ("UI/Button", "UI/ButtonGreen", …).
Button& TextButton(const std::string& name, SceneObject& parent, const RectLayout& r, const std::string& label,
                   std::function<void()> onClick, const std::string& plate = "UI/Button");
// A round button with an icon ("UI/IconReturn", …) and a small caption under it.
Button& IconButton(const std::string& name, SceneObject& parent, const RectLayout& r, const std::string& icon,
                   const std::string& caption, std::function<void()> onClick);
// The reef picture behind a screen (a drawn gradient without the art).
void Backdrop(SceneObject& canvas, const std::string& picture = "SceneBg/Reef01");

}  // namespace MenuWidgets
}  // namespace rs
