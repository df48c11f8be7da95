#pragma once
// Gives a button a click sound: the button's press calls OnClick.
#include <string>

#include "platform/scene/Component.h"

namespace rs {

class PlayButtonClickSound : public Component {
public:
    std::string m_SoundName;

    // Plays m_SoundName at full volume; an empty name plays nothing.
    void OnClick() const;
};

}  // namespace rs
