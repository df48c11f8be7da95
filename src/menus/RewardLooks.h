#pragma once
// What the reward panels share: the picture of each reward kind (the shop's reward pictures), the
// click sound of their buttons, and a panel that closes with Escape.
#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiRect.h"
#include "progress/RewardDetail.h"

namespace rs {

class Button;
class SceneObject;

namespace RewardLooks {
// The picture of a reward kind ("dictRewardShop"); GEM_BIG shares the gem picture.
std::string Picture(GameEnums::Reward kind);
// A button on a picture plate ("UI/Button", "UI/ButtonGreen") whose press plays the click sound
// first.
Button& CreateButton(std::string name, SceneObject& parent, const RectLayout& rect, std::string label,
                     std::function<void()> onClick, const std::string& plate = "UI/Button");
}  // namespace RewardLooks

// Calls its close action on Back (Escape, the pad's B) while the panel is shown and no message
// popup sits above it. The interface's focus runs it first when the panel is the layer on top
// (and takes the key, so this one stays quiet then).
class EscapeCloses : public BackHandler {
public:
    void Update(float dt) override;
};

}  // namespace rs
