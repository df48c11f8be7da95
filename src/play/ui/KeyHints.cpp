#include "play/ui/KeyHints.h"

#include "platform/input/InputMap.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiFocus.h"

namespace rs {

std::string LevelKeyHint(InputDevice device) {
    // The pointer's player reads the keyboard's names: the hint is how keys are found out.
    const InputDevice d = device == InputDevice::Gamepad ? device : InputDevice::Keyboard;
    std::string out;
    auto add = [&](const std::string& key, const char* what) { InputMap::AppendHint(out, key, what); };
    add(InputMap::AxisHint("Horizontal", d), "aim");
    add(InputMap::ButtonHint("Fine", d), "fine");
    add(InputMap::ButtonHint("Fire", d), "shoot");
    add(InputMap::ButtonHint("Laser", d), "laser");
    add(InputMap::ButtonHint("Spin", d), "spin");
    add(InputMap::ButtonHint("Menu", d), "menu");
    return out;
}

namespace {
// Aiming and shooting on the first line, the items and the menu on the second.
std::string TwoLines(std::string hint) {
    constexpr std::string_view kDot = "  \u00b7  ";
    std::size_t at = 0;
    for (int i = 0; i < 3 && at != std::string::npos; ++i) at = hint.find(kDot, at == 0 ? 0 : at + kDot.size());
    if (at != std::string::npos) hint.replace(at, kDot.size(), "\n");
    return hint;
}
}  // namespace

void KeyHints::LateUpdate(float) {
    if (!m_Text) return;
    const bool panelUp = UiFocus::HasCandidates();
    m_Text->Object().SetActive(!panelUp);
    if (panelUp) return;
    std::string hint = TwoLines(LevelKeyHint(Input::LastDevice()));
    if (hint != m_Text->text) m_Text->text = std::move(hint);
}

KeyHints& BuildKeyHints(SceneObject& canvas) {
    SceneObject& holder = UiFactory::CreateObject("KeyHints", canvas, RectLayout::Stretch());
    // Right of the item buttons, above the foot of the screen (where a banner may show).
    SceneObject& line = UiFactory::CreateText("KeyHintText", holder, RectLayout::At({1, 0}, {1, 0}, {-10, 66}, {430, 62}),
                                              TwoLines(LevelKeyHint(Input::LastDevice())), 18, Color{0.9f, 0.95f, 1.0f, 0.85f},
                                              TextAlign::MiddleRight);
    Text* t = line.Get<Text>();
    t->richText = false;
    t->shadow = true;
    auto& hints = holder.Add<KeyHints>();
    hints.m_Text = t;
    return hints;
}

}  // namespace rs
