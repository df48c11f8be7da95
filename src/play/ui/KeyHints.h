#pragma once
// The level's key hint: a quiet note right of the item buttons naming the keys of play, read
// from the key mapping (a key changed in the mapping file changes the hint), with the pad's
// glyphs once a gamepad was used last. It gives way while a panel or the level's menu has the
// arrows (the interface's own hint line shows then).
#include <string>

#include "platform/input/Input.h"
#include "platform/scene/Component.h"

namespace rs {

class SceneObject;
class Text;

// "←/→ aim · Shift fine · Space shoot · L laser · S spin · Esc menu" for the device.
std::string LevelKeyHint(InputDevice device);

class KeyHints : public Component {
public:
    Text* m_Text = nullptr;
    void LateUpdate(float dt) override;
};

// The hint's line on the level's canvas.
KeyHints& BuildKeyHints(SceneObject& canvas);

}  // namespace rs
