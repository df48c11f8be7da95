#include "menus/RewardLooks.h"

#include "audio/SoundMgr.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/MessagePopup.h"
#include "platform/ui/UiFactory.h"

namespace rs {

std::string RewardLooks::Picture(GameEnums::Reward kind) {
    switch (kind) {
    case GameEnums::Reward::GEM:
    case GameEnums::Reward::GEM_BIG: return "UI/RewardGem";
    case GameEnums::Reward::SPIN: return "UI/RewardSpin";
    case GameEnums::Reward::LASER: return "UI/RewardLaser";
    }
    return {};
}

Button& RewardLooks::CreateButton(std::string name, SceneObject& parent, const RectLayout& rect, std::string label,
                                  std::function<void()> onClick) {
    return UiFactory::CreateButton(std::move(name), parent, rect, std::move(label), [onClick = std::move(onClick)] {
        SoundMgr::PlaySoundEffect("ButtonClick", 1.0f);
        if (onClick) onClick();
    });
}

void EscapeCloses::Update(float) {
    if (onClose && Input::GetKeyDown("Escape") && !MessagePopup::Current()) onClose();
}

}  // namespace rs
