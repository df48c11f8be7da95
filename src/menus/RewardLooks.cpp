/*
 * Gives reward panels a shared picture lookup, a button that clicks audibly before acting, and
 * closing on Back. The button wraps the caller's action, which may be empty.
 */
#include "menus/RewardLooks.h"

#include "audio/SoundMgr.h"
#include "menus/ui/MenuWidgets.h"
#include "platform/input/InputMap.h"
#include "platform/ui/Button.h"
#include "platform/ui/MessagePopup.h"

namespace rs {

std::string RewardLooks::Picture(GameEnums::Reward kind) {
    switch (kind) {
    case GameEnums::Reward::GEM:
    case GameEnums::Reward::GEM_BIG: return "UI/RewardGem";
    case GameEnums::Reward::SPIN: return "UI/RewardSpin";
    case GameEnums::Reward::LASER: return "UI/RewardLaser";
    }
    // Reached for a value outside the listed kinds, which gets an empty picture name.
    return {};
}

Button& RewardLooks::CreateButton(std::string name, SceneObject& parent, const RectLayout& rect, std::string label,
                                  std::function<void()> onClick, const std::string& plate) {
    return MenuWidgets::TextButton(name, parent, rect, label, [onClick = std::move(onClick)] {
        SoundMgr::PlaySoundEffect("ButtonClick", 1.0f);
        if (onClick) onClick();
    }, plate);
}

void EscapeCloses::Update(float) {
    // The popup test keeps a press meant for the message from closing the panel beneath it.
    if (onClose && InputMap::GetButtonDown("Back") && !MessagePopup::Current()) onClose();
}

}  // namespace rs
